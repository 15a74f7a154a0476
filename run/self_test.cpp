// Index: checks and waits; the steps.
#include "run/self_test.h"

#include "base/paths.h"
#include "gamedata/disc_identify.h"
#include "launcher/app.h"
#include "platform/renderer.h"
#include "platform/system.h"
#include "ui/fonts.h"

#include <cstdio>
#include <filesystem>

namespace launcher {

namespace {

// This bounds the passes, not the time: 6000 sleeps of 0.01 s make 60 s, and the time spent in
// tick comes on top.
constexpr int32_t maxWaitPasses = 6000;
constexpr double passSeconds = 0.01;

//- Checks and waits

bool reportArrived(const App& app) {
    // A report from the cache does not count, since the test is meant to show that the doctor
    // itself ran to its end.
    return !app.doctorRunning && app.reportReady && !app.reportFromCache;
}

// Ticks on a clock of its own (pass × 0.01 s) until a fresh report is in, at most ~60 s.
void waitForReport(App& app) {
    // Running out of passes is not reported here. The caller's next checks read whatever report
    // the app holds and fail on that. The clock starts again at 0 for each wait.
    for (int32_t pass = 0; pass < maxWaitPasses; ++pass) {
        if (reportArrived(app)) return;
        app.tick(pass * passSeconds);
        platform::sleepSeconds(passSeconds);
    }
}

void waitForOtherDoctor(App& app) {
    // Returns at once when the other doctor is not running, so the caller has to check the
    // report's game id to know that a result came in.
    for (int32_t pass = 0; pass < maxWaitPasses && app.otherDoctorRunning; ++pass) {
        app.tick(pass * passSeconds);
        platform::sleepSeconds(passSeconds);
    }
}

std::string text(const Json& value, const char* key) {
    return value.get(key).str();
}

std::string reportGameId(const Json& report) {
    return report.get("game").get("id").str();
}

// A step's text on one line: a multi-line message (a doctor's traceback) has its lines joined
// with " / ", each without its surrounding spaces, empty ones left out. A one-line text stays
// as it is.
std::string oneLine(const std::string& text) {
    if (text.find_first_of("\r\n") == std::string::npos) return text;
    std::string joined;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const size_t first = text.find_first_not_of(" \t", start);
        // For an empty or blank line, first is at or past end, or npos, and the line is dropped.
        // The gap between \r and \n counts as such a line, so "one\r\n  two " becomes "one / two"
        // with no empty part between.
        if (first < end) {
            const size_t last = text.find_last_not_of(" \t", end - 1);
            if (!joined.empty()) joined += " / ";
            joined.append(text, first, last - first + 1);
        }
        start = end + 1;
    }
    return joined;
}

// Combined mode keeps an ordinary id in gameId, so gameId alone cannot tell it from the single
// game. The result can be passed back to switchGame.
std::string currentKey(const App& app) {
    return app.combinedMode ? "ondrel" : app.gameId;
}

void rendererStep(int32_t& failures) {
    std::string error;
    // The fonts are tried only once the renderer is up, and both write to the same error text, so
    // the message belongs to whichever failed.
    bool ok = platform::initRenderer(nullptr, 64, 64, error) && ui::initFonts(error);
    // Only the first character is looked at, so "1" and "10" both allow the skip. A skipped
    // renderer prints its reason but leaves failures alone; without the variable the same error
    // counts as a failure.
    if (!ok && platform::environmentVariable("ARO_SELFTEST_NO_GPU").rfind('1', 0) == 0) {
        std::printf("[skip] renderer: %s (ARO_SELFTEST_NO_GPU)\n", oneLine(error).c_str());
    } else if (ok) {
        const platform::RendererInfo& info = platform::rendererInfo;
        selfTestCheck(failures, true,
                      "renderer: " + info.backend + " (" + info.adapter + "), " +
                          ui::textBackendName());
    } else {
        selfTestCheck(failures, false, "renderer: " + error);
    }
    // Reached after a failed start as well, with the fonts closed before the renderer, as in the
    // window run's shutdown.
    ui::shutdownFonts();
    platform::shutdownRenderer();
}

} // namespace

void selfTestCheck(int32_t& failures, bool ok, const std::string& label) {
    std::printf("[%s] %s\n", ok ? "ok" : "FAIL", oneLine(label).c_str());
    // Flushed line by line, so the finished checks can be read even if a later step hangs or
    // crashes.
    std::fflush(stdout);
    if (!ok) ++failures;
}

//- The steps

int runSelfTest(App& app, bool hasIso) {
    int32_t failures = 0;
    selfTestCheck(failures, isRegularFile(app.gameFolder / "tools" / "build.py"),
                  "repository: " + pathToUtf8(app.gameFolder));
    selfTestCheck(failures, !app.pythonCommand.empty(), "python: " + app.pythonExe);
    if (app.scriptsMissing.empty())
        selfTestCheck(failures, true, "scripts: all in tools");
    else
        selfTestCheck(failures, false, app.scriptsMissing);

    waitForReport(app);
    selfTestCheck(failures, app.current.report.isObject(),
                  "doctor.py --json" +
                      (app.current.checkError.empty() ? "" : ": " + app.current.checkError));
    std::string next = text(app.current.report, "next");
    selfTestCheck(failures, !next.empty(), "doctor's next step: " + next);
    if (hasIso)
        selfTestCheck(failures, app.current.discCheck.ok,
                      "disc: " + app.current.discCheck.message + " (" + app.gameTitle() + ")");

    // The test's own game switches leave launcher.ini as it was.
    app.noSave = true;
    selfTestCheck(failures, reportGameId(app.current.report) == app.gameId,
                  std::string("doctor's game: ") + app.gameTitle() + ", " +
                      pathToUtf8(app.gameBuildDir()));

    const std::string startId = app.gameId;
    // Any start id other than "aro" switches to "aro", so the two ids always differ.
    const std::string otherId = startId == "aro" ? "tmo" : "aro";
    selfTestCheck(failures, app.switchGame(otherId),
                  std::string("switch to ") + gameTitle(otherId));
    waitForReport(app);
    std::string otherNext = text(app.current.report, "next");
    // Comparing the id tells the new game's report from one left over from the first game, which a
    // wait that timed out could leave in place.
    selfTestCheck(failures, reportGameId(app.current.report) == otherId && !otherNext.empty(),
                  "doctor.py --game " + otherId + ": next " + otherNext + ", " +
                      pathToUtf8(app.gameBuildDir()));

    app.switchGame(startId);
    // Read after the switch back and before combined mode, so the last switch has a key to return
    // to and compare with.
    const std::string returnKey = currentKey(app);
    bool combined = app.switchGame("ondrel");
    // Combined mode runs on top of "tmo", so the report for "aro" arrives in otherReport and has a
    // wait of its own.
    selfTestCheck(failures, combined && app.combinedMode && app.gameId == "tmo",
                  "switch to Kavro Ondrel (Tesmire underneath)");
    waitForOtherDoctor(app);
    selfTestCheck(failures, reportGameId(app.otherReport) == "aro",
                  "Kavro Ondrel: doctor.py --game aro: next " + text(app.otherReport, "next"));
    app.switchGame(returnKey);
    selfTestCheck(failures, currentKey(app) == returnKey, "back to " + returnKey);

    DiscCheck missing = identifyDisc(app.gameFolder / "no-such-disc.iso");
    selfTestCheck(failures, !missing.ok && missing.code == "not_found",
                  "disc check refuses a missing file");
    // Uses a file that exists, so the refusal must come from its content; the code, not just a
    // false ok, separates this case from the missing file above.
    DiscCheck textFile = identifyDisc(app.gameFolder / "README.md");
    selfTestCheck(failures, !textFile.ok && textFile.code == "not_iso",
                  "disc check refuses a text file: " + textFile.message);

    rendererStep(failures);
    std::puts(failures == 0 ? "self-test ok" : "self-test FAILED");
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}

} // namespace launcher
