// Windows candidates: the project's python\python.exe, python.exe on PATH unless it is one of
// the app store's aliases (WindowsApps), then the py launcher with -3.
#include "platform/python.h"

#include "platform/system.h"

#include <windows.h>

namespace platform {

namespace {

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The platform's conversion: a lone surrogate in a folder name becomes U+FFFD, never a throw.
std::string utf8Of(const std::filesystem::path& path) {
    return toUtf8(path.native());
}

} // namespace

// Only the PATH entries: SearchPathW would also look in the current folder and the launcher's
// own, where a planted python.exe would run in place of the user's.
std::string searchPath(const std::string& program) {
    DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size == 0) return std::string();
    std::wstring list(size, L'\0');
    list.resize(GetEnvironmentVariableW(L"PATH", list.data(), size));
    std::wstring name = toWide(program);
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(L';', start);
        if (end == std::wstring::npos) end = list.size();
        std::wstring folder = list.substr(start, end - start);
        start = end + 1;
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
            folder = folder.substr(1, folder.size() - 2);
        std::filesystem::path entry(folder);
        // A relative entry (or an empty one) would be resolved against the current folder.
        if (folder.empty() || !entry.is_absolute()) continue;
        std::filesystem::path candidate = entry / name;
        if (isRegularFile(candidate)) return utf8Of(candidate);
    }
    return std::string();
}

std::vector<std::vector<std::string>> pythonCandidates(const std::filesystem::path& projectFolder) {
    std::vector<std::vector<std::string>> candidates;
    std::filesystem::path own = projectFolder / L"python" / L"python.exe";
    if (isRegularFile(own)) candidates.push_back({utf8Of(own)});
    std::string found = searchPath("python.exe");
    if (!found.empty() && found.find("WindowsApps") == std::string::npos)
        candidates.push_back({found});
    std::string launcher = searchPath("py.exe");
    if (!launcher.empty()) candidates.push_back({launcher, "-3"});
    return candidates;
}

} // namespace platform
