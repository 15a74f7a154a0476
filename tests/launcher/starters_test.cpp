/*
 * Checks which script each App starter runs, and with which arguments, without running the real
 * scripts. The fixture puts record.py in front of the command, so what App adds ends up as a JSON
 * line in record.txt and the child fails with exit code 3. run() calls a starter, ticks the App
 * until its task is over and returns the recorded command line, shortened for comparison. The
 * tests then read app.task for the kind, title, game and message. Others check what a starter
 * still does while a task is running, and when packs can be made.
 */
#include "tests/launcher/app_support.h"
#include "tests/launcher/state_fixture.h"

#include "base/paths.h"

#include <algorithm>
#include <functional>

namespace statetest {
namespace {

// The interpreter is a recorder that writes down each command line and fails (exit code 3).
class Starters : public GameState {
  protected:
    // The base SetUp has to come first, because record lies under the root it creates.
    void SetUp() override {
        GameState::SetUp();
        python = apptest::testPython();
        if (python.empty()) GTEST_SKIP() << "no Python for the fixtures";
        record = root / "record.txt";
        app.pythonCommand = python;
        // The command becomes Python, record.py, the record's path, then whatever App appends.
        // record.py therefore sees the interpreter options and the real script as plain arguments.
        app.pythonCommand.push_back(launcher::pathToUtf8(testsupport::sourceDir() / "tests" /
                                                         "launcher" / "scripts" / "record.py"));
        app.pythonCommand.push_back(launcher::pathToUtf8(record));
    }
    // Gives one entry per recorded command line, in the order they were written, and an empty list
    // while nothing has been recorded.
    std::vector<std::string> records() {
        std::vector<std::string> lines;
        std::string text = readFile(record);
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            // A last line without a newline still counts. start then becomes size() + 1, which
            // ends the loop.
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    // Runs one starter to its end (with what follows it) and gives the command line it made:
    // the script's file name, then its arguments.
    std::vector<std::string> run(const std::function<void()>& starter) {
        // The count before the start marks the starter's own line. A mods command is followed by a
        // listing that adds another line, so taking the last one would return the wrong command.
        size_t before = records().size();
        starter();
        // No task counts as finished too, since some kinds are dropped at their end.
        EXPECT_TRUE(apptest::tickUntil(
            app, [this] { return !app.task || app.task->finished; }, 60));
        std::vector<std::string> lines = records();
        // No new line means the starter launched nothing that was recorded; callers see an empty
        // list.
        if (lines.size() <= before) return {};
        launcher::Json args = launcher::Json::parse(lines[before]);
        std::vector<std::string> out;
        for (size_t i = 0; i < args.size(); ++i) out.push_back(args.at(i).str());
        const std::vector<std::string> options = {"-I", "-u", "-X", "utf8"};
        // Four options and a script make at least five entries. The text returned otherwise
        // matches no expected list, so the comparison fails and shows the reason.
        if (out.size() < 5 || !std::equal(options.begin(), options.end(), out.begin()))
            return {"(not -I -u -X utf8)"};
        // For example -I -u -X utf8 /p/tools/mods.py --game tmo list becomes mods.py --game tmo
        // list.
        out.erase(out.begin(), out.begin() + 4);
        out[0] = launcher::pathToUtf8(launcher::pathFromUtf8(out[0]).filename());
        size_t slash = out[0].find_last_of("/\\"); // a Unix path under Wine
        if (slash != std::string::npos) out[0] = out[0].substr(slash + 1);
        return out;
    }
    std::vector<std::string> python;
    std::filesystem::path record;
};

using Args = std::vector<std::string>;

// The rows share one App and run in order; each start relies on run() having waited for the task
// before it. No disc is chosen, which is why build passes an empty disc argument and makePacks
// passes no disc option.
TEST_F(Starters, EachTaskRunsItsScriptWithItsArgumentsKindAndTitle) {
    struct Case {
        std::function<void(launcher::App&)> start;
        const char* kind;
        const char* title; // nullptr: the kind's task is dropped at its end
        Args args;
    };
    const Case cases[] = {
        {[](launcher::App& a) { a.listMods(); },
         "mods_list",
         nullptr,
         {"mods.py", "--game", "tmo", "list"}},
        {[](launcher::App& a) { a.installBuildTools(); },
         "tools",
         "Installing the build tools",
         {"setup_vs.py", "install"}},
        {[](launcher::App& a) { a.backupSaves(); },
         "backup",
         "Backing up your saves",
         {"backup.py", "--game", "tmo", "create"}},
        {[](launcher::App& a) { a.listBackups(); },
         "backup_list",
         "Listing backups",
         {"backup.py", "--game", "tmo", "list"}},
        {[](launcher::App& a) {
             a.runModsCommand({"import", "m.zip", "--in-place"}, "Adding");
         },
         "mods",
         nullptr,
         {"mods.py", "--game", "tmo", "import", "m.zip", "--in-place"}},
        {[](launcher::App& a) { a.runModsCommand({}, "Nothing"); },
         "mods",
         nullptr,
         {"mods.py", "--game", "tmo"}},
        {[](launcher::App& a) { a.makeSwimAnimations("swim.iso"); },
         "mods",
         nullptr,
         {"ondrel_auto.py", "--for", "tmo", "--only", "swim", "--force", "--aro-iso", "swim.iso"}},
        {[](launcher::App& a) { a.makePacks(); },
         "packs",
         nullptr,
         {"ondrel_auto.py", "--for", "tmo"}},
        {[](launcher::App& a) { a.restoreBackup("card 1"); },
         "restore",
         "Restoring saves",
         {"backup.py", "--game", "tmo", "restore", "card 1"}},
        {[](launcher::App& a) { a.makeReport(); },
         "report",
         "Making a report",
         {"report.py", "--game", "tmo"}},
        {[](launcher::App& a) { a.checkForUpdates(false); },
         "update_check",
         "Checking for updates",
         {"update.py", "check"}},
        {[](launcher::App& a) { a.applyUpdate(); }, "update", "Updating", {"update.py", "apply"}},
        {[](launcher::App& a) { a.checkBuildDir("new-place"); },
         "build_dir_check",
         "Checking the folder",
         {"build_dir.py", "check", "new-place"}},
        {[](launcher::App& a) { a.changeBuildDir("new-place"); },
         "build_dir_set",
         "Changing the build folder",
         {"build_dir.py", "set", "new-place"}},
        {[](launcher::App& a) { a.listDiscDrives(); },
         "rip_list",
         "Looking for discs",
         {"rip_disc.py", "list"}},
        {[](launcher::App& a) { a.ripDisc("D:", "copy.iso"); },
         "rip",
         "Copying the disc",
         {"rip_disc.py", "rip", "D:", "copy.iso"}},
        {[](launcher::App& a) { a.build(); },
         "build",
         "Building Tesmire Ondrel",
         {"build.py", "--game", "tmo", "--recompile-if-needed", "", "--progress", "json"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run([&] { c.start(app); }), c.args) << c.kind;
        // A row without a title ends here, as app.task may already be gone.
        if (!c.title) continue;
        ASSERT_TRUE(app.task) << c.kind;
        EXPECT_EQ(app.task->kind, c.kind);
        EXPECT_EQ(app.task->title, c.title);
        // The code comes from the recorder, so the update row, for example, ends with "Updating
        // stopped (exit code 3)".
        EXPECT_EQ(app.task->message, std::string(c.title) + " stopped (exit code 3)");
    }
    EXPECT_EQ(app.modsError, "Reading the mods stopped (exit code 3)")
        << "a mods command is followed by a new listing";
}

// pgo is passed on for aro but becomes lto for tmo. An empty opt adds no --opt at all, which
// leaves the choice to build.py.
TEST_F(Starters, BuildOptimisationAndDiscs) {
    struct Case {
        const char* id;
        const char* opt;
        Args tail; // after the disc and "--progress json"
    } cases[] = {
        {"tmo", "pgo", {"--opt", "lto"}},
        {"aro", "pgo", {"--opt", "pgo"}},
        {"tmo", "lto", {"--opt", "lto"}},
        {"aro", "none", {"--opt", "none"}},
        {"tmo", "", {}},
    };
    for (const Case& c : cases) {
        app.opt = c.opt;
        Args expected = {"build.py", "--game",     c.id,  "--recompile-if-needed",
                         "",         "--progress", "json"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(run([&] { app.buildGame(c.id); }), expected) << c.id << " " << c.opt;
        ASSERT_TRUE(app.task);
        EXPECT_EQ(app.task->gameId, c.id);
    }

    // The current game's disc goes as it is, verified or not; the other game's from discFor.
    app.opt.clear();
    // SetUp accepts only the aro and tmo images, so this one fails the check, yet build() must
    // still pass it on.
    app.chooseDisc(placeImage("sles", root / "pal.iso"), false);
    EXPECT_FALSE(app.current.discCheck.ok);
    Args args = run([&] { app.build(); });
    // With opt empty there are exactly seven arguments, and index 4, after --recompile-if-needed,
    // is the disc.
    ASSERT_EQ(args.size(), 7u);
    EXPECT_NE(args[4].find("pal.iso"), std::string::npos) << args[4];
    placeImage("aro", build / "aro.iso");
    writeFile(build / "aro.ini", "iso=aro.iso\n");
    app.otherDiscs.clear(); // what discFor found earlier is remembered
    args = run([&] { app.buildGame("aro"); });
    ASSERT_EQ(args.size(), 7u);
    EXPECT_NE(args[4].find("aro.iso"), std::string::npos) << args[4];
    EXPECT_EQ(app.task->title, "Building Sollara Ondrel");
}

TEST_F(Starters, PacksTakeTheDiscsThatAreKnown) {
    app.combinedMode = true;
    EXPECT_EQ(run([&] { app.makePacks(); }), (Args{"ondrel_auto.py", "--for", "ondrel"}));
    app.combinedMode = false;
    // A verified disc of the current game adds one pair: three arguments become five.
    app.chooseDisc(placeImage("tmo", root / "tmo.iso"), false);
    ASSERT_TRUE(app.current.discCheck.ok);
    Args args = run([&] { app.makePacks(); });
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[3], "--tmo-iso");
    EXPECT_NE(args[4].find("tmo.iso"), std::string::npos);

    // The other city's disc decides whether packs can be made at all.
    writeFile(project / "tools" / "ondrel_auto.py", "");
    EXPECT_FALSE(app.canMakePacks()) << "no disc of the other game";
    placeImage("aro", build / "aro.iso");
    writeFile(build / "aro.ini", "iso=aro.iso\n");
    // The check above may have stored "no disc" for aro; without this the new image would not be
    // looked for.
    app.otherDiscs.clear();
    EXPECT_TRUE(app.canMakePacks());
    args = run([&] { app.makePacks(); });
    // Three arguments and two pairs, with the current game's disc before the other one.
    ASSERT_EQ(args.size(), 7u);
    EXPECT_EQ(args[5], "--aro-iso");
    std::vector<std::string> saved = app.pythonCommand;
    app.pythonCommand.clear();
    EXPECT_FALSE(app.canMakePacks()) << "no Python";
    // Python is put back so that the missing script is the one reason left for the refusal below.
    app.pythonCommand = saved;
    std::filesystem::remove(project / "tools" / "ondrel_auto.py");
    EXPECT_FALSE(app.canMakePacks()) << "no script";
}

TEST_F(Starters, StepsBeforeTheStartHappenWhileAnotherTaskRuns) {
    // A new Task is not finished, so the App counts as busy. The starters below still do their
    // preparing steps, such as clearing an old answer or notice, but must not replace this task or
    // launch a child.
    app.task = std::make_unique<launcher::Task>();
    app.task->kind = "build";
    app.buildDirCheck = launcher::Json::parse("{\"path\": \"old\"}");
    app.checkBuildDir("x");
    EXPECT_EQ(app.buildDirCheck.kind, launcher::Json::Null);
    app.checkForUpdates(true);
    EXPECT_TRUE(app.updateCheckQuiet);
    app.modsNotice = "old";
    app.runModsCommand({"remove", "a"}, "Removing");
    EXPECT_EQ(app.modsNotice, "");
    EXPECT_EQ(app.task->kind, "build") << "the running task stays";
    app.buildGame("aro");
    EXPECT_EQ(app.task->gameId, "") << "a running task keeps its own game";
    EXPECT_TRUE(records().empty());
}

// The folders are compared as places on disk and not as text, so another spelling matches. That
// needs an existing folder: until then even the project's own build path counts as custom.
TEST_F(Starters, BuildFolderIsCustomUnlessItIsTheProjectsOwn) {
    // The base SetUp has already created this folder, so it must go before the first check.
    std::filesystem::remove_all(build);
    app.buildFolder = project / "build";
    EXPECT_TRUE(app.buildDirIsCustom()) << "a folder that does not exist yet";
    std::filesystem::create_directories(build);
    EXPECT_FALSE(app.buildDirIsCustom());
    app.buildFolder = project / "." / "build";
    EXPECT_FALSE(app.buildDirIsCustom()) << "another spelling of the same folder";
#ifdef _WIN32
    app.buildFolder = project / "BUILD";
    EXPECT_FALSE(app.buildDirIsCustom()) << "another letter case";
#endif
    app.buildFolder = root / "elsewhere";
    std::filesystem::create_directories(app.buildFolder);
    EXPECT_TRUE(app.buildDirIsCustom());
    EXPECT_TRUE(launcher::canSelfUpdate());
}

} // namespace
} // namespace statetest
