// The set-up steps' states and texts from the doctor report, and the shared formatters.
#include "tests/screens/screens_fixture.h"

#include "screens/formatting.h"
#include "screens/step_states.h"

#include <cmath>

namespace screenstest {
namespace {

using launcher::Json;

// Puts made-up doctor reports, tasks and disc checks into the App and compares the state number
// and status text of each set-up step, then checks the formatters for sizes, durations and the
// last build's line. A row of this table sets every App field it varies, so no row leans on the
// one before. State and text are compared separately because they can disagree: a good step from a
// cached report keeps state 1 while its text says "Checking".
struct ReportCase {
    const char* what;
    bool ready;
    bool fromCache;
    bool doctorRunning;
    const char* report;
    const char* task; // kind of a running task, or ""
    // Expected states of steps 0, 2 and 3. Step 1, the disc, has its own test because the report
    // has no part in it.
    int32_t folder, tools, game;
    const char* folderText;
    const char* toolsText;
    const char* gameText;
};

// A cached report keeps a state of 1 and turns the others into 0 until a fresh one arrives. This
// holds even for tools being installed: 5 on a fresh report, 0 on a cached one, though the text
// says "Installing" in both. A running build needs no report at all to show 5.
TEST_F(Screens, StepStatesAndTextsFromTheReport) {
    // 12884901888 bytes are exactly 12 times 1073741824, hence "12 GB free". There is no "cpu"
    // object here, and that counts as a good processor; an object without "ok" does not.
    const char* allGood = R"({"folder": {"free_bytes": 12884901888}, "compiler": {"ok": true},
        "downloads": {"ok": true}, "memory": {"ok": true}, "build": {"current": true}})";
    // A missing field counts as not fulfilled: no "free_bytes" reads as 0.0 GB, while a negative
    // number is unknown. Warnings replace the free space in the folder's text. For the tools, a
    // missing compiler is state 3, or 2 when the build is current anyway; with a compiler, missing
    // downloads mean "Git missing", and missing memory only lowers "Ready" to state 2. For the
    // game, "current" wins over "built", and "built" alone means an update is needed.
    const ReportCase cases[] = {
        {"no report yet", false, false, true, "null", "", 0, 0, 0, "Checking", "Checking",
         "Checking"},
        {"a build running before any report", false, false, true, "null", "build", 0, 0, 5,
         "Checking", "Checking", "Building"},
        {"unreadable", true, false, false, "[]", "", 2, 2, 2, "Couldn't check", "Couldn't check",
         "Couldn't check"},
        {"all good", true, false, false, allGood, "", 1, 1, 1, "12 GB free", "Ready",
         "Built, up to date"},
        {"all good, cached", true, true, false, allGood, "", 1, 1, 1, "Checking", "Checking",
         "Checking"},
        {"warnings", true, false, false,
         R"({"folder": {"warnings": [{"message": "a"}, {"message": "b"}]}})", "", 2, 3, 3,
         "2 things to look at", "Needs installing", "Not built yet"},
        {"one warning, cached", true, true, false,
         R"({"folder": {"warnings": [{"message": "a"}]}})", "", 0, 0, 0, "Checking", "Checking",
         "Checking"},
        {"one warning", true, false, false, R"({"folder": {"warnings": [{"message": "a"}]}})", "",
         2, 3, 3, "1 thing to look at", "Needs installing", "Not built yet"},
        // Warnings of another shape are no warnings: neither counted nor shown.
        {"one warning among others", true, false, false,
         R"({"folder": {"warnings": ["a", 1, {"message": 2}, {"message": "b"}, null],
             "free_bytes": 1e300}})",
         "", 2, 3, 3, "1 thing to look at", "Needs installing", "Not built yet"},
        {"no warning of the shape", true, false, false,
         R"({"folder": {"warnings": ["a", 1, {}], "free_bytes": -5}})", "", 1, 3, 3,
         "Free space unknown", "Needs installing", "Not built yet"},
        {"no compiler but current", true, false, false,
         R"({"build": {"current": true, "built": true}})", "", 1, 2, 1, "0.0 GB free",
         "Needs installing", "Built, up to date"},
        {"git missing", true, false, false,
         R"({"compiler": {"ok": true}, "build": {"built": true}})", "", 1, 3, 2, "0.0 GB free",
         "Git missing", "Needs an update"},
        {"little memory", true, false, false,
         R"({"compiler": {"ok": true}, "downloads": {"ok": true}})", "", 1, 2, 3, "0.0 GB free",
         "Ready", "Not built yet"},
        {"cpu object without ok", true, false, false, R"({"cpu": {}})", "", 1, 4, 3, "0.0 GB free",
         "Processor too old", "Not built yet"},
        {"tools installing", true, false, false, R"({"cpu": {"ok": true}})", "tools", 1, 5, 3,
         "0.0 GB free", "Installing", "Not built yet"},
        {"tools installing, cached", true, true, false, "{}", "tools", 1, 0, 0, "Checking",
         "Installing", "Checking"},
    };
    for (const ReportCase& c : cases) {
        app.reportReady = c.ready;
        app.reportFromCache = c.fromCache;
        app.doctorRunning = c.doctorRunning;
        app.report = Json::parse(c.report);
        // Drops the previous row's task, so an empty kind really means that no task is there.
        app.task.reset();
        if (*c.task) giveTask(c.task);
        EXPECT_EQ(screens::stepState(app, 0), c.folder) << c.what;
        EXPECT_EQ(screens::stepState(app, 2), c.tools) << c.what;
        EXPECT_EQ(screens::stepState(app, 3), c.game) << c.what;
        // A step number past the end answers like the last step, the game.
        EXPECT_EQ(screens::stepState(app, 9), c.game) << c.what;
        EXPECT_EQ(screens::stepStatusText(app, 0), c.folderText) << c.what;
        EXPECT_EQ(screens::stepStatusText(app, 2), c.toolsText) << c.what;
        EXPECT_EQ(screens::stepStatusText(app, 3), c.gameText) << c.what;
    }
}

TEST_F(Screens, DiscStepDependsOnlyOnTheDisc) {
    struct Case {
        bool set, ok;
        const char* code;
        int32_t state;
        const char* text;
    };
    const Case cases[] = {
        {false, false, "", 3, "Not chosen yet"},
        {true, true, "ok", 1, "USA, verified"},
        {true, false, "not_iso", 4, "Not an .iso"},
        {true, false, "not_found", 4, "File not found"},
        {true, false, "other_release", 4, "Not the supported disc"},
    };
    for (const Case& c : cases) {
        // The result of the check is written straight into the App, so no disc image has to exist.
        // While no disc is set, the state is 3 although "ok" is false, not the 4 of a rejected
        // disc.
        app.discSet = c.set;
        app.discCheck.ok = c.ok;
        app.discCheck.code = c.code;
        EXPECT_EQ(screens::stepState(app, 1), c.state) << c.code;
        EXPECT_EQ(screens::stepStatusText(app, 1), c.text) << c.code;
    }
}

TEST(StepFormat, SizesDurationsAndTitles) {
    const double g = 1073741824.0;
    // The number of decimals follows the unrounded value: exactly 10 gets none, while 9.96 is
    // still below 10, keeps one and rounds up to "10.0 GB".
    EXPECT_EQ(screens::formatGigabytes(10 * g), "10 GB");
    EXPECT_EQ(screens::formatGigabytes(9.96 * g), "10.0 GB");
    EXPECT_EQ(screens::formatGigabytes(1.5 * g), "1.5 GB");
    EXPECT_EQ(screens::formatGigabytes(123.4 * g), "123 GB");
    // 1e47 is finite but refused as well, so being a valid positive number is not enough.
    for (double never : {-1.0, double(NAN), double(INFINITY), 1e47})
        EXPECT_EQ(screens::formatGigabytes(never), "an unknown amount") << never;
    // 3725 seconds are 1 hour and 125 seconds; the minutes are padded to two digits and the 5
    // seconds left over are dropped.
    EXPECT_EQ(screens::formatDuration(3725), "1h 02m");
    EXPECT_EQ(screens::formatDuration(75), "1m 15s");
    EXPECT_EQ(screens::formatDuration(59.9), "59s");
    EXPECT_EQ(screens::formatDuration(-5), "0s");
    // The value is held at 2147483647 seconds, the largest 32-bit integer: 596523 hours take
    // 2147482800 of them, and the remaining 847 give 14 minutes.
    EXPECT_EQ(screens::formatDuration(1e300), "596523h 14m") << "huge values do not overflow";
    // Numbers outside the range are clamped, below to the first title and above to the last.
    EXPECT_STREQ(screens::stepTitle(-1), "Folder");
    EXPECT_STREQ(screens::stepTitle(2), "Build tools");
    EXPECT_STREQ(screens::stepTitle(7), "Game");
}

TEST_F(Screens, BuildInfoLine) {
    // A fixed present keeps the ages exact, whatever the machine's clock says.
    const double now = 2'000'000'000;
    const std::string dot = "  \xC2\xB7  ";
    struct Case {
        const char* opt;
        double age; // seconds; negative for no time
        const char* cpu;
        std::string line;
    };
    // Ages are cut, not rounded: 5400 seconds are 1 hour, and 119 still read as "just now" where
    // 120 become 2 minutes. The option is matched by a part of its text in either case, so
    // "ThinLTO - whole program" is "Standard"; an unknown one is shown up to its " - ". The
    // processor brings its separator along even with nothing before it.
    const Case cases[] = {
        {"lto", 3.5 * 3600, "Ryzen", "Built 3 hours ago" + dot + "Standard" + dot + "Ryzen"},
        {"ThinLTO - whole program", 119, "", "Built just now" + dot + "Standard"},
        {"Custom - flags", 120, "", "Built 2 minutes ago" + dot + "Custom"},
        {"pgo", -1, "", "Fastest"},
        {"none", 5400, "", "Built 1 hour ago" + dot + "Quick build"},
        {"ThinPGO", 7200, "", "Built 2 hours ago" + dot + "Fastest"},
        {"", 86400 + 3600, "", "Built yesterday"},
        {"", 2 * 86400, "", "Built 2 days ago"},
        {"", -1, "Ryzen", dot + "Ryzen"},
        {"", -100, "", "Built just now"},
    };
    // Times no build was made at: no age, and no cast out of range.
    for (const char* time : {"1e300", "-1e300", "1e16", "5e-324"}) {
        // The number is pasted in as text, so values far beyond a 64-bit integer reach the code as
        // they are.
        app.report = Json::parse(std::string(R"({"build": {"info": {"opt": "lto", "time": )") +
                                 time + "}}}");
        const std::string line = screens::buildInfoLine(app, now);
        // Either answer will do, the age left out or some age given; what counts is that the rest
        // of the line still comes out.
        EXPECT_TRUE(line == "Standard" || line.rfind("Built ", 0) == 0) << time << ": " << line;
    }
    for (const Case& c : cases) {
        std::string json = std::string(R"({"build": {"info": {"opt": ")") + c.opt +
                           R"(", "cpu": ")" + c.cpu + R"(")";
        // Only -1 leaves the time out. An age of -100 puts the build 100 seconds after the
        // present, which reads as "just now".
        if (c.age != -1) json += ", \"time\": " + std::to_string(int64_t(now - c.age));
        json += "}}}";
        app.report = Json::parse(json);
        EXPECT_EQ(screens::buildInfoLine(app, now), c.line) << json;
    }
}

TEST_F(Screens, PlayIsNextOnlyOnAFreshReport) {
    // Every condition for Play is met first, then one is broken at a time. The cache flag is
    // cleared again before the game runs, so each refusal has a single cause.
    verifiedDisc();
    app.reportReady = true;
    app.report = Json::parse(R"({"next": "play"})");
    EXPECT_TRUE(screens::playIsNext(app));
    app.reportFromCache = true;
    EXPECT_FALSE(screens::playIsNext(app));
    app.reportFromCache = false;
    app.gameRunning = true;
    EXPECT_FALSE(screens::playIsNext(app));
}

} // namespace
} // namespace screenstest
