/*
 * Drives how an App chooses discs and switches between games, with the fixture's aro and tmo
 * images as the accepted ones. Two stores are at the centre: gameCaches takes the state of the
 * game that switchGame leaves, and otherDiscs holds what discFor found for the other game. The
 * iso= line of an aro.ini joins the steps, as chooseDisc writes it and discFor reads it later.
 * Because answers are remembered, the order of steps within a test matters.
 */
#include "tests/launcher/state_fixture.h"

#include "base/paths.h"

namespace statetest {
namespace {

TEST_F(GameState, SwitchingKeepsEachGamesStateInItsCache) {
    std::filesystem::path tmoDisc = placeImage("tmo", root / "discs" / "tmo.iso");
    app.chooseDisc(tmoDisc, false);
    ASSERT_TRUE(app.current.discCheck.ok) << app.current.discCheck.message;
    // The report is planted by hand, as the fixture keeps the doctor quiet. The two flags mark it
    // as ready but taken from the file cache, which decides the reportFresh value checked after
    // the switch.
    app.current.report = launcher::Json::parse(R"({"next":"build","game":{"id":"tmo"}})");
    app.reportReady = true;
    app.reportFromCache = true;

    ASSERT_TRUE(app.switchGame("aro"));
    EXPECT_EQ(app.gameId, "aro");
    EXPECT_FALSE(app.current.discCheck.ok) << "the second game has no disc yet";
    ASSERT_TRUE(app.gameCaches.count("tmo"));
    EXPECT_EQ(app.gameCaches["tmo"].disc, tmoDisc);
    EXPECT_EQ(app.gameCaches["tmo"].report.get("next").str(), "build");
    EXPECT_FALSE(app.gameCaches["tmo"].reportFresh) << "a report from the file cache is not fresh";

    // Back on the first game: its disc and report come from the cache; the image is not
    // identified again (it is gone from the disk and still counts as verified).
    std::filesystem::remove(tmoDisc);
    ASSERT_TRUE(app.switchGame("tmo"));
    EXPECT_EQ(app.current.disc, tmoDisc);
    EXPECT_TRUE(app.current.discCheck.ok);
}

TEST_F(GameState, SwitchRefusalsAndTheCombinedMode) {
    // A new Task is not finished and so blocks a switch. The empty gameCaches below shows that a
    // refusal comes before any state is moved.
    app.task = std::make_unique<launcher::Task>();
    EXPECT_TRUE(app.switchGame("tmo")) << "the current game needs no change";
    EXPECT_FALSE(app.switchGame("aro"));
    EXPECT_FALSE(app.switchGame("ondrel"));
    EXPECT_EQ(app.gameId, "tmo");
    EXPECT_TRUE(app.gameCaches.empty());
    // The task object stays in place: a finished one no longer blocks.
    app.task->finished = true;
    for (const char* unknown : {"", "TMO", "xyz"}) EXPECT_FALSE(app.switchGame(unknown));

    ASSERT_TRUE(app.switchGame("aro"));
    // The combined mode runs with tmo as gameId, so coming from aro this first switches games,
    // which puts aro's state in the cache.
    ASSERT_TRUE(app.switchGame("ondrel")) << "via the first game";
    EXPECT_EQ(app.gameId, "tmo");
    EXPECT_TRUE(app.combinedMode);
    EXPECT_TRUE(app.gameChosen);
    EXPECT_TRUE(app.gameCaches.count("aro"));
    // gameId is already tmo here, but the call still has work to do: it turns the combined mode
    // off.
    ASSERT_TRUE(app.switchGame("tmo"));
    EXPECT_FALSE(app.combinedMode);
    EXPECT_EQ(app.gameId, "tmo");
}

TEST_F(GameState, ChoosingTheOtherGamesDisc) {
    std::filesystem::path aroDisc = placeImage("aro", root / "discs" / "Sollara.iso");

    // Busy: the choice is refused for the current game and recorded as such.
    app.task = std::make_unique<launcher::Task>();
    app.chooseDisc(aroDisc, false);
    EXPECT_EQ(app.gameId, "tmo");
    EXPECT_EQ(app.current.discCheck.code, "other_game");
    EXPECT_EQ(app.current.discCheck.message,
              "this is Sollara Ondrel's disc: switch games when the task has finished");
    // aro's ini lies directly in the build folder, while tmo's is in its tmo subfolder. A refused
    // choice must not write it.
    EXPECT_FALSE(std::filesystem::exists(build / "aro.ini"));

    // Free: the game switches, takes the disc and writes its iso= line.
    app.task.reset();
    app.chooseDisc(aroDisc, false);
    EXPECT_EQ(app.gameId, "aro");
    EXPECT_TRUE(app.current.discCheck.ok);
    EXPECT_EQ(app.notice, "A Sollara Ondrel disc: switched to that game (Tesmire Ondrel is one "
                          "click away, top left)");
    EXPECT_EQ(readFile(build / "aro.ini"), "iso=" + launcher::pathToUtf8(aroDisc) + "\n");

    // A found image of the other game changes nothing.
    std::filesystem::path tmoDisc = placeImage("tmo", root / "discs" / "tmo.iso");
    app.chooseDisc(tmoDisc, true);
    EXPECT_EQ(app.gameId, "aro");
    EXPECT_EQ(app.current.disc, aroDisc);
}

TEST_F(GameState, ChooseDiscFileRefusesWhatIsNotADisc) {
    std::filesystem::path text = root / "notes.iso";
    // The name ends in .iso, so the refusal has to come from the contents.
    writeFile(text, "not a disc");
    launcher::DiscCheck check = app.chooseDiscFile(text);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(app.notice, "That isn't a disc the game can use: " + check.message);
    EXPECT_FALSE(app.current.discSet) << "nothing else changes";
}

TEST_F(GameState, DiscSettingLinesAndWriting) {
    std::filesystem::path ini = build / "tmo" / "aro.ini";
    // Both iso= lines go and one new line is added at the end. " ISO=kept" stays because it does
    // not start with iso=, and the CRLF ends become LF.
    writeFile(ini, "a=1\r\niso=x\r\nb=2\r\n ISO=kept\r\niso=y\r\n");
    // The empty folder argument selects the current game's own place, here build/tmo.
    ASSERT_TRUE(app.writeDiscSetting("/discs/new.iso", {}));
    EXPECT_EQ(readFile(ini), "a=1\nb=2\n ISO=kept\niso=/discs/new.iso\n");

    // An ini that exists but cannot be read is not replaced.
    std::filesystem::path blocked = root / "blocked";
    // A folder named aro.ini exists but can't be read as text, and the folder inside it shows
    // whether anything was replaced.
    std::filesystem::create_directories(blocked / "aro.ini" / "inside");
    EXPECT_FALSE(app.writeDiscSetting("/discs/new.iso", blocked));
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "aro.ini" / "inside"));
}

TEST_F(GameState, DiscSettingValues) {
    std::filesystem::path onlyInProject = placeImage("aro", project / "discs" / "aro.iso");
    struct Case {
        std::string ini;
        std::filesystem::path expected;
    } cases[] = {
        {"", {}},
        {"iso=\n", {}},
        {"iso=\"" + launcher::pathToUtf8(onlyInProject) + "\"\n", onlyInProject},
        {"iso=first.iso\niso=  discs/aro.iso  \r\n", project / "discs" / "aro.iso"},
        {" iso=discs/aro.iso\n", {}},
        {"iso=\"discs/aro.iso", std::filesystem::path("discs/aro.is")},
        {"iso=nowhere/x.iso\n", std::filesystem::path("nowhere/x.iso")},
    };
    // The last iso= line wins, so first.iso is ignored, and a blank before iso voids the line. A
    // relative value is returned under the project folder if the file exists there; nowhere/x.iso
    // exists nowhere and comes back as written.
    for (const Case& c : cases) {
        writeFile(build / "aro.ini", c.ini);
        EXPECT_EQ(app.discSetting("aro"), c.expected) << c.ini;
    }
}

TEST_F(GameState, DiscForTheOtherGame) {
    app.gameId = "tmo";
    // A relative iso= value that exists only under the project folder is found there.
    placeImage("aro", project / "discs" / "aro.iso");
    writeFile(build / "aro.ini", "iso=discs/aro.iso\n");
    EXPECT_EQ(app.discFor("aro"), project / "discs" / "aro.iso");
    EXPECT_EQ(app.otherDiscs.count("aro"), 1u);

    // The answer is remembered, an empty one too, until a switch empties the memory.
    app.otherDiscs.clear();
    // With the ini gone and ARO_ISO cleared by SetUp, no source names a disc, so the answer is
    // empty and is stored as such.
    std::filesystem::remove(build / "aro.ini");
    EXPECT_TRUE(app.discFor("aro").empty());
    std::filesystem::path fromEnvironment = placeImage("aro", root / "env" / "aro.iso");
    testsupport::setEnv("ARO_ISO", launcher::pathToUtf8(fromEnvironment));
    EXPECT_TRUE(app.discFor("aro").empty()) << "remembered";
    app.otherDiscs.clear();
    EXPECT_EQ(app.discFor("aro"), fromEnvironment);

    // A tmo image in the other game's variable does not serve it.
    app.otherDiscs.clear();
    // The image is identified by its contents, so being named in ARO_ISO is not enough.
    testsupport::setEnv("ARO_ISO", launcher::pathToUtf8(placeImage("tmo", root / "t.iso")));
    EXPECT_TRUE(app.discFor("aro").empty());
}

TEST_F(GameState, SecondCityDiscInTheCombinedMode) {
    app.combinedMode = true;
    std::filesystem::path aroDisc = placeImage("aro", root / "discs" / "aro.iso");
    app.chooseDisc(aroDisc, false);
    // In the combined mode the other game's disc causes no switch; it is recorded for aro and tmo
    // stays current.
    EXPECT_EQ(app.gameId, "tmo");
    EXPECT_EQ(app.notice, "Sollara Ondrel disc verified: aro.iso");
    EXPECT_EQ(app.discFor("aro"), aroDisc) << "written to the build folder's aro.ini";

    // The same good disc is now declined with a notice, since the variable decides the build
    // folder.
    testsupport::setEnv("ARO_BUILD_DIR", launcher::pathToUtf8(build));
    app.chooseDisc(aroDisc, false);
    EXPECT_EQ(app.notice,
              "Sollara Ondrel's disc is chosen on its own tab when ARO_BUILD_DIR is set");
    // The environment belongs to the process and outlives this test, so the variable is cleared
    // again.
    testsupport::setEnv("ARO_BUILD_DIR", "");
}

} // namespace
} // namespace statetest
