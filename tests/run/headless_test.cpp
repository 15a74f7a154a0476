// The headless command line through the launcher executable itself, copied into a copy of the
// sample project (it finds its project by walking up from its own folder).
#include "tests/launcher/app_support.h"
#include "tests/launcher/sample_copy.h"
#include "tests/launcher/state_fixture.h"
#include "tests/support/run_program.h"

#include "base/paths.h"
#include "platform/process.h"
#include "platform/system.h"

namespace statetest {
namespace {

class Headless : public ::testing::Test {
  protected:
    void SetUp() override {
        if (apptest::testPython().empty()) GTEST_SKIP() << "no Python for the fixtures";
        // A folder per test: under Wine the last test's children may still hold its files for
        // a moment after the launcher has ended them.
        static int tests = 0;
        root = testsupport::freshTempDir("headless-" + std::to_string(++tests));
        project = root / "project";
        tasktest::copySampleProject(project);
        exe = project / testsupport::launcherExe().filename();
        std::filesystem::copy_file(testsupport::launcherExe(), exe);
        tmoIso = root / "discs" / "Tesmire \xC3\xA9.iso";
        std::filesystem::create_directories(tmoIso.parent_path());
        std::filesystem::copy_file(images() / "tmo.iso", tmoIso);
        for (const char* name : {"ARO_BUILD_DIR", "ARO_ISO", "TMO_ISO"})
            testsupport::setEnv(name, "");
        testsupport::setEnv("SAMPLE_DELAY", "0");
        testsupport::setEnv("ARO_DATA_DIR", launcher::pathToUtf8(root / "data"));
    }
    void TearDown() override {
        for (const char* name :
             {"SAMPLE_DELAY", "ARO_DATA_DIR", "SAMPLE_EXIT", "SAMPLE_ONLY",
              "FAKE_GAME_IGNORE_CLOSE", "FAKE_GAME_RUN_SECONDS", "FAKE_GAME_EXIT", "ARO_ISO"})
            testsupport::setEnv(name, "");
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // Runs the launcher with the arguments and --out; the exit code, the output in output.
    int run(std::vector<std::string> args) {
        std::filesystem::path out = root / ("out" + std::to_string(++runs) + ".txt");
        args.insert(args.begin(), launcher::pathToUtf8(exe));
        args.insert(args.end(), {"--out", launcher::pathToUtf8(out)});
        int code = testsupport::runProgram(args);
        output = readFile(out);
        return code;
    }
    bool has(const std::string& text) const { return output.find(text) != std::string::npos; }

    std::filesystem::path root, project, exe, tmoIso;
    std::string output;
    int runs = 0;
};

TEST_F(Headless, UsageAndRefusals) {
    EXPECT_EQ(run({"--nothing"}), 1);
    EXPECT_EQ(output, "usage: KavroOndrelLauncher [--check | --build | --play | --self-test] "
                      "[--iso PATH] [--out FILE]\n");
    EXPECT_EQ(run({"--check", "--game", "pell"}), 1);
    EXPECT_EQ(output, "error: unknown game pell (aro, tmo, ondrel)\n");
    EXPECT_EQ(run({"--play"}), 2) << output;
    EXPECT_EQ(output.rfind("error: no disc: ", 0), 0u) << output;
}

// The self-test's lines: "[ok] ...", "[FAIL] ..." or "[skip] ...", then the summary.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

TEST_F(Headless, TheSelfTestPassesOnTheSampleProject) {
    // The text file the disc check must refuse: the project's read-me.
    std::filesystem::copy_file(testsupport::sampleProject() / "README.md", project / "README.md");
    EXPECT_EQ(run({"--self-test"}), 0) << output;
    std::vector<std::string> got = lines(output);
    ASSERT_EQ(got.size(), 15u) << output;
    const char* const labels[] = {"[ok] repository: ",
                                  "[ok] python: ",
                                  "[ok] scripts: all in tools",
                                  "[ok] doctor.py --json",
                                  "[ok] doctor's next step: ",
                                  "[ok] doctor's game: Tesmire Ondrel, ",
                                  "[ok] switch to Sollara Ondrel",
                                  "[ok] doctor.py --game aro: next ",
                                  "[ok] switch to Kavro Ondrel (Tesmire underneath)",
                                  "[ok] Kavro Ondrel: doctor.py --game aro: next ",
                                  "[ok] back to tmo",
                                  "[ok] disc check refuses a missing file",
                                  "[ok] disc check refuses a text file: ",
                                  "[ok] renderer: "};
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(got[i].rfind(labels[i], 0), 0u) << got[i];
    EXPECT_EQ(got[14], "self-test ok");

    // With --iso a disc line comes after the doctor's next step.
    EXPECT_EQ(run({"--self-test", "--iso", launcher::pathToUtf8(tmoIso)}), 0) << output;
    got = lines(output);
    ASSERT_EQ(got.size(), 16u) << output;
    EXPECT_EQ(got[5].rfind("[ok] disc: ", 0), 0u) << got[5];
    EXPECT_NE(got[5].find(" (Tesmire Ondrel)"), std::string::npos) << got[5];
}

TEST_F(Headless, TheSelfTestNamesTheBrokenStepAndFails) {
    std::filesystem::copy_file(testsupport::sampleProject() / "README.md", project / "README.md");
    // A doctor that answers nothing: its steps fail, the rest still runs.
    testsupport::setEnv("SAMPLE_ONLY", "doctor.py");
    testsupport::setEnv("SAMPLE_EXIT", "3");
    EXPECT_EQ(run({"--self-test"}), 1) << output;
    EXPECT_TRUE(has("[FAIL] doctor.py --json")) << output;
    EXPECT_TRUE(has("[FAIL] doctor's next step: \n")) << output;
    EXPECT_TRUE(has("[ok] disc check refuses a missing file\n")) << output;
    EXPECT_EQ(lines(output).back(), "self-test FAILED");
    testsupport::setEnv("SAMPLE_EXIT", "");
    testsupport::setEnv("SAMPLE_ONLY", "");

    // No read-me to refuse: that step says why it failed.
    std::filesystem::remove(project / "README.md");
    EXPECT_EQ(run({"--self-test"}), 1) << output;
    EXPECT_TRUE(has("[FAIL] disc check refuses a text file: ")) << output;
    EXPECT_TRUE(has("[ok] renderer: ")) << output;
    EXPECT_EQ(lines(output).back(), "self-test FAILED");
}

// An --out file that cannot be created: the output goes to the parent's console instead,
// first the reason. (Natively the console is the inherited pipe read here; under Windows the
// launcher attaches to the test's own console, which this test cannot read.)
TEST_F(Headless, AnOutFileThatCannotBeWrittenFallsBackToTheConsole) {
    const std::string bad = launcher::pathToUtf8(root / "no such folder" / "out.txt");
    platform::Process launcherRun;
    std::string error;
    ASSERT_TRUE(
        launcherRun.start({launcher::pathToUtf8(exe), "--nothing", "--out", bad}, {}, error))
        << error;
    EXPECT_EQ(launcherRun.wait(), 1);
    std::vector<std::string> lines = launcherRun.takeLines();
    EXPECT_FALSE(std::filesystem::exists(root / "no such folder"));
#ifndef _WIN32
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "error: cannot write " + bad);
    EXPECT_EQ(lines[1].rfind("usage: KavroOndrelLauncher", 0), 0u) << lines[1];
#endif
}

TEST_F(Headless, CheckAndBuildPrintTheScriptsLinesAndReturnTheirCodes) {
    testsupport::setEnv("SAMPLE_ONLY", "doctor.py");
    testsupport::setEnv("SAMPLE_EXIT", "5");
    EXPECT_EQ(run({"--check", "--build"}), 5) << output;
    EXPECT_TRUE(has("doctor.py: leaving with exit code 5 as asked")) << output;
    EXPECT_FALSE(has("build.py")) << "--check wins";
    testsupport::setEnv("SAMPLE_EXIT", "");

    // Without a verified disc the build script gets no image, and says so.
    EXPECT_EQ(run({"--build", "--game", "aro"}), 1) << output;
    EXPECT_TRUE(has("error (no_disc): No disc image chosen")) << output;

    EXPECT_EQ(run({"--build", "--iso", launcher::pathToUtf8(tmoIso)}), 0) << output;
    EXPECT_TRUE(has("==> Compiling")) << output;
    EXPECT_TRUE(has("Built Tesmire Ondrel in")) << output;
    EXPECT_TRUE(std::filesystem::is_regular_file(project / "build" / "tmo" / "tmo.exe"));
    EXPECT_EQ(readFile(project / "build" / "tmo" / "tmo.exe"),
              readFile(project / "bin" / tasktest::standInName()))
        << "the sample builds the stand-in game";
}

// Files saved in the ANSI code page name folders and discs in bytes that are not UTF-8; they
// become paths with U+FFFD in place of those bytes, and the launcher goes on.
TEST_F(Headless, TextInTheAnsiCodePageIsReadWithoutACrash) {
    const std::string latin1 = "caf\xE9";
    apptest::writeFile(project / ".aro-build-dir",
                       launcher::pathToUtf8(root) + "/" + latin1 + "\r\n");
    EXPECT_EQ(run({"--check"}), 0) << output;
    EXPECT_FALSE(has("Cannot convert")) << output;

    std::filesystem::remove(project / ".aro-build-dir");
    apptest::writeFile(project / "build" / "tmo" / "aro.ini", "iso=C:/discs/" + latin1 + ".iso\n");
    EXPECT_EQ(run({"--check"}), 0) << output;
    EXPECT_FALSE(has("Cannot convert")) << output;
}

// A relative --iso is the launcher's working folder's: the build gets it, and aro.ini keeps
// it, as an absolute path.
TEST_F(Headless, ARelativeIsoIsMadeAbsolute) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(root);
    int code = run({"--build", "--iso", "discs/" + launcher::pathToUtf8(tmoIso.filename())});
    std::filesystem::current_path(before);
    EXPECT_EQ(code, 0) << output;
    EXPECT_TRUE(has("Built Tesmire Ondrel in")) << output;
    std::string ini = readFile(project / "build" / "tmo" / "aro.ini");
    EXPECT_NE(ini.find("iso=" + launcher::pathToUtf8(tmoIso) + "\n"), std::string::npos) << ini;
}

// A relative .aro-build-dir is the project's, wherever the launcher was started: its aro.ini
// and the tools' build land in the same folder, which the doctor then finds built.
TEST_F(Headless, ARelativeBuildFolderFileIsTheProjectsFromAnyWorkingFolder) {
    apptest::writeFile(project / ".aro-build-dir", "custom\n");
    const std::filesystem::path elsewhere = root / "elsewhere",
                                before = std::filesystem::current_path();
    std::filesystem::create_directories(elsewhere);
    std::filesystem::current_path(elsewhere);
    const int built = run({"--build", "--iso", launcher::pathToUtf8(tmoIso)});
    const std::string buildOutput = output;
    const int checked = run({"--check"});
    std::filesystem::current_path(before);
    std::filesystem::remove(project / ".aro-build-dir");
    EXPECT_EQ(built, 0) << buildOutput;
    EXPECT_EQ(checked, 0) << output;
    const std::string ini = readFile(project / "custom" / "tmo" / "aro.ini");
    EXPECT_NE(ini.find("iso=" + launcher::pathToUtf8(tmoIso) + "\n"), std::string::npos) << ini;
    EXPECT_TRUE(std::filesystem::exists(project / "custom" / "tmo" / "tmo.exe"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "custom")) << "nothing beside the caller";
    EXPECT_TRUE(has("next step: play")) << output;
}

TEST_F(Headless, TheCombinedModeChecksTheFirstCity) {
    run({"--check", "--game", "ondrel"});
    EXPECT_TRUE(has("Tesmire Ondrel (tmo)\n")) << output;
    EXPECT_TRUE(has("next step: ")) << output;
}

TEST_F(Headless, PlayWithoutAStopReturnsTheGamesCodeAndMakesThePacksFirst) {
    ASSERT_EQ(run({"--build", "--iso", launcher::pathToUtf8(tmoIso)}), 0) << output;
    std::filesystem::path aroIso = root / "discs" / "aro.iso";
    std::filesystem::copy_file(images() / "aro.iso", aroIso);
    testsupport::setEnv("ARO_ISO", launcher::pathToUtf8(aroIso));
    testsupport::setEnv("FAKE_GAME_RUN_SECONDS", "0.5");
    testsupport::setEnv("FAKE_GAME_EXIT", "4");
    EXPECT_EQ(run({"--play"}), 4) << output;
    EXPECT_TRUE(has("ondrel packs: ")) << output;
    EXPECT_TRUE(has(" made, ")) << output;
    EXPECT_TRUE(has("playing Tesmire Ondrel; the game's output: ")) << output;
    EXPECT_FALSE(has("stop game asked")) << output;
}

TEST_F(Headless, PlayStartsTheGameAndStopsIt) {
    ASSERT_EQ(run({"--build", "--iso", launcher::pathToUtf8(tmoIso)}), 0) << output;
    // The disc chosen for the build is remembered in aro.ini.
    EXPECT_EQ(run({"--play", "--stop-after", "2"}), 0) << output;
    EXPECT_TRUE(has("playing Tesmire Ondrel; the game's output: ")) << output;
    EXPECT_TRUE(has("stop game asked after 2.")) << output;
    EXPECT_TRUE(has("s after the stop (exit code 0)\n")) << output;
    EXPECT_FALSE(has("killed")) << output;
    std::filesystem::path log = project / "build" / "tmo" / "run" / "launcher_game.log";
    EXPECT_TRUE(has(launcher::pathToUtf8(log))) << output;
    std::string game = readFile(log);
    EXPECT_NE(game.find("fake game: disc=" + launcher::pathToUtf8(tmoIso)), std::string::npos)
        << game;
    size_t slot = game.find("fake game: slot=");
    ASSERT_NE(slot, std::string::npos) << game;
    EXPECT_TRUE(game[slot + 16] == '\n' || game[slot + 16] == '\r') << "no save slot: " << game;

    // A --stop-after that is not a number stops at once.
    EXPECT_EQ(run({"--play", "--stop-after", "soon"}), 0) << output;
    EXPECT_TRUE(has("stop game asked after 0.0 s")) << output;

    // A game that ignores the close request is ended by the launcher 6 s later.
    testsupport::setEnv("FAKE_GAME_IGNORE_CLOSE", "1");
    EXPECT_EQ(run({"--play", "--stop-after", "1"}), 0) << output;
    EXPECT_TRUE(has("stop game asked after 1.")) << output; // the poll may be late under load
    EXPECT_TRUE(has(", killed by the launcher (exit code 1)")) << output;
}

} // namespace
} // namespace statetest
