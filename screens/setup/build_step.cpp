// The Build step: whether the game is built and current, why it needs an update, the build
// type, and the Build and re-check buttons.
#include "launcher/app.h"
#include "screens/formatting.h"
#include "screens/page_helpers.h"
#include "screens/setup/setup.h"
#include "screens/state.h"
#include "ui/buttons.h"
#include "ui/cards.h"
#include "ui/context.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace screens {

namespace {

struct BuildType {
    const char* value;
    const char* label;
    const char* description;
};

constexpr BuildType buildTypes[3] = {
    {"lto", "Standard", "Optimised (ThinLTO). What most players want."},
    {"none", "Quick to build", "Builds faster; the game runs a little slower."},
    {"pgo", "Fastest game",
     "Adds about 30 minutes: the game is played once, hidden, to tune the build."},
};

bool built(const launcher::App& app) {
    return app.current.report.get("build").get("built").isTrue();
}
bool current(const launcher::App& app) {
    return app.current.report.get("build").get("current").isTrue();
}

float paragraph(float x, float w, float y, uint32_t c, std::string_view text) {
    const float s = ui::context.scale;
    return y + ui::drawParagraph(0, 14.5f * s, x, y, std::min(640 * s, w), c, text, 1.45f) + 6 * s;
}

void buildFooter(launcher::App& app, ui::Rect& row) {
    if (footerButton(row, buildButtonLabel(app), ui::ButtonPrimary, ui::iconWrench,
                     buildButtonEnabled(app), true))
        app.build();
    const bool running = app.doctorRunning;
    if (footerButton(row, running ? "Checking..." : "Check again", ui::ButtonGhost, ui::iconRefresh,
                     !running, false))
        app.runDoctor();
}

} // namespace

const char* buildButtonLabel(const launcher::App& app) {
    if (current(app)) return "Build again";
    return built(app) ? "Update the build" : "Build the game";
}

bool buildButtonEnabled(const launcher::App& app) {
    return noUnfinishedTask(app) && app.current.discCheck.ok && app.reportReady &&
           !app.reportFromCache && (app.current.report.isObject() || app.doctorRunning);
}

int32_t buildTypeIndex(const launcher::App& app) {
    std::string value = app.opt;
    if (value.empty()) {
        const std::string existing = app.current.report.get("build").get("info").get("opt").str();
        value = existing.rfind("none", 0) == 0  ? "none"
                : existing.rfind("pgo", 0) == 0 ? "pgo"
                                                : "lto";
    }
    if (value.size() == 3) return value == "pgo" && app.gameId == "aro" ? 2 : 0;
    if (value.size() == 4) return value == "none" ? 1 : 0;
    return 0;
}

float stepBuild(launcher::App& app, ui::Rect body, ui::Rect& footer, bool footerPass) {
    if (footerPass) {
        buildFooter(app, footer);
        return 0;
    }
    const float s = ui::context.scale;
    const float x = body.x, w = body.w;
    float y = pageTitle(body, "STEP 4 OF 4", ui::colour(ui::role::accent), "Build the game",
                        "Zuzozizodi from your disc and compiled into " + app.gameExeName() +
                            ", on this PC.");
    if (!app.reportReady) return checkingLine(x, w, y);
    if (!app.doctorRunning && !app.current.report.isObject()) {
        checkAgainNotice(app, body, y);
        return y;
    }

    //- Status pill and what it means
    const bool isCurrent = current(app), isBuilt = built(app);
    const char* pillText = isCurrent ? "UP TO DATE" : isBuilt ? "NEEDS AN UPDATE" : "NOT BUILT YET";
    const int32_t pillRole = isCurrent ? ui::role::success
                             : isBuilt ? ui::role::warning
                                       : ui::role::textSecondary;
    ui::pill({x, y, ui::pillWidth(pillText), 22 * s}, pillText, ui::colour(pillRole));
    y += 34 * s;
    const uint32_t text = ui::colour(ui::role::text);
    if (isCurrent) {
        y = paragraph(x, w, y, text,
                      "Built from this version (" + buildInfoLine(app) + "). Press Play.");
    } else if (isBuilt) {
        const launcher::Json reasons =
            app.current.report.get("build").get("reasons").elementsOf(launcher::Json::String);
        for (size_t i = 0; i < reasons.size(); ++i)
            y = paragraph(x, w, y, ui::colour(ui::role::textSecondary),
                          "\xE2\x80\xA2  " + reasons.at(i).str());
        y = paragraph(x, w, y, text,
                      "Updating takes minutes: only what changed is compiled again.");
    } else {
        y = paragraph(x, w, y, text,
                      "The first build takes 10 to 60 minutes depending on the PC, once. The PC "
                      "stays usable meanwhile, and if it stops, building again continues where "
                      "it stopped.");
    }

    //- Build type
    y += 14 * s;
    ui::drawTextInRect(1, 15.5f * s, {x, y, w, 24 * s}, text, "Build type", 0);
    y += 28 * s;
    int32_t selected = buildTypeIndex(app);
    const bool three = app.gameId == "aro";
    std::vector<std::string> labels;
    for (int32_t i = 0; i < (three ? 3 : 2); ++i) labels.push_back(buildTypes[i].label);
    const ui::Rect control{x, y, std::min((three ? 460 : 310) * s, w), 40 * s};
    if (ui::segmented(three ? "#opt" : "#opt2", control, labels, selected, noUnfinishedTask(app))) {
        app.opt = buildTypes[std::clamp(selected, 0, 2)].value;
        app.saveSettings();
    }
    y += 50 * s;
    const uint32_t muted = ui::colour(ui::role::muted);
    y = paragraph(x, w, y, muted, buildTypes[std::clamp(selected, 0, 2)].description);
    y += 10 * s;
    return paragraph(x, w, y, muted,
                     "The game's own settings - graphics, widescreen, controls, sound - are in "
                     "the game: press F2 while playing.");
}

} // namespace screens
