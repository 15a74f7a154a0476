/*
 * Makes temporary folders for tests and changes this process's environment, through the Win32
 * calls on Windows and setenv elsewhere.
 */
#include "tests/support/test_paths.h"

#include "platform/system.h"

namespace testsupport {

std::filesystem::path freshTempDir(const std::string& name) {
    // The process id keeps test programs running at the same time apart; within one process the
    // same name gives the same folder, emptied again.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("kol-" + name + "-" + std::to_string(platform::processId()));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace testsupport

#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#endif

namespace testsupport {

void setEnv(const std::string& name, const std::string& value) {
#ifdef _WIN32
    std::wstring wideName = platform::toWide(name);
    // A null value deletes the variable, which is why setEnvEmpty passes an empty string instead.
    SetEnvironmentVariableW(wideName.c_str(),
                            value.empty() ? nullptr : platform::toWide(value).c_str());
#else
    if (value.empty())
        unsetenv(name.c_str());
    else
        setenv(name.c_str(), value.c_str(), 1);
#endif
}

void setEnvEmpty(const std::string& name) {
#ifdef _WIN32
    SetEnvironmentVariableW(platform::toWide(name).c_str(), L"");
#else
    setenv(name.c_str(), "", 1);
#endif
}

} // namespace testsupport
