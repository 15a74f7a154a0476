// The task progress page. Sizes are logical pixels times the UI scale s.
//
// Index: page state | header and running block | outcome cards | stages, bottom bar, log |
// the page
#include "screens/task_page.h"

#include "launcher/app.h"
#include "launcher/problems.h"
#include "platform/system.h"
#include "screens/formatting.h"
#include "screens/page_helpers.h"
#include "screens/state.h"
#include "screens/step_states.h"
#include "screens/task_view.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace screens {

//~ Page state

namespace {

// The failure card shows at most this many lines of the tool's message (the last one then ends
// in an ellipsis), so its buttons stay in the window; a longer message is in the log whole.
constexpr size_t cardMessageLines = 6;

// Kept from frame to frame, UI thread only. The task is known by its serial (with its address
// for made-up tasks, which have none), so a task started where the last one was allocated is
// still a new task.
struct TaskPageState {
    const launcher::Task* lastTask = nullptr; // compared, never read
    uint64_t lastSerial = 0;
    double finishSeenAt = -1; // ui::context.elapsed
    bool finishSeen = false;  // finishSeenAt holds a time (it may be negative early in a run)
    // Driven toward 1 while the log panel should be open and toward 0 otherwise. The page clamps
    // its position to 0..1 for the layout but hands logPanel the raw value.
    ui::Spring logSpring;
    std::vector<TaskPageButton> drawn; // this frame's buttons
};

TaskPageState pageState;

// A button of the page, noted for taskPageButtons.
bool pageButton(std::string_view label, ui::Rect rect, ui::ButtonStyle style, uint32_t icon,
                bool enabled = true) {
    // Noted before drawing, whether enabled or not, with the label exactly as passed, "##" suffix
    // included. On the failure card the noted rectangle leaves out the shake offset.
    pageState.drawn.push_back({std::string(label), rect});
    return ui::button(label, rect, style, icon, enabled);
}

// Must run each frame before the cards are drawn, because their entrance and the failure shake
// count from finishSeenAt. These times are on the ui::context.elapsed clock, while the task's own
// times are compared with ui::context.now.
void followTask(const launcher::Task& task) {
    const double now = ui::context.elapsed;
    if (&task != pageState.lastTask || task.serial != pageState.lastSerial) {
        pageState.lastTask = &task;
        pageState.lastSerial = task.serial;
        // A task that is already finished at first sight gets a time well past the half second of
        // the shake. Seen at elapsed 3 it becomes -7, which is why finishSeen, and not the sign of
        // the time, tells whether a finish was noted.
        pageState.finishSeenAt = task.finished ? now - 10 : -1;
        pageState.finishSeen = task.finished;
    }
    // Taken once per task, in the first frame that finds it finished after it was seen running;
    // later frames keep that time, so the animations do not start over.
    if (task.finished && !pageState.finishSeen) {
        pageState.finishSeenAt = now;
        pageState.finishSeen = true;
    }
}

// y is the cursor: each block draws at it and moves it down for the next one. logTop is the upper
// edge of the log panel, from which the stage list and the bottom bar measure upward. The other
// fields stay as the page set them.
struct Layout {
    float s = 1, cw = 0, left = 0, y = 0, logTop = 0;
};

//~ Header and running block

void header(const launcher::App& app, const launcher::Task& task, TaskOutcome outcome, Layout& l,
            double t0) {
    const TaskHeader h = taskHeader(app, task, outcome);
    beginEntrance(t0, 0, 14);
    const float bottom = pageTitle({l.left, l.y, l.cw, 0}, h.eyebrow, ui::colour(h.eyebrowRole),
                                   task.title, h.description);
    endEntrance();
    l.y = bottom - 6 * l.s;
}

// Has two forms: with a known total a rolling percentage stands beside the texts and the bar gets
// a fraction, otherwise the texts stand alone and the bar gets -1. Both leave l.y at the top of
// the bar, so the last step can move past it in the same way.
void runningBlock(const launcher::Task& task, double elapsed, Layout& l, double t0) {
    const float s = l.s;
    const std::string activity = taskActivity(task);
    const std::string timeLine = taskTimeLine(task, elapsed);
    const uint32_t barA = ui::colour(ui::role::accent), barB = ui::colour(ui::role::accentHover);
    beginEntrance(t0, 1, 14);
    // Also guards the divisions by task.total below.
    if (task.total > 0) {
        const float px = (ui::fontAvailable(5) ? 80 : 64) * s;
        const ui::PixelMetrics m = ui::fontMetrics(5, px);
        const float baseline = l.y + m.ascent;
        // Cut, not rounded: 199 of 200 is 99.5 and shows 99, so 100 appears only once progress
        // reaches the total. The conversion to double comes before the multiplication, so a large
        // count cannot overflow.
        const int32_t percent = int32_t(double(task.progress) * 100 / double(task.total));
        const float numberWidth = ui::rollingNumber(ui::getId("#pct"), 5, px, l.left - 2 * s,
                                                    baseline, ui::colour(ui::role::text), percent);
        // At s = 1 the sign starts 4 right of the number and needs 14 after it, so the texts move
        // beyond their usual 44 as soon as the sign is wider than 26.
        const float percentX = l.left + numberWidth + 4 * s;
        ui::drawText(5, px / 2, percentX, baseline, ui::colour(ui::role::textSecondary), "%");
        // The activity stands 44 s right of the number, or further when the "%" is wider than
        // the room that leaves.
        const float x1 = std::max(l.left + numberWidth + 44 * s,
                                  percentX + ui::measureText(5, px / 2, "%") + 14 * s);
        const float w1 = l.left + l.cw - x1;
        ui::drawTextInRect(1, 17 * s, {x1, baseline - 46 * s, w1, 26 * s},
                           ui::colour(ui::role::text), activity, 0);
        ui::drawTextInRect(0, 13 * s, {x1, baseline - 18 * s, w1, 20 * s},
                           ui::colour(ui::role::muted), timeLine, 0);
        l.y = baseline + m.descent + 14 * s;
        ui::progressBar(ui::getId("#bar"), {l.left, l.y, l.cw, 8 * s},
                        float(double(task.progress) / double(task.total)), barA, barB);
    } else {
        ui::drawTextInRect(1, 22 * s, {l.left, l.y, l.cw, 34 * s}, ui::colour(ui::role::text),
                           activity, 0);
        l.y += 42 * s;
        ui::drawTextInRect(0, 13 * s, {l.left, l.y, l.cw, 20 * s}, ui::colour(ui::role::muted),
                           timeLine, 0);
        l.y += 30 * s;
        ui::progressBar(ui::getId("#bar"), {l.left, l.y, l.cw, 8 * s}, -1, barA, barB);
    }
    endEntrance();
    // Asks for a frame at the next whole second, 13 when now is 12.3, so the elapsed time in the
    // time line keeps counting even if nothing else causes a redraw.
    ui::requestWakeAt(std::floor(ui::context.now) + 1);
    // The bar's own 8 s plus a gap of 28 s before the stage list.
    l.y += 36 * s;
}

//~ Outcome cards

// The failure card; true when a button dropped or replaced the task.
bool failureCard(launcher::App& app, const launcher::Task& task, Layout& l) {
    // Works in three passes: measure the paragraphs, draw the card and texts at that height, then
    // draw the buttons. The chosen action is only remembered during the button loop and runs at
    // the end, since it may destroy the task that the drawing reads.
    const float s = l.s;
    const launcher::Problem& problem = launcher::findProblem(task.error);
    const std::string advice = problem.hint;

    //- The shake of a failure that happened on screen.
    float shake = 0;
    const double t = ui::context.elapsed - pageState.finishSeenAt;
    if (ui::context.motion > 0 && t < 0.5) {
        // The factor 1 - 2t falls from 1 to 0 over the half second, so the swing shrinks from 7 s
        // to nothing and ends without a jump; at t = 0.25 it is at most 3.5 s to either side. New
        // frames are requested only while this lasts.
        shake = float(std::sin(46 * t) * (1 - 2 * t)) * 7 * s;
        ui::requestFrame();
    }

    //- The card sized to its paragraphs.
    const float tw = l.cw - 88 * s;
    // Size, width, line spacing and line limit must equal those of the drawParagraph calls below,
    // or the text no longer fits the card. The 8 s is the gap after a paragraph, and an empty one
    // takes neither height nor gap.
    const float messageHeight =
        task.message.empty()
            ? 0
            : ui::measureParagraph(0, 14.5f * s, tw, task.message, 1.45f, cardMessageLines) + 8 * s;
    const float adviceHeight =
        advice.empty() ? 0 : ui::measureParagraph(0, 15 * s, tw, advice, 1.45f) + 8 * s;
    // The 132 s are 58 above the text, 16 between text and buttons, and 58 from the top of the
    // buttons to the card's lower edge. At s = 1, a message of 42 and an advice of 22 give 132 +
    // 50 + 30 = 212, so the buttons start at 154.
    const float h = 132 * s + messageHeight + adviceHeight;

    beginEntrance(pageState.finishSeenAt, 0, 16);
    draw::pushOffset(shake, 0);
    ui::card({l.left, l.y, l.cw, h}, ui::colour(17), ui::colour(ui::role::danger));
    ui::drawGlyphCentered(3, 18 * s, l.left + 32 * s, l.y + 36 * s, ui::colour(ui::role::danger),
                          ui::iconWarning);
    ui::drawTextInRect(1, 18 * s, {l.left + 56 * s, l.y + 24 * s, l.cw - 64 * s, 26 * s},
                       ui::colour(ui::role::text), problem.title, 0);
    float ty = l.y + 58 * s;
    if (!task.message.empty()) {
        ty += ui::drawParagraph(0, 14.5f * s, l.left + 56 * s, ty, tw,
                                ui::colour(ui::role::textSecondary), task.message, 1.45f,
                                cardMessageLines);
        ty += 8 * s;
    }
    ui::drawParagraph(0, 15 * s, l.left + 56 * s, ty, tw, ui::colour(ui::role::text), advice,
                      1.45f);

    //- The buttons, left to right.
    const bool enter = ui::enterTakesDefault();
    // The row keeps 48 s free on the left and 24 s on the right. Each button takes at most what
    // remains, so the row cannot leave the card: with 200 remaining and widths of 130 and 110, the
    // first keeps 130, the gap takes 8, the second is cut to 62 and later ones get zero width.
    float x = l.left + 48 * s, remaining = l.cw - 72 * s;
    bool chosen = false;
    TaskAction action = TaskAction::Dismiss;
    for (const TaskButton& b : taskButtons(app, task, TaskFailed)) {
        const float w =
            std::min(remaining, ui::buttonWidth(b.label, b.icon != 0) + b.extraWidth * s);
        const bool clicked = pageButton(b.label, {x, l.y + h - 58 * s, w, 40 * s}, b.style, b.icon);
        // The first hit wins and the loop goes on, so every button is still drawn and noted in
        // this frame. Enter counts only for "Try again"; a failure that does not offer it ignores
        // Enter.
        if (!chosen && (clicked || (enter && b.action == TaskAction::TryAgain))) {
            chosen = true;
            action = b.action;
        }
        remaining -= w;
        const float gap = std::min(remaining, 8 * s);
        x += w + gap;
        remaining -= gap;
    }
    draw::popOffset();
    endEntrance();
    // Runs after the offset and entrance are closed, so returning early leaves no drawing state
    // open. After true, task may refer to a destroyed object, and neither this function nor the
    // page may read it again. An action that keeps the task, such as opening the log, lets the
    // page draw on.
    if (chosen && runTaskAction(app, action)) return true;
    l.y += h + 24 * s;
    return false;
}

// The card of a done or stopped task; true when a button dropped or replaced the task.
bool outcomeCard(launcher::App& app, const launcher::Task& task, TaskOutcome outcome,
                 double elapsed, Layout& l) {
    // Unlike the failure card this one has a fixed height of 116 s, with the sentence at the top
    // and the buttons 64 s down.
    const float s = l.s;
    const bool done = outcome == TaskDone;
    beginEntrance(pageState.finishSeenAt, 0, 12);
    ui::card({l.left, l.y, l.cw, 116 * s}, done ? ui::colour(ui::role::successTint) : 0, 0);
    ui::statusGlyph(ui::getId("#donebadge"), l.left + 46 * s, l.y + 58 * s, 20 * s,
                    done ? StepDone : StepTodo, 0);
    ui::drawParagraph(1, 16 * s, l.left + 88 * s, l.y + 24 * s, l.cw - 300 * s,
                      ui::colour(ui::role::text), taskDoneText(task, outcome, elapsed), 1.45f);

    //- The buttons, right to left; the first is the primary one.
    const bool enter = ui::enterTakesDefault();
    // The row ends 22 s before the card's right edge and may grow left as far as 88 s from its
    // left edge, where the sentence starts; together these are the 110 s taken off.
    float right = l.left + l.cw - 22 * s, remaining = l.cw - 110 * s;
    bool chosen = false, first = true;
    TaskAction action = TaskAction::Dismiss;
    for (const TaskButton& b : taskButtons(app, task, outcome)) {
        const float w =
            std::min(remaining, ui::buttonWidth(b.label, b.icon != 0) + b.extraWidth * s);
        const bool clicked =
            pageButton(b.label, {right - w, l.y + 64 * s, w, 38 * s}, b.style, b.icon);
        // Enter presses whatever taskButtons put first, so the order of that list decides both the
        // place and the default.
        if (!chosen && (clicked || (enter && first))) {
            chosen = true;
            action = b.action;
        }
        first = false;
        remaining -= w;
        const float gap = std::min(remaining, 8 * s);
        right -= w + gap;
        remaining -= gap;
    }
    endEntrance();
    if (chosen && runTaskAction(app, action)) return true;
    l.y += 116 * s + 24 * s;
    return false;
}

//~ Stages, bottom bar, log

void stageList(const launcher::Task& task, TaskOutcome outcome, const Layout& l, double t0) {
    const float s = l.s;
    // The bottom bar starts 64 s above the log panel, which leaves 20 s between it and the list.
    // As the panel rises the list gets shorter, and with 40 s or less left it is not drawn.
    const float limit = l.logTop - 84 * s;
    if (task.stages.empty() || limit <= l.y + 40 * s) return;
    beginEntrance(t0, 2, 14);
    const uint64_t id = ui::getId("#stages");
    ui::beginScroll(id, {l.left, l.y, l.cw, limit - l.y}, outcome == TaskRunning);
    const size_t n = task.stages.size();
    float rowTop = l.y + 4 * s;
    for (size_t i = 0; i < n; ++i, rowTop += 48 * s) {
        const launcher::TaskStage& stage = task.stages[i];
        const bool last = i + 1 == n;
        // Only the last stage carries the task's outcome. The ones before it are drawn as done
        // even when the task failed or was stopped.
        int32_t kind = StepDone;
        if (last && outcome == TaskRunning) kind = StepRunning;
        if (last && outcome == TaskFailed) kind = StepBlocked;
        if (last && outcome == TaskStopped) kind = StepTodo;
        if (i > 0)
            draw::fillRoundRect({l.left + 11 * s, rowTop - 12 * s, 2 * s, 14 * s},
                                ui::scaleAlpha(ui::colour(ui::role::ink), 0.07f), {});
        ui::statusGlyph(ui::getIdIndexed("#stage", int32_t(i)), l.left + 12 * s, rowTop + 18 * s,
                        10 * s, kind, 0);
        const bool runningLast = last && outcome == TaskRunning;
        const int32_t role = runningLast                     ? ui::role::text
                             : last && outcome == TaskFailed ? ui::role::danger
                                                             : ui::role::textSecondary;
        ui::drawTextInRect(runningLast ? 1 : 0, 14.5f * s,
                           {l.left + 36 * s, rowTop, l.cw - 134 * s, 36 * s}, ui::colour(role),
                           stage.title, 0);
        // A last stage that never got an end time shows a duration only while the task runs; after
        // that its length is unknown and the column stays empty. The clamp keeps a clock that
        // reads earlier than the start from giving a negative duration.
        if (stage.ended || runningLast) {
            const double end = stage.ended ? stage.end : ui::context.now;
            ui::drawTextInRect(0, 13 * s, {l.left + l.cw - 104 * s, rowTop, 90 * s, 36 * s},
                               ui::colour(ui::role::muted),
                               formatDuration(std::max(0.0, end - stage.start)), 2);
        }
    }
    // After the loop rowTop is one row too far, so this steps back 48 s and adds the 36 s row
    // height. With three rows at s = 1 it has reached y + 148, and the content ends at y + 136.
    ui::endScroll(id, rowTop - 48 * s + 36 * s);
    endEntrance();
}

void bottomBar(const launcher::Task& task, TaskOutcome outcome, bool detailsShown, const Layout& l,
               double t0) {
    const float s = l.s;
    const float y = l.logTop - 64 * s;
    beginEntrance(t0, 3, 14);
    // A failed task opens the log panel whatever showDetails says, so the toggle would change
    // nothing on screen.
    if (outcome != TaskFailed) {
        const char* label = detailsShown ? "Hide details" : "Show details";
        const float w = std::min(l.cw, ui::buttonWidth(label, true));
        if (pageButton(label, {l.left, y, w, 40 * s}, ui::ButtonGhost, ui::iconList))
            state.showDetails = !state.showDetails;
    }
    if (outcome == TaskRunning) {
        const bool stopping = task.cancelled;
        const char* label = stopping ? "Stopping..." : "Cancel";
        const float w = std::min(l.cw, ui::buttonWidth(label, true));
        // A click only opens the stop dialog. Once the task is marked cancelled the button stays
        // in place, disabled, until the task finishes.
        if (pageButton(label, {l.left + l.cw - w, y, w, 40 * s}, ui::ButtonSecondary, ui::iconStop,
                       !stopping))
            openDialog(DialogStop);
    }
    endEntrance();
}

// hv is the height in view. The panel is drawn 20 s beyond the area's lower edge, and only its
// upper corners are round.
void logPanel(const launcher::Task& task, ui::Rect area, const Layout& l, float amount) {
    const float s = l.s;
    const float hv = area.y + area.h - l.logTop;
    const ui::Rect panel{area.x, l.logTop, area.w, hv + 20 * s};
    draw::shadow({area.x, l.logTop - 4 * s, area.w, hv + 20 * s},
                 ui::scaleAlpha(ui::colour(ui::role::shadow), std::min(1.0f, amount) * 0.7f),
                 16 * s, 16 * s);
    draw::roundRect(panel, ui::colour(ui::role::track), ui::colour(ui::role::window),
                    {16 * s, 16 * s, 0, 0}, ui::scaleAlpha(ui::colour(ui::role::ink), 0.06f),
                    ui::pixelScale(), 0);
    draw::fillRoundRect({area.x + area.w / 2 - 18 * s, l.logTop + 8 * s, 36 * s, 4 * s},
                        ui::scaleAlpha(ui::colour(ui::role::ink), 0.12f), draw::radii(2 * s));
    // The lines appear only when more than 40 s is left for them, that is when hv exceeds 76 s;
    // until then the opening panel shows just its surface and handle.
    if (hv - 36 * s > 40 * s)
        ui::logView(ui::getId("#log"),
                    {l.left - 12 * s, l.logTop + 22 * s, l.cw + 24 * s, hv - 36 * s},
                    task.log.lines);
}

} // namespace

//~ The page

double taskFinishSeenAt() {
    // Keeps the last followed task's time after that task is dropped, because the page returns
    // before followTask when there is none.
    return pageState.finishSeenAt;
}

const std::vector<TaskPageButton>& taskPageButtons() {
    // Refers to the live list, which the next call of taskProgressPage clears; copy it to keep it
    // longer.
    return pageState.drawn;
}

void taskProgressPage(ui::Rect area) {
    // Comes before the early return, so a page without a task reports no buttons instead of those
    // of the last frame.
    pageState.drawn.clear();
    launcher::App* app = state.app;
    if (!app || !app->task) return;
    const launcher::Task& task = *app->task;

    //- Frame start: entrance time, outcome, the task followed, the log panel's spring.
    const double t0 = state.page == PageTask ? state.pageChangedAt : ui::context.elapsed;
    const TaskOutcome outcome = taskOutcome(task);
    followTask(task);
    const double elapsed = taskElapsed(task, ui::context.now);
    const bool detailsShown = state.showDetails;
    ui::spring(pageState.logSpring, detailsShown || outcome == TaskFailed ? 1.0f : 0.0f, 220,
               0.86f);

    Layout l;
    l.s = ui::context.scale;
    const float s = l.s;
    // At most 820 s wide, with at least 40 s free on each side: at s = 1 an area of 700 gives a
    // column of 620.
    l.cw = std::min(820 * s, area.w - 80 * s);
    l.left = area.x + area.w / 2 - l.cw / 2;
    l.y = area.y + 34 * s;
    const float logLimit = std::min(300 * s, 0.42f * area.h);
    const float amount = std::clamp(pageState.logSpring.position, 0.0f, 1.0f);
    // Closed, the edge lies on the area's lower border. With an area 600 high at s = 1 the limit
    // is min(300, 252) = 252, so a half-open panel has its top 126 above the border.
    l.logTop = area.y + area.h - amount * logLimit;

    //- Header, then the running block or the outcome card.
    header(*app, task, outcome, l, t0);
    if (outcome == TaskRunning) {
        runningBlock(task, elapsed, l, t0);
    } else if (outcome == TaskFailed) {
        if (failureCard(*app, task, l)) return;
    } else if (outcomeCard(*app, task, outcome, elapsed, l)) {
        return;
    }

    //- Stages, the bottom bar and the log panel over the whole width.
    stageList(task, outcome, l, t0);
    bottomBar(task, outcome, detailsShown, l, t0);
    if (pageState.logSpring.position > 0.01f) logPanel(task, area, l, pageState.logSpring.position);
}

} // namespace screens
