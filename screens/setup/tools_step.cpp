// The Build tools step: the doctor's findings about the processor, compiler, libraries,
// Python and memory as a check list, the notices for what blocks the build, and the
// install, continue and re-check buttons.
#include "launcher/app.h"
#include "launcher/problems.h"
#include "platform/system.h"
#include "screens/page_helpers.h"
#include "screens/setup/setup.h"
#include "screens/state.h"
#include "screens/step_states.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>

namespace screens {

namespace {

// A failed or absent compiler result counts once the check has answered with a fresh report. A
// failure from the cached report does not, so neither the warning nor the install button appears
// until the new check has confirmed it.
bool needsInstall(const launcher::App& app) {
    return checkAnswered(app) && !app.current.report.get("compiler").get("ok").isTrue() &&
           !app.reportFromCache;
}

// ok: done; not ok: the failure kind with a fresh report, checking with the cached one.
StepState rowState(const launcher::App& app, const launcher::Json& ok, StepState failure) {
    // A cached success is shown as done at once; just a cached failure is held back as "checking",
    // because the running check may overturn it.
    if (ok.isTrue()) return StepDone;
    return app.reportFromCache ? StepChecking : failure;
}

void recheckButton(launcher::App& app, ui::Rect& row) {
    // Read once before the button, so that label and enabled state agree even if the click below
    // starts the doctor. Being disabled while it runs, the button cannot start a second run.
    const bool running = app.doctorRunning;
    if (footerButton(row, running ? "Checking..." : "Check again", ui::ButtonGhost, ui::iconRefresh,
                     !running, false))
        app.runDoctor();
}

void toolsFooter(launcher::App& app, ui::Rect& row) {
    const float s = ui::context.scale;
    // Without a fresh answer this branch is taken too, with Continue shown but disabled. Once
    // Continue is enabled the compiler is known to be ok: a fresh, answered report with a failed
    // compiler goes to the install branch.
    if (!needsInstall(app)) {
        const bool enabled = checkAnswered(app) && !cpuTooOld(app) && !app.reportFromCache;
        // The rail stores 0 to 3 here when a step is clicked; -1 is none of these, so the step
        // picked by hand is let go.
        if (footerButton(row, "Continue", ui::ButtonPrimary, ui::iconChevronRight, enabled, true))
            state.stepOverride = -1;
    } else {
        const char* label = installButtonLabel(app);
        if (footerButton(row, label, ui::ButtonPrimary, ui::iconDownload, noUnfinishedTask(app),
                         true))
            app.installBuildTools();
        const std::string code = app.current.report.get("compiler").get("code").str();
        // With these two codes the button updates or extends an existing Visual Studio, as its
        // label says, so the size of a full install would mislead.
        if (code != "old_clang" && code != "no_clang") {
            const float nw = std::min(row.w, 84 * s);
            ui::drawTextInRect(0, 13 * s, {row.x + row.w - nw, row.y, nw, row.h},
                               ui::colour(ui::role::muted), "about 6 GB", 2);
            // The note sits at the right end; shortening the row by its width leaves the next
            // button just the space to the left of it.
            row.w -= nw;
        }
    }
    recheckButton(app, row);
}

} // namespace

// Any code other than the two known ones, an empty one included, falls through to the full
// install. The texts are literals, so the returned pointer stays valid.
const char* installButtonLabel(const launcher::App& app) {
    const std::string code = app.current.report.get("compiler").get("code").str();
    if (code == "old_clang") return "Update Visual Studio";
    if (code == "no_clang") return "Add the Clang tools";
    return "Install build tools";
}

// Called for two passes with the same App. The footer pass draws the buttons alone and returns 0,
// which is no height; the body pass leaves the footer untouched and returns the y below the last
// thing it drew.
float stepBuildTools(launcher::App& app, ui::Rect body, ui::Rect& footer, bool footerPass) {
    if (footerPass) {
        toolsFooter(app, footer);
        return 0;
    }
    const float s = ui::context.scale;
    const float x = body.x, w = body.w;
    // This refers to the App's own report and is not a copy, so the report must not be replaced
    // while the page is being drawn.
    const launcher::Json& report = app.current.report;
    const launcher::Json& cpu = report.get("cpu");
    const launcher::Json& compiler = report.get("compiler");
    const launcher::Json& downloads = report.get("downloads");
    const launcher::Json& python = report.get("python");
    const launcher::Json& memory = report.get("memory");

    // Anything but "msvc", including a report that has not arrived yet, gives the llvm-mingw text,
    // because the heading is drawn before the report is known to be there.
    const char* description =
        compiler.get("toolchain").str() == "msvc"
            ? "The game is compiled on your PC with Microsoft's free C++ tools and clang. "
              "Nothing of the game is downloaded - only the compiler."
            : "The game is compiled on your PC with clang (llvm-mingw), which the first build "
              "downloads by itself. Nothing of the game is downloaded - only the compiler.";
    float y =
        pageTitle(body, "STEP 3 OF 4", ui::colour(ui::role::accent), "Build tools", description);
    if (!app.reportReady) return checkingLine(x, w, y);
    // The doctor has ended without a usable report: offer another check and stop here. While it is
    // still running the page goes on, and the rows cope with the absent parts.
    if (!app.doctorRunning && !report.isObject()) {
        checkAgainNotice(app, body, y);
        return y;
    }

    //- What blocks the build
    if (!app.reportFromCache && cpuTooOld(app)) {
        // The title and hint come from the launcher's own list of problems, the middle sentence
        // from the report, which knows this PC's processor.
        const launcher::Problem& p = launcher::findProblem("cpu_unsupported");
        notice(x, w, y, ui::colour(ui::role::danger), p.title,
               joinSentences(cpu.get("message").str(), p.hint));
    }
    if (needsInstall(app)) {
        const launcher::Problem& p = launcher::findProblem(compiler.get("code").str());
        notice(x, w, y, ui::colour(ui::role::warning), p.title,
               joinSentences(compiler.get("message").str(),
                             "The launcher can run Microsoft's installer with the right options "
                             "ticked; Windows asks for permission first, and the installer shows "
                             "its own progress."));
    }

    //- The check list
    if (cpu.isObject())
        factRow(x, w, y, "#cpu", rowState(app, cpu.get("ok"), StepBlocked), "Processor",
                cpu.get("message").str());
    // A finished task can still be held in app.task, so being non-null is not enough. While the
    // installer works the compiler row shows as running; the report on hand would still call it
    // blocked.
    const bool installing = app.task && !app.task->finished && app.task->kind == "tools";
    const bool compilerOk = compiler.get("ok").isTrue();
    factRow(x, w, y, "#compiler",
            installing ? StepRunning : rowState(app, compiler.get("ok"), StepBlocked), "Compiler",
            compilerOk ? compiler.get("message").str() : std::string("Missing"));
    // Bundled libraries get a fixed text; otherwise the doctor's own message says what was or was
    // not found.
    factRow(x, w, y, "#libraries", rowState(app, downloads.get("ok"), StepBlocked), "Libraries",
            downloads.get("bundled").isTrue() ? std::string("Bundled with this release")
                                              : downloads.get("message").str());
    const std::string pythonValue =
        python.get("version").str() +
        (python.get("bundled").isTrue() ? std::string("  (bundled)") : "  (" + app.pythonExe + ")");
    // This row has no failure state: it tells which Python is used, by version and either
    // "(bundled)" or the path of the interpreter.
    factRow(x, w, y, "#python", StepDone, "Python", pythonValue);
    // Failing here asks for attention and does not block: Continue in toolsFooter does not look at
    // the memory result.
    factRow(x, w, y, "#memory", rowState(app, memory.get("ok"), StepAttention), "Memory",
            memory.get("message").str());
    y += 12 * s;

    // Offered on a fresh failure of the libraries row. With the cached report that row still says
    // "checking", and a button to fix it would come too early.
    if (!downloads.get("ok").isTrue() && !app.reportFromCache) {
        const float bw = ui::buttonWidth("Get Git", true);
        if (ui::button("Get Git", {x, y, bw, 38 * s}, ui::ButtonSecondary, ui::iconOpenOutside)) {
            std::string error;
            if (!platform::openUrl("https://git-scm.com/download/win", error))
                toast(error, ui::colour(ui::role::danger));
        }
        // 38 for the button and 12 of space below it.
        y += 50 * s;
    }
    return y;
}

} // namespace screens
