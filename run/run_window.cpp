#include "run/main.h"

#include <cstdio>

namespace launcher {

// The window, its loop and the automation run arrive with the pages.
int runWindow(const CaptureOptions*, bool, bool, double) {
    std::fputs("error: the launcher window is not available yet\n", stderr);
    return 1;
}

} // namespace launcher
