// Options of the automation run (--screenshot and its companions), built from the arguments.
#pragma once

#include <string>
#include <vector>

namespace launcher {

struct CaptureOptions {
    std::string screenshot; // --screenshot FILE
};

CaptureOptions captureOptionsFromArgs(const std::vector<std::string>& args);

} // namespace launcher
