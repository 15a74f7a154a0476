#include "launcher/tool_scripts.h"

#include <system_error>

namespace launcher {

std::vector<std::string> missingToolScripts(const std::filesystem::path& gameFolder) {
    std::vector<std::string> missing;
    const std::filesystem::path tools = gameFolder / "tools";
    for (std::string_view name : requiredToolScripts) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(tools / name, ec) || ec) missing.emplace_back(name);
    }
    return missing;
}

std::string missingScriptsText(const std::filesystem::path& gameFolder) {
    std::vector<std::string> missing = missingToolScripts(gameFolder);
    if (missing.empty()) return {};
    std::string names;
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    return "The launcher's scripts are missing from tools\\ (" + names +
           "), so nothing can be checked. Download the release again. If you made this release "
           "yourself, its scripts are older than the launcher: tools/release.py packages the "
           "last commit - commit first, or make it with --worktree.";
}

} // namespace launcher
