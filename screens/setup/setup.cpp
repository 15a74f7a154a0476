// The set-up page: which step is shown (rules, override, hold on a done step), the page
// layout, the card with its slide between steps, the step frame, the first step's body and
// the pieces the step bodies share.
//
// Index: step choice | page | step frame | first step | shared pieces
#include "screens/setup/setup.h"

#include "launcher/app.h"
#include "screens/page_helpers.h"
#include "screens/setup/build_folder_panel.h"
#include "screens/state.h"
#include "screens/step_states.h"
#include "ui/buttons.h"
#include "ui/cards.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/scroll.h"
#include "ui/text.h"

#include <algorithm>
#include <cmath>

namespace screens {

uint64_t setupLastFrame = 0;
int32_t stepSlideDirection = 1;

namespace {

constexpr double stepHoldSeconds = 0.9;
constexpr double slideSeconds = 0.42;

using StepBody = float (*)(launcher::App&, ui::Rect, ui::Rect&, bool);
constexpr StepBody stepBodies[4] = {stepWhereBuilt, stepDisc, stepBuildTools, stepBuild};

} // namespace

//~ Step choice

bool checkAnswered(const launcher::App& app) {
    return app.reportReady && (app.doctorRunning || app.current.report.isObject());
}

bool noUnfinishedTask(const launcher::App& app) {
    return !app.task || app.task->finished;
}

int32_t decidedStep(const launcher::App& app) {
    if (state.stepOverride >= 0) return state.stepOverride;
    const bool fresh = app.reportReady && !app.reportFromCache;
    if (fresh && folderStepState(app) == StepAttention && !state.buildFolderConfirmed &&
        !app.current.report.get("build").get("built").isTrue())
        return 0;
    if (!app.current.discCheck.ok) return 1;
    const StepState tools = toolsStepState(app);
    return tools == StepDone || tools == StepAttention ? 3 : 2;
}

int32_t railFillTarget(const launcher::App& app) {
    int32_t leading = 0;
    while (leading < 4 && stepState(app, leading) == StepDone) ++leading;
    return std::max(0, leading - 1);
}

bool closeButtonShown(const launcher::App& app) {
    if (!state.setupMode || !app.current.discCheck.ok) return false;
    if (!app.reportReady || (!app.doctorRunning && !app.current.report.isObject())) return true;
    const std::string next = app.nextStep();
    const bool sendsBack =
        next == "tools" || cpuTooOld(app) ||
        (next == "build" && !app.current.report.get("build").get("built").isTrue());
    return !sendsBack;
}

namespace {

// The step in the card this frame: the decided one, held for a moment on a step that has
// just become done, taken at once after a frame without the page.
void chooseShownStep(const launcher::App& app) {
    const uint64_t f = ui::context.frame;
    const double t = ui::context.elapsed;
    int32_t step = std::clamp(decidedStep(app), 0, 3);
    // Not drawn in the previous frame (or never, or in an earlier run of the clock).
    if (setupLastFrame == 0 || setupLastFrame + 1 < f || setupLastFrame > f) {
        state.shownStep = step;
        state.previousShownStep = -1;
        state.stepDoneAt = -1;
    } else if (step != state.shownStep && state.stepOverride < 0 &&
               stepState(app, state.shownStep) == StepDone) {
        if (state.stepDoneAt < 0) state.stepDoneAt = t;
        if (t - state.stepDoneAt < stepHoldSeconds) {
            step = state.shownStep;
            ui::requestFrame();
        }
    }
    if (step != state.shownStep) {
        stepSlideDirection = step > state.shownStep ? 1 : -1;
        state.previousShownStep = state.shownStep;
        state.shownStep = step;
        state.stepChangedAt = t;
        state.stepDoneAt = -1;
        state.drivesOpen = false;
    }
    setupLastFrame = f;
}

} // namespace

//~ Page

void setupPage(ui::Rect area) {
    if (!state.app) return;
    launcher::App& app = *state.app;
    const float s = ui::context.scale;
    chooseShownStep(app);

    //- Layout: a centred column, the rail band, a gap and the card
    const float contentW = std::max(0.0f, area.w - 80 * s);
    const float colW = std::min(800 * s, contentW);
    const float colX = area.x + 40 * s + (contentW - colW) / 2;
    float top = area.y, rest = area.h;
    const float topMargin = std::min(rest, 26 * s);
    top += topMargin, rest -= topMargin;
    rest -= std::min(rest, 28 * s);
    const float railH = std::min(rest, 64 * s);
    const float railY = top;
    top += railH, rest -= railH;
    const float gap = std::min(rest, 14 * s);
    top += gap, rest -= gap;
    const ui::Rect card{colX, top, colW, rest};

    const double entrance = state.page == PageSetup ? state.pageChangedAt : ui::context.elapsed;
    beginEntrance(entrance, 0, 10);
    drawRail(app, colX, colW, railY);
    endEntrance();

    beginEntrance(entrance, 2, 18);
    ui::card(card);
    draw::pushClip(card);
    float u = float((ui::context.elapsed - state.stepChangedAt) / slideSeconds);
    if (ui::context.motion <= 0) u = 1;
    const int32_t previous = state.previousShownStep;
    if (u >= 1 || previous < 0 || previous == state.shownStep) {
        setupStep(app, state.shownStep, card);
    } else {
        ui::requestFrame();
        const float c = std::max(0.0f, u);
        const float e = 1 - (1 - c) * (1 - c) * (1 - c);
        const float dir = float(stepSlideDirection);
        ui::beginDisabled();
        draw::pushOpacity(1 - std::min(1.0f, 2.2f * c));
        draw::pushOffset(-60 * s * dir * e, 0);
        setupStep(app, previous, card);
        draw::popOffset();
        draw::popOpacity();
        ui::endDisabled();
        draw::pushOpacity(std::clamp((c - 0.15f) / 0.6f, 0.0f, 1.0f));
        draw::pushOffset(60 * s * dir * (1 - e), 0);
        setupStep(app, state.shownStep, card);
        draw::popOffset();
        draw::popOpacity();
    }
    draw::popClip();
    endEntrance();
}

//~ Step frame

void setupStep(launcher::App& app, int32_t step, ui::Rect card) {
    const float s = ui::context.scale;
    step = std::clamp(step, 0, 3);
    const StepBody body = stepBodies[step];
    const float innerX = card.x + 36 * s;
    const float innerW = std::max(0.0f, card.w - 72 * s);
    float rest = card.h;
    const float topMargin = std::min(rest, 30 * s);
    rest -= topMargin;
    const float footerH = std::min(rest, 72 * s);
    rest -= footerH;
    const float bodyTop = card.y + topMargin;
    const float footerTop = bodyTop + rest;

    draw::fillRoundRect({card.x, footerTop, card.w, ui::pixelScale()},
                        ui::scaleAlpha(ui::colour(ui::role::ink), 0.05f), {});
    const float footerInWindow = footerTop + draw::list.offset.y;
    if (state.footerTop <= 0 || footerInWindow < state.footerTop) state.footerTop = footerInWindow;

    // Widgets of a step keep their own ids while two steps are drawn during a slide.
    ui::pushIndexId(step);
    const uint64_t scrollId = ui::getIdIndexed("#setup-scroll", step);
    ui::Rect footer{innerX, footerTop + 14 * s, innerW, std::max(0.0f, footerH - 28 * s)};
    ui::beginScroll(scrollId, {card.x, bodyTop, card.w, std::max(0.0f, rest - 6 * s)}, false);
    const float bottom = body(app, {innerX, bodyTop, innerW, rest}, footer, false);
    ui::endScroll(scrollId, bottom + 16 * s, true); // what lies below the fold is announced
    ui::popId();

    ui::statusGlyph(ui::getIdIndexed("#stepbadge", step), card.x + card.w - 40 * s, card.y + 40 * s,
                    15 * s, stepState(app, step), step + 1);

    ui::pushIndexId(step);
    body(app, {innerX, bodyTop, innerW, rest}, footer, true);
    ui::popId();

    if (closeButtonShown(app)) {
        const float bw = std::min(ui::buttonWidth("Close##setup"), footer.w);
        const ui::Rect r{footer.x + footer.w - bw, footer.y + (footer.h - 40 * s) / 2, bw, 40 * s};
        if (ui::button("Close##setup", r, ui::ButtonSecondary)) {
            state.setupMode = false;
            state.stepOverride = -1;
        }
    }
}

//~ First step

float stepWhereBuilt(launcher::App& app, ui::Rect body, ui::Rect& footer, bool footerPass) {
    if (footerPass) {
        if (footerButton(footer, "Looks good", ui::ButtonPrimary, ui::iconCheck, app.reportReady,
                         true)) {
            state.buildFolderConfirmed = true;
            state.stepOverride = -1;
        }
        return 0;
    }
    float y = pageTitle(body, "STEP 1 OF 4", ui::colour(ui::role::accent), "Where it's built",
                        "The game is compiled into a folder of its own. It can go on another "
                        "drive with more room; a short local folder works best.");
    buildFolderPanel(body, y);
    return y;
}

//~ Shared pieces

bool footerButton(ui::Rect& row, std::string_view label, int32_t style, uint32_t icon, bool enabled,
                  bool fromRight) {
    const float s = ui::context.scale;
    const float bw = std::min(ui::buttonWidth(label, icon != 0), row.w);
    ui::Rect r{row.x, row.y + (row.h - 40 * s) / 2, bw, 40 * s};
    if (fromRight) {
        r.x = row.x + row.w - bw;
        row.w -= bw;
        row.w -= std::min(row.w, 10 * s);
    } else {
        const float taken = bw + std::min(row.w - bw, 8 * s);
        row.x += taken;
        row.w -= taken;
    }
    bool activated = ui::button(label, r, ui::ButtonStyle(style), icon, enabled);
    if (style == ui::ButtonPrimary && enabled && ui::enterTakesDefault()) activated = true;
    return activated;
}

void factRow(float x, float width, float& y, std::string_view idLabel, StepState kind,
             std::string_view title, std::string_view value) {
    const float s = ui::context.scale;
    const float valueW = width - 190 * s;
    const float h = ui::measureParagraph(0, 14.5f * s, valueW, value, 1.4f);
    const float rowH = std::max(44 * s, h + 20 * s);
    ui::statusGlyph(ui::getId(idLabel), x + 14 * s, y + 22 * s, 11 * s, kind);
    ui::drawTextInRect(1, 14.5f * s, {x + 40 * s, y + 11 * s, 140 * s, 22 * s},
                       ui::colour(ui::role::text), title, 0);
    const bool bad = kind == StepTodo || kind == StepBlocked;
    ui::drawParagraph(0, 14.5f * s, x + 180 * s, y + 12 * s, valueW,
                      ui::colour(bad ? ui::role::danger : ui::role::textSecondary), value, 1.4f);
    y += rowH;
    const float px = ui::pixelScale();
    draw::fillRoundRect({x + 40 * s, y - px, width - 40 * s, px},
                        ui::scaleAlpha(ui::colour(ui::role::ink), 0.05f), {});
}

void notice(float x, float width, float& y, uint32_t tint, std::string_view title,
            std::string_view body) {
    const float s = ui::context.scale;
    const float tw = width - 56 * s;
    const float bodyH = ui::measureParagraph(0, 14.5f * s, tw, body, 1.45f);
    const float boxH = bodyH + 56 * s;
    const float r = 10 * s;
    draw::roundRect({x, y, width, boxH}, ui::withAlpha(tint, 0x14), ui::withAlpha(tint, 0x0D),
                    draw::radii(r), ui::withAlpha(tint, 0x40), ui::pixelScale(), 0);
    const uint32_t icon = tint == ui::colour(ui::role::danger) ? ui::iconCross : ui::iconWarning;
    ui::drawGlyphCentered(3, 15 * s, x + 24 * s, y + 28 * s, tint, icon);
    ui::drawTextInRect(1, 14.5f * s, {x + 44 * s, y + 16 * s, tw, 22 * s},
                       ui::colour(ui::role::text), title, 0);
    ui::drawParagraph(0, 14.5f * s, x + 44 * s, y + 40 * s, tw, ui::colour(ui::role::textSecondary),
                      body, 1.45f);
    y += boxH + 12 * s;
}

void checkAgainNotice(launcher::App& app, ui::Rect area, float& y) {
    const float s = ui::context.scale;
    notice(area.x, area.w, y, ui::colour(ui::role::danger), "Couldn't check",
           app.current.checkError);
    const float bw = ui::buttonWidth("Check again", true);
    const char* label = app.doctorRunning ? "Checking...##notice" : "Check again##notice";
    if (ui::button(label, {area.x, y, bw, 38 * s}, ui::ButtonSecondary, ui::iconRefresh,
                   !app.doctorRunning))
        app.runDoctor();
    y += 50 * s;
}

float checkingLine(float x, float w, float y) {
    const float s = ui::context.scale;
    const uint32_t c = ui::colour(ui::role::textSecondary);
    ui::spinner(x + 9 * s, y + 11 * s, 7 * s, c, 1.8f * s);
    ui::drawTextInRect(0, 14.5f * s, {x + 26 * s, y, w, 22 * s}, c, "Checking this PC...", 0);
    return y + 34 * s;
}

} // namespace screens
