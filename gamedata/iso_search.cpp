/*
 * Gathers disc image paths by walking a list of root folders, then ranks them. Each file found
 * passes one filter on extension, file type, size and duplicates before it joins a shared list.
 * Sorting waits until all roots are walked, and being stable it keeps the search order within each
 * rank.
 */
#include "gamedata/iso_search.h"

#include "base/paths.h"
#include "gamedata/disc_identify.h"
#include "platform/system.h"

#include <algorithm>

namespace launcher {

namespace fs = std::filesystem;

namespace {

std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// Calls `visit` for each entry of the folder; denied entries are skipped, and an error ends the
// folder quietly.
template <class Visit> void listFolder(const fs::path& folder, Visit visit) {
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    // A failed open or increment sets ec, which ends the loop but keeps the entries already
    // visited.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) visit(*it);
}

} // namespace

bool isoCandidateBefore::operator()(const fs::path& a, const fs::path& b) const {
    auto mentions = [&](const fs::path& p) {
        return asciiLower(pathToUtf8(p.filename())).find(title) != std::string::npos;
    };
    // Two names that both contain the title compare as equal, as a strict weak ordering requires.
    return mentions(a) && !mentions(b);
}

void collectIsoFiles(std::vector<fs::path>& list, const fs::path& path) {
    if (asciiLower(pathToUtf8(path.extension())) != ".iso") return;
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(path, ec)) || ec) return;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size < minIsoSize || size > maxIsoSize) return;
    // Overlapping roots can reach one file twice; paths are compared as written, without resolving
    // links.
    if (std::find(list.begin(), list.end(), path) != list.end()) return;
    list.push_back(path);
}

std::vector<fs::path> isoSearchRoots(const fs::path& folder) {
    std::vector<fs::path> roots = {folder, folder / "build"};
    for (unsigned kind : {1u, 0u, 2u}) {
        fs::path known = platform::knownFolder(kind);
        if (!known.empty()) roots.push_back(known);
    }
    return roots;
}

std::vector<fs::path> findIsoCandidatesIn(const std::vector<fs::path>& roots,
                                          const fs::path& folder, const std::string& gameId) {
    std::vector<fs::path> list;
    for (const fs::path& root : roots) {
        // The project folder is not descended into; its build folder is covered as a root of its
        // own.
        const bool oneLevel = root != folder;
        listFolder(root, [&](const fs::directory_entry& entry) {
            std::error_code ec;
            if (oneLevel && entry.is_directory(ec)) {
                listFolder(entry.path(),
                           [&](const fs::directory_entry& e) { collectIsoFiles(list, e.path()); });
            } else {
                collectIsoFiles(list, entry.path());
            }
        });
    }
    // The title is lower-cased here because the comparator lower-cases only the file names.
    std::stable_sort(list.begin(), list.end(), isoCandidateBefore{asciiLower(gameTitle(gameId))});
    return list;
}

std::vector<fs::path> findIsoCandidates(const fs::path& folder, const std::string& gameId) {
    return findIsoCandidatesIn(isoSearchRoots(folder), folder, gameId);
}

} // namespace launcher
