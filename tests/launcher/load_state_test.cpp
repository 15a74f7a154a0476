/*
 * Checks what an App takes from the disk when it starts or reloads a game: its version text, the
 * scripts it lacks and the disc it will use. The tests lay out files in the project and build
 * folders, call loadState or refreshGame, and read the fields; a change to the files shows only
 * after the next such call.
 */
#include "tests/launcher/state_fixture.h"

#include "base/paths.h"

namespace statetest {
namespace {

TEST_F(GameState, VersionText) {
    struct Case {
        const char* version;
        const char* head;
        const char* ref;
        const char* expected;
    } cases[] = {
        {"1.4.0\n", "ref: refs/heads/main\n", "0123456789abcdef\n", "1.4.0 (0123456)"},
        {nullptr, "fedcba9876543210", nullptr, "git fedcba9"},
        {nullptr, nullptr, nullptr, "development"},
        {"2.0", "ref: refs/heads/gone", nullptr, "2.0"},
        {"2.1", "abc", nullptr, "2.1"},
    };
    for (const Case& c : cases) {
        // A null member means that the file is absent, so what the case before wrote has to go.
        std::filesystem::remove_all(project / ".git");
        std::filesystem::remove(project / "VERSION");
        if (c.version) writeFile(project / "VERSION", c.version);
        if (c.head) writeFile(project / ".git" / "HEAD", c.head);
        if (c.ref) writeFile(project / ".git" / "refs" / "heads" / "main", c.ref);
        app.loadState();
        EXPECT_EQ(app.versionText, c.expected);
    }
}

TEST_F(GameState, MissingScriptsAreNamedInTableOrder) {
    // Only aro_disc.py and report.py are left out; empty files are enough for the others to count
    // as present.
    for (const char* name : {"doctor.py", "build.py", "toolchain.py", "recompile.py", "setup_vs.py",
                             "backup.py", "update.py", "rip_disc.py"})
        writeFile(project / "tools" / name, "");
    app.scriptsMissing.clear();
    app.loadState();
    EXPECT_NE(app.scriptsMissing.find("(aro_disc.py, report.py)"), std::string::npos)
        << app.scriptsMissing;
    EXPECT_EQ(app.current.checkError, app.scriptsMissing) << "the check answers with it at once";
    EXPECT_TRUE(app.reportReady);
}

TEST_F(GameState, RefreshTakesTheIsoLineOrSearches) {
    // A text file named by iso= stays the chosen disc, unusable; the search then finds the
    // game's image in the project folder (large enough to be a candidate).
    writeFile(build / "tmo" / "notes.txt", "hello");
    // A relative name is looked up from the folder of aro.ini, giving build/tmo/notes.txt.
    writeFile(build / "tmo" / "aro.ini", "iso=notes.txt\n");
    app.refreshGame();
    EXPECT_TRUE(app.current.discSet);
    EXPECT_EQ(app.current.disc, build / "tmo" / "notes.txt");
    EXPECT_FALSE(app.current.discCheck.ok);

    std::filesystem::path found = placeImage("tmo", project / "Tesmire.iso", 600u << 20);
    app.refreshGame();
    EXPECT_TRUE(app.current.discCheck.ok) << app.current.discCheck.message;
    EXPECT_EQ(app.current.disc, found);
    EXPECT_TRUE(app.current.discFoundAutomatically);

    // Another game's disc named in this game's ini is ignored.
    writeFile(build / "tmo" / "aro.ini",
              "iso=" + launcher::pathToUtf8(placeImage("aro", root / "aro.iso")) + "\n");
    // With this image still there, the search would set a disc and hide whether the line for the
    // other game was ignored.
    std::filesystem::remove(found);
    app.refreshGame();
    EXPECT_FALSE(app.current.discSet);
}

TEST_F(GameState, StartUpSwitchesToTheOnlyGameWhoseDiscIsThere) {
    placeImage("aro", project / "Sollara.iso", 600u << 20);
    app.loadState();
    EXPECT_EQ(app.gameId, "aro");
    EXPECT_TRUE(app.current.discCheck.ok) << app.current.discCheck.message;

    // With a game chosen in launcher.ini nothing switches.
    launcher::App chosen;
    chosen.gameFolder = project;
    chosen.buildFolder = build;
    chosen.noSave = true;
    chosen.scriptsMissing = "missing";
    // Sollara.iso is still the only image in the project folder, so without this line the start
    // would switch to aro again.
    writeFile(build / "launcher.ini", "game=tmo\n");
    chosen.loadState();
    EXPECT_TRUE(chosen.gameChosen);
    EXPECT_EQ(chosen.gameId, "tmo");
}

} // namespace
} // namespace statetest
