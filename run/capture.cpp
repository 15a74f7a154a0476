#include "run/capture.h"

#include "run/main.h"

namespace launcher {

CaptureOptions captureOptionsFromArgs(const std::vector<std::string>& args) {
    CaptureOptions options;
    options.screenshot = optionValue(args, "--screenshot");
    return options;
}

} // namespace launcher
