/*
 * Checks the disc image search against real folders filled with sparse files. The search takes a
 * list of roots, the project folder and a game id; the tests fix which files it returns, in what
 * order, and that an undecodable name doesn't stop it. The last test covers the default list of
 * roots, whose tail depends on the machine, so its expected value is built from the same platform
 * calls.
 */
#include "gamedata/iso_search.h"

#include "base/paths.h"
#include "platform/system.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A sparse file of the given size.
void makeFile(const fs::path& path, uint64_t size) {
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the file exists and is no
    // longer open when resize_file, which needs an existing file, sets its size.
    std::ofstream(path, std::ios::binary).put('x');
    fs::resize_file(path, size);
}

// Paths relative to base with forward slashes, so one expected list serves Windows and the other
// systems.
std::vector<std::string> names(const std::vector<fs::path>& list, const fs::path& base) {
    std::vector<std::string> out;
    for (const fs::path& p : list) {
        std::string name = launcher::pathToUtf8(p.lexically_relative(base));
        std::replace(name.begin(), name.end(), '\\', '/');
        out.push_back(name);
    }
    return out;
}

// The 64-bit type matters: 9 * GiB is 9663676416, more than 32 bits hold.
constexpr uint64_t GiB = 1ull << 30, MiB = 1ull << 20;

TEST(IsoSearch, FoldersDepthsAndSizes) {
    const fs::path dir = testsupport::freshTempDir("iso-search");
    const fs::path project = dir / "project", downloads = dir / "Downloads";
    // Both size limits are inclusive: 512 MiB and 9 GiB are found, 511 MiB and 9 GiB + 1 are not.
    // The extension matches in any case.
    makeFile(downloads / "Game.ISO", 4 * GiB);
    makeFile(downloads / "small.iso", 511 * MiB);
    makeFile(downloads / "least.iso", 512 * MiB);
    makeFile(downloads / "most.Iso", 9 * GiB);
    makeFile(downloads / "huge.iso", 9 * GiB + 1);
    makeFile(downloads / "game.bin", 4 * GiB);
    makeFile(downloads / "sub" / "inner.iso", GiB);
    makeFile(downloads / "sub" / "deeper" / "deep.iso", GiB);
    // Folders with an .iso name must not be listed, neither directly in a root nor one level down.
    fs::create_directories(downloads / "folder.iso");
    fs::create_directories(downloads / "sub" / "nested.iso");
    makeFile(project / "top.iso", GiB);
    makeFile(project / "extra" / "below.iso", GiB);
    makeFile(project / "build" / "tmo" / "built.iso", GiB);
    makeFile(project / "build" / "direct.iso", GiB);

    // Desktop and Documents resolve to the same folder; a root that does not exist is passed by.
    const fs::path desktop = dir / "Desktop";
    makeFile(desktop / "desk.iso", GiB);
    // An ordinary root is searched one level down, so sub/inner.iso is found and
    // sub/deeper/deep.iso is not. The project folder gives just its own files: extra/below.iso
    // stays out, and build/tmo/built.iso is found because build is a root itself.
    std::vector<fs::path> roots = {project,         project / "build", downloads,
                                   dir / "nowhere", desktop,           desktop};
    std::vector<fs::path> found = launcher::findIsoCandidatesIn(roots, project, "aro");
    std::vector<std::string> got = names(found, dir);
    // Sorted because this test is about which files are found, not their order; a duplicate from
    // the repeated Desktop root would still show.
    std::sort(got.begin(), got.end());
    std::vector<std::string> expected = {
        "Desktop/desk.iso",
        "Downloads/Game.ISO",
        "Downloads/least.iso",
        "Downloads/most.Iso",
        "Downloads/sub/inner.iso",
        "project/build/direct.iso",
        "project/build/tmo/built.iso",
        "project/top.iso",
    };
    EXPECT_EQ(got, expected);
}

TEST(IsoSearch, NamesOfTheGameComeFirst) {
    const fs::path dir = testsupport::freshTempDir("iso-order");
    const char* files[] = {"b.iso", "Sollara Ondrel (USA).iso", "c.iso",
                           "my sollara ondrel copy.iso"};
    // Discovery order is the listing's: give each name its own subfolder, visited in root order.
    std::vector<fs::path> roots;
    for (int i = 0; i < 4; ++i) {
        roots.push_back(dir / std::to_string(i));
        makeFile(roots.back() / files[i], GiB);
    }
    auto order = [&](const char* game) {
        std::vector<std::string> out;
        for (const fs::path& p : launcher::findIsoCandidatesIn(roots, dir / "project", game))
            out.push_back(launcher::pathToUtf8(p.filename()));
        return out;
    };
    // Names holding "sollara ondrel" in any case move to the front, and each group keeps its root
    // order: roots 1 and 3, then 0 and 2.
    EXPECT_EQ(order("aro"),
              (std::vector<std::string>{"Sollara Ondrel (USA).iso", "my sollara ondrel copy.iso",
                                        "b.iso", "c.iso"}));
    EXPECT_EQ(order("tmo"), (std::vector<std::string>{"b.iso", "Sollara Ondrel (USA).iso", "c.iso",
                                                      "my sollara ondrel copy.iso"}));
}

// A file name that is not valid text (a lone surrogate on Windows, a stray byte elsewhere) is
// looked at like any other, without a throw.
TEST(IsoSearch, AFileNameThatIsNotValidText) {
    const fs::path dir = testsupport::freshTempDir("iso-bad-name");
#ifdef _WIN32
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    const fs::path bad = dir / std::wstring(L"a\xDC80"
                                            L"b.iso");
#else
    const fs::path bad = dir / std::string("a\x80"
                                           "b.iso");
#endif
    std::error_code ec;
    {
        std::ofstream file(bad, std::ios::binary);
        if (!file) GTEST_SKIP() << "the file system refuses the name";
    }
    // The stream has to be closed first, hence the block above. If the file stayed empty it would
    // miss the 512 MiB minimum and the count below would be 1.
    fs::resize_file(bad, GiB, ec);
    makeFile(dir / "good.iso", GiB);
    std::vector<fs::path> found;
    EXPECT_NO_THROW(found = launcher::findIsoCandidatesIn({dir}, dir / "project", "aro"));
    EXPECT_EQ(found.size(), 2u);
}

TEST(IsoSearch, RootsInOrder) {
    const fs::path project = testsupport::freshTempDir("iso-roots");
    std::vector<fs::path> roots = launcher::isoSearchRoots(project);
    // Fatal on purpose: the indexing and begin() + 2 below need two entries.
    ASSERT_GE(roots.size(), 2u);
    EXPECT_EQ(roots[0], project);
    EXPECT_EQ(roots[1], project / "build");
    std::vector<fs::path> known;
    // The order 1, 0, 2 is the expected order of the roots; a folder the platform can't name is
    // left out, not added as an empty path.
    for (unsigned kind : {1u, 0u, 2u})
        if (!platform::knownFolder(kind).empty()) known.push_back(platform::knownFolder(kind));
    EXPECT_EQ(std::vector<fs::path>(roots.begin() + 2, roots.end()), known);
}

} // namespace
