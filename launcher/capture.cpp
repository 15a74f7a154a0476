/*
 * Turns the command line's --screenshot value into capture options; other fields keep their
 * defaults.
 */
#include "launcher/capture.h"

#include "launcher/main.h"

namespace launcher {

CaptureOptions captureOptionsFromArgs(const std::vector<std::string>& args) {
    CaptureOptions options;
    options.screenshot = optionValue(args, "--screenshot");
    return options;
}

} // namespace launcher
