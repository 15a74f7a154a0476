// Paths the tests are given at build time. Under Wine a Unix path is reached through drive Z:.
#pragma once

#include "base/paths.h"

#include <filesystem>
#include <string>

namespace testsupport {

inline std::filesystem::path hostPath(const char* path) {
#ifdef _WIN32
    std::string text = path;
    if (!text.empty() && text[0] == '/') text = "Z:" + text;
    return launcher::pathFromUtf8(text);
#else
    return launcher::pathFromUtf8(path);
#endif
}

inline std::filesystem::path sourceDir() {
    return hostPath(KOL_SOURCE_DIR);
}
inline std::filesystem::path sampleProject() {
    return hostPath(KOL_SAMPLE_PROJECT);
}
inline std::filesystem::path launcherExe() {
    return hostPath(KOL_LAUNCHER_EXE);
}

// A fresh empty folder under the system's temporary folder.
std::filesystem::path freshTempDir(const std::string& name);

} // namespace testsupport

namespace testsupport {

// Sets (or with an empty value, clears) a variable of this process's environment.
void setEnv(const std::string& name, const std::string& value);
// Sets a variable of this process's environment to the empty text (set, not cleared).
void setEnvEmpty(const std::string& name);

} // namespace testsupport
