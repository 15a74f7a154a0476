// The search of likely folders for disc images: the project folder, its build folder and the
// user's Downloads, Desktop and Documents, listing plausible .iso files, those naming the wanted
// game first. Only lists; used by the start-up state loading and the disc choice.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace launcher {

constexpr uint64_t minIsoSize = 536870912;  // 512 MiB
constexpr uint64_t maxIsoSize = 9663676416; // 9 GiB

std::vector<std::filesystem::path> findIsoCandidates(const std::filesystem::path& folder,
                                                     const std::string& gameId);

// The search itself over given roots (the project folder first, then the rest); the project
// folder is searched without its subfolders.
std::vector<std::filesystem::path>
findIsoCandidatesIn(const std::vector<std::filesystem::path>& roots,
                    const std::filesystem::path& folder, const std::string& gameId);

// The roots in search order: folder, folder/build, then Downloads, Desktop, Documents when the
// system gives them.
std::vector<std::filesystem::path> isoSearchRoots(const std::filesystem::path& folder);

void collectIsoFiles(std::vector<std::filesystem::path>& list, const std::filesystem::path& path);

// Orders the names that contain the lower-cased title before those that do not.
struct isoCandidateBefore {
    std::string title;
    bool operator()(const std::filesystem::path& a, const std::filesystem::path& b) const;
};

} // namespace launcher
