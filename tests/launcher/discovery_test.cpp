/*
 * Covers what the launcher works out before it can build: the project folder, the build folder and
 * the Python to run. The tests lay out small folder trees and call either the single lookup
 * functions or App::initFrom, which runs the lookups in sequence and stops with a message at the
 * first that fails. PATH and the working folder belong to the whole process, so tests that change
 * them put them back before they end.
 */
#include "launcher/app.h"
#include "launcher/discovery.h"
#include "tests/launcher/app_support.h"

#include <gtest/gtest.h>

namespace {

using launcher::pathFromUtf8;

// Replaces PATH for the lifetime of the object. The old value is read in the initialiser list,
// before set() overwrites it, and the destructor writes it back even when a fatal assertion leaves
// the test early.
class PathOverride {
  public:
    explicit PathOverride(const std::string& value)
        : saved_(platform::environmentVariable("PATH")) {
        set(value);
    }
    ~PathOverride() { set(saved_); }

  private:
    static void set(const std::string& value) {
#ifdef _WIN32
        _putenv_s("PATH", value.c_str());
#else
        // The 1 lets setenv overwrite the existing PATH; with 0 the call would leave it alone.
        setenv("PATH", value.c_str(), 1);
#endif
    }
    std::string saved_;
};

TEST(Discovery, ProjectFolderIsFoundGoingUp) {
    std::filesystem::path root = testsupport::freshTempDir("discovery-walk");
    apptest::writeFile(root / "proj" / "tools" / "build.py", "");
    std::filesystem::create_directories(root / "proj" / "bin" / "deep");
    // tools/build.py marks the project. The search climbs from bin/deep through bin to proj, and
    // the start folder itself counts, as the next check shows.
    EXPECT_EQ(launcher::findProjectFolder(root / "proj" / "bin" / "deep"), root / "proj");
    EXPECT_EQ(launcher::findProjectFolder(root / "proj"), root / "proj");

    // A folder named build.py does not count, nor does anything beside the project.
    std::filesystem::create_directories(root / "other" / "tools" / "build.py");
    EXPECT_EQ(launcher::findProjectFolder(root / "other"), std::filesystem::path());
}

TEST(Discovery, NoProjectFolderNamesTheExecutablesFolder) {
    std::filesystem::path root = testsupport::freshTempDir("discovery-none");
    launcher::App app;
    std::string error;
    // With no project found, initFrom gives up before it fills in any folder or the Python
    // command. The message ends with the folder the search started from.
    EXPECT_FALSE(app.initFrom(root, error));
    EXPECT_EQ(error, "KavroOndrelLauncher.exe must stay in the game's folder, next to tools and "
                     "src (it builds the game from there). It was started from " +
                         launcher::pathToUtf8(root));
    EXPECT_TRUE(app.gameFolder.empty());
    EXPECT_TRUE(app.buildFolder.empty());
    EXPECT_TRUE(app.pythonCommand.empty());
}

TEST(Discovery, BuildFolder) {
    std::filesystem::path project = testsupport::freshTempDir("discovery-build");
    struct Case {
        const char* file; // nullptr: no .aro-build-dir
        std::string env;
        std::filesystem::path expected;
    };
    // The variable wins over the file, and the file over the default "build". The file's text is
    // trimmed first, so "  /from/file \\r\\n" gives /from/file and a file of nothing but white
    // space counts as absent. Joining an absolute path to project with / yields the absolute path
    // itself where there are no drives.
    const Case cases[] = {
        {nullptr, "", project / "build"},
        {nullptr, "/from/env", pathFromUtf8("/from/env")},
        // (On Windows /from/file has no drive: it is the project's drive's.)
        {"  /from/file \r\n", "", project / pathFromUtf8("/from/file")},
        {"  /from/file \r\n", "/from/env", pathFromUtf8("/from/env")},
        {" \t \r\n\n", "", project / "build"},
        // The project's file: a relative folder is the project's, not the working folder's.
        {"relative/dir\n", "", project / "relative" / "dir"},
        {"../beside\n", "", project / ".." / "beside"},
    };
    for (const Case& c : cases) {
        // Clears the file of the previous case, which would otherwise decide the cases that have
        // none; removing a missing file is not an error.
        std::filesystem::remove(project / ".aro-build-dir");
        if (c.file) apptest::writeFile(project / ".aro-build-dir", c.file);
        // Paths compare element by element without being resolved, so "../beside" has to come back
        // as project/../beside, with the dots kept.
        EXPECT_EQ(launcher::findBuildFolder(project, c.env), c.expected)
            << (c.file ? c.file : "(no file)") << " / " << c.env;
    }
}

TEST(Discovery, OldExecutableIsRemovedEvenWhenPythonIsMissing) {
    std::filesystem::path project = testsupport::freshTempDir("discovery-old");
    apptest::writeFile(project / "tools" / "build.py", "");
    apptest::writeFile(project / "KavroOndrelLauncher.exe.old", "old");
    std::filesystem::path empty = testsupport::freshTempDir("discovery-emptypath");

    launcher::App app;
    std::string error;
    bool ok = false;
    {
        // PATH names a single empty folder, so no interpreter can be found through it. The block
        // ends before the checks, which then run with the real PATH again.
        PathOverride path(launcher::pathToUtf8(empty));
        // Starting in tools makes initFrom climb one level to the project.
        ok = app.initFrom(project / "tools", error);
    }
    EXPECT_FALSE(ok);
    // rfind with position 0 can match only at the start, so this tests the beginning of the
    // message and leaves the rest free to change.
    EXPECT_EQ(error.rfind("Python 3 wasn't found. A release brings its own", 0), 0u) << error;
    // The folders are already set when the Python lookup fails, and the .old file is already gone;
    // that clean-up must not come to depend on Python being there.
    EXPECT_EQ(app.gameFolder, project);
    EXPECT_FALSE(app.buildFolder.empty());
    EXPECT_TRUE(app.pythonCommand.empty());
    EXPECT_FALSE(std::filesystem::exists(project / "KavroOndrelLauncher.exe.old"));
}

TEST(Discovery, SearchPathLooksOnlyInThePathEntries) {
    std::filesystem::path dir = testsupport::freshTempDir("discovery-search");
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    apptest::writeFile(dir / "planted.exe", "");
    // A non-fatal check, so the line that restores the working folder runs even when it fails.
    EXPECT_EQ(launcher::searchPath("planted.exe"), "") << "never the current folder";
    std::filesystem::current_path(cwd);
}

} // namespace

namespace {

// Each candidate is a command as a list of arguments, and the project's own python folder comes
// before anything on PATH. Empty files are enough, as candidates are listed without being run.
TEST(Discovery, PythonCandidatesInOrder) {
    std::filesystem::path root = testsupport::freshTempDir("discovery-candidates");
    std::filesystem::path project = root / "proj";
    using launcher::pathToUtf8;
#ifdef _WIN32
    // The store's alias is skipped; the py launcher comes with -3; a relative entry is ignored.
    apptest::writeFile(root / "WindowsApps" / "python.exe", "");
    apptest::writeFile(root / "launcher" / "py.exe", "");
    apptest::writeFile(project / "python" / "python.exe", "");
    // The last entry is in quotes, which have to be stripped before the folder is looked in.
    PathOverride path("relative;" + pathToUtf8(root / "WindowsApps") + ";\"" +
                      pathToUtf8(root / "launcher") + "\"");
    std::vector<std::vector<std::string>> expected = {
        {pathToUtf8(project / "python" / "python.exe")},
        {pathToUtf8(root / "launcher" / "py.exe"), "-3"}};
#else
    apptest::writeFile(root / "bin" / "python3", "");
    apptest::writeFile(project / "python" / "python3", "");
    // The double colon makes an empty entry, which by convention means the current folder; like
    // the relative one it must give no candidate.
    PathOverride path("relative::" + pathToUtf8(root / "bin"));
    std::vector<std::vector<std::string>> expected = {{pathToUtf8(project / "python" / "python3")},
                                                      {pathToUtf8(root / "bin" / "python3")}};
#endif
    EXPECT_EQ(platform::pythonCandidates(project), expected);
    // Without the project's own Python the list just loses its first element; the PATH candidates
    // stay as they were.
    std::filesystem::remove_all(project / "python");
    expected.erase(expected.begin());
    EXPECT_EQ(platform::pythonCandidates(project), expected);
}

} // namespace
