// Helpers of the App's tests: the Python to run fixture scripts with, the fixtures' paths,
// a frame loop on the real clock, and a look at whether a process id is still alive.
#pragma once

#include "base/file_replace.h"
#include "launcher/app.h"
#include "platform/python.h"
#include "platform/system.h"
#include "tests/support/files.h"
#include "tests/support/test_paths.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace apptest {

using testsupport::readFile;
using testsupport::writeFile;

// Natively the machine's python3; under Wine the sample project's shim. Empty when missing.
inline std::vector<std::string> testPython() {
#ifdef _WIN32
    std::filesystem::path shim = testsupport::sampleProject() / "python" / "python.exe";
    std::error_code error;
    if (!std::filesystem::is_regular_file(shim, error)) return {};
    return {launcher::pathToUtf8(shim)};
#else
    std::string found = platform::searchPath("python3");
    if (found.empty()) return {};
    return {found};
#endif
}

inline std::string script(const std::string& name) {
    return launcher::pathToUtf8(testsupport::sourceDir() / "tests" / "launcher" / "scripts" / name);
}

// Ticks the App on the real clock until done() holds or limit seconds have passed.
inline bool tickUntil(launcher::App& app, const std::function<bool()>& done, double limit) {
    double end = platform::now() + limit;
    while (platform::now() < end) {
        app.tick(platform::now());
        if (done()) return true;
        platform::sleepSeconds(0.005);
    }
    return false;
}

// A Linux process id seen through /proc (drive Z: under Wine); a zombie counts as ended.
inline bool processAlive(long pid) {
    std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    std::ifstream file(testsupport::hostPath(stat.c_str()));
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.empty()) return false;
    size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return false;
    char state = text[close + 2];
    return state != 'Z' && state != 'X';
}

} // namespace apptest
