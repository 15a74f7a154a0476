/*
 * Passes tasks made by hand, each with an exit code and a JSON result, to App::finishTask and
 * checks what they leave behind. Depending on its kind, a task sets a notice, fills a list,
 * changes the build folder or the disc, starts another check, and either stays in app.task for its
 * page or is dropped. Fields of App that the helper does not reset carry over from one finish to
 * the next within a test, and several tests use this to show that a later result clears or keeps
 * an earlier one.
 */
#include "tests/launcher/state_fixture.h"

#include "base/paths.h"

namespace statetest {
namespace {

using launcher::Json;

// Completion on a task made by hand: no child, the doctor run answered by the fixture's
// "scripts missing" at once (so reportReady shows whether the doctor was started).
class Finish : public GameState {
  protected:
    // Puts a new task in app.task and ends it as its child's exit would. The returned reference
    // points into app.task, so it is valid only while finishTask has kept the task; tests that
    // read it assert app.task first.
    launcher::Task& finish(const std::string& kind, int exitCode, const std::string& result,
                           bool cancelled = false) {
        app.task = std::make_unique<launcher::Task>();
        launcher::Task& t = *app.task;
        t.kind = kind;
        t.title = "Doing " + kind;
        t.exitCode = exitCode;
        t.cancelled = cancelled;
        t.result = Json::parse(result);
        // The stage has an end of 0, which means it is still open, so its closing at app.now = 7
        // can be seen.
        t.stages.push_back({"s", "Stage", 1, 0});
        app.now = 7;
        // Both are cleared just before the call, so a set reportReady or a notice afterwards can
        // only come from this finishTask.
        app.reportReady = false;
        app.notice.clear();
        app.finishTask(t);
        return t;
    }
    bool doctorStarted() const { return app.reportReady; }
};

TEST_F(Finish, SuccessFailureAndCancel) {
    finish("backup", 0, R"({"result": true, "path": "C:/b/1.zip"})");
    EXPECT_EQ(app.notice, "Saves backed up: C:/b/1.zip");
    EXPECT_EQ(app.noticeTime, 7);
    EXPECT_FALSE(app.task) << "a backup that succeeded needs no task page";
    EXPECT_TRUE(doctorStarted());

    // The exit code outweighs the result: although the JSON says true and has a path, code 2 makes
    // this a failure, which keeps its task page and sets no notice.
    launcher::Task& failed = finish("backup", 2, R"({"result": true, "path": "x"})");
    ASSERT_TRUE(app.task);
    EXPECT_TRUE(failed.finished);
    EXPECT_EQ(failed.endTime, 7);
    EXPECT_EQ(failed.stages.back().end, 7) << "the open stage is closed";
    EXPECT_EQ(failed.error, "python_failed");
    EXPECT_EQ(failed.message, "Doing backup stopped (exit code 2)");
    EXPECT_EQ(app.notice, "");

    launcher::Task& cancelled = finish("build", 1, "null", true);
    ASSERT_TRUE(app.task);
    EXPECT_EQ(cancelled.error, "") << "a cancel is not a failure by its exit code";
    EXPECT_TRUE(doctorStarted());

    // This task is made without the helper because it needs an error and a message before it ends.
    // Left empty, they would be filled with python_failed and the exit code text, as in the failed
    // backup above.
    app.task = std::make_unique<launcher::Task>();
    app.task->kind = "restore";
    app.task->error = "disk_full";
    app.task->message = "full";
    app.task->exitCode = 1;
    app.finishTask(*app.task);
    EXPECT_EQ(app.task->error, "disk_full") << "the tool's own error stays";
    EXPECT_EQ(app.task->message, "full");
}

TEST_F(Finish, UpdateChecks) {
    // The flag is set once for two checks, so the second also shows that ending a quiet check does
    // not switch it off.
    app.updateCheckQuiet = true;
    finish("update_check", 1, "null");
    EXPECT_FALSE(app.task) << "a quiet check is dropped whatever its outcome";
    finish("update_check", 0, R"({"result": true, "newer": false})");
    EXPECT_FALSE(app.task);
    EXPECT_EQ(app.notice, "") << "a quiet check sets no notice";

    app.updateCheckQuiet = false;
    // A newer release is reported through updateCheck and leaves the notice empty. Only the answer
    // that nothing is newer writes a notice, where a message from the tool takes the place of the
    // standard text.
    finish("update_check", 0, R"({"result": true, "newer": true, "latest": "0.0.4"})");
    EXPECT_EQ(app.notice, "");
    EXPECT_EQ(app.updateCheck.get("latest").str(), "0.0.4");
    finish("update_check", 0, R"({"result": true, "newer": false})");
    EXPECT_EQ(app.notice, "You have the latest release.");
    finish("update_check", 0, R"({"result": true, "newer": false, "message": "All good"})");
    EXPECT_EQ(app.notice, "All good");

    // A finished update also drops the stored answer of the last check, which was about the
    // version now replaced.
    finish("update", 0, R"({"result": true, "restart": true, "version": "0.0.4"})");
    EXPECT_EQ(app.updatedVersion, "0.0.4");
    EXPECT_EQ(app.updateCheck.kind, Json::Null);
    EXPECT_TRUE(app.task) << "an update stays for its page";
}

TEST_F(Finish, PacksNotices) {
    // Without a result the failure text, made of the title and the exit code, goes into the
    // parentheses. As play goes on without the packs, the failed task is not kept for a page.
    finish("packs", 1, "null");
    EXPECT_EQ(app.packsNotice, "The Ondrel packs couldn't be checked (Doing packs stopped (exit "
                               "code 1)): playing without them.");
    EXPECT_EQ(app.notice, app.packsNotice);
    EXPECT_FALSE(app.task);
    EXPECT_FALSE(doctorStarted()) << "packs start no doctor run";

    // One pack is named by its title and several are only counted, so two built packs give "2
    // Ondrel packs" and the next case gives "The swim".
    finish("packs", 0, R"({"result": true, "built": [{"title": "A"}, {"title": "B"}]})");
    EXPECT_EQ(app.packsNotice, "");
    EXPECT_EQ(app.notice, "Made 2 Ondrel packs from your discs");
    EXPECT_EQ(app.packs.get("built").size(), 2u);
    finish("packs", 0, R"({"result": true, "built": [{"title": "The swim"}], "failed": []})");
    EXPECT_EQ(app.notice, "Made The swim from your disc");
    finish("packs", 1,
           R"({"result": true, "built": [], "failed": [{"title": "Voices", "message": "no"}]})",
           true);
    EXPECT_EQ(app.packsNotice, "Couldn't make Voices (no): playing without it.")
        << "a cancel still reports the lists";
    // A pack listed under current was not made by this run, so there is nothing to announce.
    finish("packs", 0, R"({"result": true, "current": [{"title": "A"}]})");
    EXPECT_EQ(app.notice, "");
}

TEST_F(Finish, ModsTexts) {
    // The command picks the text where there is one; results without it are told apart by their
    // members. A failed entry goes before an empty built list: the same "built": [] gives
    // "Couldn't make it" with a failure beside it and "Nothing made" alone.
    struct Case {
        const char* result;
        const char* notice;
    } cases[] = {
        {R"({"command": "import", "mod": {"name": "Hats"}})",
         "Imported Hats: applies at the next start"},
        {R"({"command": "import", "storage": "in_place", "mod": {"name": "Hats"}})",
         "Added Hats (kept where it is: don't move or delete it): applies at the next start"},
        {R"({"command": "store", "name": "Hats"})", "Hats: the app keeps its own copy now"},
        {R"({"command": "relocate", "storage": "in_place", "name": "Hats"})",
         "Hats: read where it is (the app's copy is deleted)"},
        {R"({"command": "remove", "name": "Hats"})", "Removed Hats"},
        {R"({"command": "retarget", "targetName": "Pell"})", "Now into Pell (picked by you)"},
        {R"({"command": "prefer"})", "Conflict settled: the other mod's line is set aside"},
        {R"({"animations": 3, "name": "Swim"})", "Made Swim: applies at the next start"},
        {R"({"built": [], "failed": [{"message": "bad disc"}]})", "Couldn't make it: bad disc"},
        {R"({"built": [{"title": "Swim"}]})", "Made Swim again: applies at the next start"},
        {R"({"built": []})", "Nothing made: no Sollara Ondrel disc"},
        {R"({"command": "enable"})", "Saved: applies at the next start"},
    };
    for (const Case& c : cases) {
        finish("mods", 0, c.result);
        EXPECT_EQ(app.modsNotice, c.notice) << c.result;
        // The new listing cannot start (no interpreter): it ends at once, and is dropped too.
        EXPECT_FALSE(app.task);
        EXPECT_NE(app.modsError, "") << "the listing after it failed";
    }
    // The loop leaves modsError set by its last listing, so this successful one has to clear it.
    finish("mods_list", 0, R"({"result": true, "mods": []})");
    EXPECT_EQ(app.modsError, "");
    EXPECT_TRUE(app.mods.contains("mods"));
    EXPECT_FALSE(app.task);
    EXPECT_FALSE(doctorStarted());
    finish("mods_list", 4, "null");
    EXPECT_EQ(app.modsError, "Doing mods_list stopped (exit code 4)");
}

TEST_F(Finish, ListsAndChecks) {
    finish("backup_list", 0, R"({"result": true, "backups": [{"name": "b"}], "saves": []})");
    EXPECT_EQ(app.backups.size(), 1u);
    // The empty list must arrive as an array, which differs from the Null of a value that was
    // never filled.
    EXPECT_EQ(app.saves.kind, Json::ArrayKind);
    EXPECT_FALSE(app.task);

    // Here exit code 3 comes with a usable answer: the path and ok false are what the page needs.
    // With null below there is no answer, so the task stays as a failure.
    finish("build_dir_check", 3, R"({"result": true, "path": "D:/games", "ok": false})");
    EXPECT_EQ(app.buildDirCheck.get("path").str(), "D:/games");
    EXPECT_FALSE(app.task) << "a check with a path is dropped even when it failed";
    EXPECT_FALSE(doctorStarted());
    finish("build_dir_check", 3, "null");
    EXPECT_TRUE(app.task);

    finish("rip_list", 0, R"({"result": true, "drives": [{"drive": "E:"}]})");
    EXPECT_EQ(app.drives.at(0).get("drive").str(), "E:");
    EXPECT_FALSE(app.task);
}

// Only the elements of a list's shape are kept, so that nothing else becomes a row or a count
// (a "Slot 0" save, a backup without a name to restore, a drive without a name).
TEST_F(Finish, ListsKeepOnlyTheElementsOfTheirShape) {
    // Of the six saves only the last has a number as its slot: three are not objects, one has no
    // slot and one has a string. Of the backups only the first has a string as its name.
    finish("backup_list", 0, R"({"result": true,
        "saves": [1, "two", null, {"name": "no slot"}, {"slot": "3"}, {"slot": 4, "name": "A"}],
        "backups": [{"name": "b"}, {"name": 5}, [], "c"]})");
    ASSERT_EQ(app.saves.size(), 1u);
    EXPECT_EQ(app.saves.at(0).get("name").str(), "A");
    ASSERT_EQ(app.backups.size(), 1u);
    EXPECT_EQ(app.backups.at(0).get("name").str(), "b");

    finish("rip_list", 0, R"({"result": true, "drives": ["D:", {"ok": true}, {"drive": "E:"}]})");
    ASSERT_EQ(app.drives.size(), 1u);
    EXPECT_EQ(app.drives.at(0).get("drive").str(), "E:");
}

TEST_F(Finish, BuildFolderChange) {
    std::filesystem::path other = root / "other build";
    writeFile(other / "launcher.ini", "theme=dark\n");
    // An entry filled for the old build folder must not survive the change.
    app.gameCaches["aro"] = launcher::GameCache();
    std::string result = R"({"result": true, "path": ")" + launcher::pathToUtf8(other) +
                         R"(", "previous": "old", "old_built": true})";
    // Backslashes of a Windows path must stay escaped in the JSON text.
    std::string escaped;
    // Escaping the whole text works because only the path can hold backslashes: D:\b becomes
    // D:\\b, and the parser turns it back.
    for (char c : result) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    finish("build_dir_set", 0, escaped);
    EXPECT_EQ(app.buildFolder, other);
    EXPECT_EQ(app.theme, "dark") << "the settings are read from the new folder";
    EXPECT_TRUE(app.gameCaches.empty());
    // The folder named at the end, "old", is the value of previous in the result.
    EXPECT_EQ(app.notice, "Build folder changed. The game is built again there; the old folder "
                          "can be deleted afterwards: old");
    EXPECT_FALSE(app.task);
    EXPECT_TRUE(doctorStarted()) << "the game is reloaded";

    // A result without a folder keeps the build folder and is a failed task.
    for (const char* bad : {R"({"result": true})", R"({"result": true, "path": ""})",
                            R"({"result": true, "path": 5})"}) {
        launcher::Task& t = finish("build_dir_set", 0, bad);
        EXPECT_EQ(app.buildFolder, other) << bad;
        ASSERT_TRUE(app.task) << bad;
        EXPECT_EQ(t.error, "python_failed");
        EXPECT_EQ(t.message, "Doing build_dir_set gave no new folder; the build folder is still " +
                                 launcher::pathToUtf8(other));
        EXPECT_EQ(app.notice, "");
    }
}

// A tool's result that names a folder or a disc with a lone surrogate (as a Windows name
// without its pair prints) takes the replacement character in its place, without a throw.
TEST_F(Finish, ResultPathsWithALoneSurrogate) {
    const struct {
        const char* kind;
        const char* member;
    } cases[] = {{"build_dir_set", "path"}, {"rip", "iso"}, {"build_dir_check", "path"}};
    std::string escaped;
    for (char c : launcher::pathToUtf8(root))
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    escaped += "/x\\udc80y";
    for (const auto& c : cases) {
        std::string result =
            std::string(R"({"result": true, ")") + c.member + R"(": ")" + escaped + "\"}";
        EXPECT_NO_THROW(finish(c.kind, 0, result)) << c.kind;
    }
    // Written as UTF-8 bytes, the surrogate U+DC80 would be ED B2 80, so no ED may follow the x.
    // EF BF BD is U+FFFD, the replacement character.
    EXPECT_EQ(launcher::pathToUtf8(app.buildFolder).find("x\xED"), std::string::npos);
    EXPECT_NE(launcher::pathToUtf8(app.buildFolder).find("x\xEF\xBF\xBD"), std::string::npos)
        << launcher::pathToUtf8(app.buildFolder);
    EXPECT_FALSE(app.discCheck.ok) << "no such disc";
}

// A folder new to the launcher gets the player's settings and discs; a folder with its own
// launcher.ini and iso= lines keeps them.
TEST_F(Finish, ANewBuildFolderKeepsTheSettingsAndTheDiscs) {
    // Saving must be on, as the test reads the files that the launcher writes into the new folder.
    app.noSave = false;
    std::filesystem::path tmoDisc = placeImage("tmo", root / "discs" / "tmo.iso");
    std::filesystem::path aroDisc = placeImage("aro", root / "discs" / "aro.iso");
    app.chooseDisc(tmoDisc, false);
    ASSERT_TRUE(app.discCheck.ok);
    // chooseDisc sets the disc of the current game, tmo, whose line is kept in tmo/aro.ini. The
    // line for aro is in aro.ini directly in the build folder and is written by hand, so that both
    // have to be carried over.
    writeFile(build / "aro.ini", "iso=" + launcher::pathToUtf8(aroDisc) + "\n");
    app.theme = "light";
    app.hero = "dovan";
    auto change = [&](const std::filesystem::path& folder) {
        std::string escaped;
        for (char c : launcher::pathToUtf8(folder))
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        finish("build_dir_set", 0, R"({"result": true, "path": ")" + escaped + R"("})");
    };

    std::filesystem::path fresh = root / "fresh build";
    change(fresh);
    EXPECT_EQ(app.buildFolder, fresh);
    EXPECT_EQ(app.theme, "light");
    EXPECT_NE(readFile(fresh / "launcher.ini").find("theme=light\n"), std::string::npos);
    EXPECT_NE(readFile(fresh / "launcher.ini").find("ondrel_hero=dovan\n"), std::string::npos);
    EXPECT_TRUE(app.discCheck.ok) << app.discCheck.message;
    EXPECT_EQ(app.disc, tmoDisc);
    EXPECT_EQ(readFile(fresh / "tmo" / "aro.ini"), "iso=" + launcher::pathToUtf8(tmoDisc) + "\n");
    EXPECT_EQ(readFile(fresh / "aro.ini"), "iso=" + launcher::pathToUtf8(aroDisc) + "\n");

    // A folder with its own files keeps them.
    std::filesystem::path own = root / "own build";
    std::filesystem::path ownDisc = placeImage("tmo", own / "mine.iso");
    writeFile(own / "launcher.ini", "theme=dark\n");
    // The disc differs from the one chosen before, so app.disc tells which file was read, and the
    // vsync line would show if the file were written anew with the iso line alone.
    writeFile(own / "tmo" / "aro.ini", "iso=" + launcher::pathToUtf8(ownDisc) + "\nvsync=1\n");
    change(own);
    EXPECT_EQ(app.theme, "dark");
    EXPECT_EQ(readFile(own / "launcher.ini"), "theme=dark\n");
    EXPECT_EQ(app.disc, ownDisc);
    EXPECT_EQ(readFile(own / "tmo" / "aro.ini"),
              "iso=" + launcher::pathToUtf8(ownDisc) + "\nvsync=1\n");
}

TEST_F(Finish, TheSecondCitysBuildChecksThatCityAgain) {
    // The interpreter cannot start, so a check started shows at once as an answered one.
    app.scriptsMissing.clear();
    app.pythonCommand = {launcher::pathToUtf8(root / "no-python")};
    // A failed build leads to a new check just as a successful one does.
    for (int exitCode : {0, 2}) {
        // Both flags start opposite to those of an answered check, so the values after the call
        // come from finishTask.
        app.otherReportReady = false;
        app.otherDoctorRunning = true;
        app.task = std::make_unique<launcher::Task>();
        app.task->kind = "build";
        app.task->gameId = "aro";
        app.task->exitCode = exitCode;
        app.finishTask(*app.task);
        EXPECT_TRUE(app.otherReportReady) << exitCode;
        EXPECT_FALSE(app.otherDoctorRunning);
    }
    // The failed build of the last pass is still in app.task and is used again for tmo, so
    // finished is set back first.
    app.otherReportReady = false;
    app.task->finished = false;
    app.task->gameId = "tmo";
    app.finishTask(*app.task);
    EXPECT_FALSE(app.otherReportReady) << "the first city's build leaves it alone";
}

TEST_F(Finish, ACopiedDiscBecomesTheDisc) {
    std::filesystem::path image = placeImage("tmo", root / "copied.iso");
    std::string path;
    for (char c : launcher::pathToUtf8(image))
        path += c == '\\' ? std::string("\\\\") : std::string(1, c);
    // Nothing calls chooseDisc here: the disc is taken from the iso member of the result alone.
    finish("rip", 0, R"({"result": true, "iso": ")" + path + "\"}");
    EXPECT_TRUE(app.discCheck.ok);
    EXPECT_EQ(app.disc, image);
    EXPECT_TRUE(app.task) << "a copy stays for its page";
}

} // namespace
} // namespace statetest
