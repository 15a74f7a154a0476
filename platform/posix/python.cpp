// Stand-in candidates: the project's python/python3, then python3 on PATH.
#include "platform/python.h"

#include <cstdlib>

namespace platform {

namespace {

// Builds the interpreter command lines to try, in order of preference, each an argument vector
// that holds just a program path. Both the project's own copy and the one found by walking PATH
// must pass the same regular-file check, where a file system error counts as no file.
bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

std::string searchPath(const std::string& program) {
    const char* value = std::getenv("PATH");
    std::string list = value ? value : "";
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string folder = list.substr(start, end - start);
        // Moving past the colon before the checks lets continue go on to the next entry: in
        // "/a:/b", end is 2 and the next start 3.
        start = end + 1;
        // An empty entry means the current folder, which is never searched.
        if (folder.empty() || folder[0] != '/') continue;
        std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (isRegularFile(candidate)) return candidate.string();
    }
    return std::string();
}

std::vector<std::vector<std::string>> pythonCandidates(const std::filesystem::path& projectFolder) {
    std::vector<std::vector<std::string>> candidates;
    std::filesystem::path own = projectFolder / "python" / "python3";
    if (isRegularFile(own)) candidates.push_back({own.string()});
    std::string found = searchPath("python3");
    if (!found.empty()) candidates.push_back({found});
    return candidates;
}

} // namespace platform
