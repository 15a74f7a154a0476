// The confirmation dialogs: the layer (fade, scrim, modality), the four dialogs' texts and
// actions, and the dialog box that draws one of them.
//
// Index: contents | actions | layer | box
#include "screens/sheets/dialogs.h"

#include "base/paths.h"
#include "launcher/app.h"
#include "screens/choosers.h"
#include "screens/formatting.h"
#include "screens/state.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/text.h"

#include <algorithm>
#include <filesystem>

namespace screens {

namespace {

// The App can keep a task after it has finished, so both tests are needed.
bool taskUnfinished(const launcher::App& app) {
    return app.task && !app.task->finished;
}

// The folder the check looked at; a missing, mistyped or empty "path" names none.
std::string checkedPath(const launcher::Json& check) {
    return check.get("path").str();
}

// An "ok" without a folder counts as failed. Since "Build here" is offered just when this holds,
// runAction has a folder to hand on when that button is pressed.
bool checkOk(const launcher::Json& check) {
    return check.get("ok").isTrue() && !checkedPath(check).empty();
}

} // namespace

//~ Contents

DialogContent dialogContent(int32_t dialog) {
    // Built anew for each frame the dialog is drawn, so the task's title and the enabled buttons
    // follow the App while the dialog is open. Without an App the texts fall back to general
    // wording.
    DialogContent c;
    const launcher::App* app = state.app;
    // Borrowed from the App for the length of this call; it must not be kept.
    const launcher::Task* task = app ? app->task.get() : nullptr;
    const bool busy = app && taskUnfinished(*app);
    switch (dialog) {
    case DialogRestore:
        c.title = "Restore this backup?";
        c.paragraphs.push_back({state.backupName + " replaces your memory card. The card as it "
                                                   "is now is backed up first.",
                                0});
        // The third value is the result that runAction switches on: 1 is the main action, 2 an
        // alternative, 0 just closes. The first button stands rightmost and is the one Enter
        // takes. Restoring is disabled while a task is unfinished.
        c.buttons = {{"Restore", ui::ButtonPrimary, 1, !busy}, {"Cancel", ui::ButtonGhost, 0}};
        break;
    case DialogStopAndClose:
        c.title = "Stop and close?";
        c.paragraphs.push_back({(task ? task->title : std::string("A task")) +
                                    " is still running. Closing stops it; starting it again "
                                    "later continues where it stopped.",
                                0});
        c.buttons = {{"Stop and close", ui::ButtonDanger, 1},
                     {"Keep it running", ui::ButtonGhost, 0}};
        break;
    case DialogStop: {
        // A plan of a single step has no builds after it and reads like an ordinary task.
        const bool plan = app && app->stepsActive && app->steps.size() >= 2;
        c.title = "Stop now?";
        c.paragraphs.push_back(
            {(task ? task->title : std::string("The task")) +
                 (plan ? " stops now, and the builds after it. Starting again continues where "
                         "it stopped."
                       : " stops now. Starting it again continues where it stopped."),
             0});
        c.buttons = {{"Stop", ui::ButtonDanger, 1}, {"Keep going", ui::ButtonGhost, 0}};
        break;
    }
    case DialogBuildHere: {
        const launcher::Json& check = app ? app->buildDirCheck : launcher::jsonNull();
        const bool ok = checkOk(check);
        const bool current = check.get("current").isTrue();
        // Failure is tested first, so a check that failed is titled as such even when it names the
        // current folder.
        c.title = !ok ? "Can't build there" : current ? "Already building there" : "Build here?";
        c.paragraphs.push_back({checkedPath(check), ui::colour(ui::role::text)});
        if (!ok) {
            std::string problem = check.get("problem").str();
            // A check that said "ok" but named no folder lands here without a problem text; this
            // supplies one, giving "Because the check named no folder."
            if (problem.empty() && checkedPath(check).empty())
                problem = "the check named no folder";
            c.paragraphs.push_back({"Because " + problem + ".", ui::colour(ui::role::danger)});
        } else {
            // The optional sentences end in a space, so the free space can follow whether none,
            // one or both of them are there.
            std::string text;
            if (check.get("default").isTrue()) text += "The default, next to the source. ";
            if (check.get("reused").isTrue())
                text += "A build folder already there is used again. ";
            text += formatGigabytes(check.get("free_bytes").num()) + " free on that drive.";
            c.paragraphs.push_back({text, 0});
            // Filtered to strings first, so an entry of another type in the report does not turn
            // into a blank paragraph.
            const launcher::Json warnings =
                check.get("warnings").elementsOf(launcher::Json::String);
            for (size_t i = 0; i < warnings.size(); ++i)
                c.paragraphs.push_back({warnings.at(i).str(), ui::colour(ui::role::warning)});
            if (!current) {
                std::string note = "The game is built again there (10 to 60 minutes, once); "
                                   "your game settings and disc choice come along.";
                // An old build is mentioned just when its executable is really there; otherwise
                // nothing would stay behind.
                if (launcher::isRegularFile(app->buildFolder / "aro.exe"))
                    note += " The current build stays in " +
                            launcher::pathToUtf8(app->buildFolder) + " until you delete it.";
                c.paragraphs.push_back({note, 0});
            }
        }
        // The order matters: whichever button comes first is Enter's. Without "Build here" that is
        // "Choose another"; with it present but disabled by a busy task, Enter does nothing.
        if (ok && !current) c.buttons.push_back({"Build here", ui::ButtonPrimary, 1, !busy});
        c.buttons.push_back({"Choose another", ui::ButtonSecondary, 2});
        c.buttons.push_back({ok && current ? "OK" : "Cancel", ui::ButtonGhost, 0});
        break;
    }
    default: break;
    }
    return c;
}

//~ Actions

namespace {

// Matches the result numbers given in dialogContent. 0 has no branch in any dialog, so it changes
// nothing here and the caller closes the dialog.
void runAction(int32_t dialog, int32_t result) {
    launcher::App* app = state.app;
    if (!app) return;
    switch (dialog) {
    case DialogRestore:
        if (result == 1) {
            app->restoreBackup(state.backupName);
            state.savesRequested = false;
            state.sheet = SheetNone;
        }
        break;
    case DialogStopAndClose:
        if (result == 1) {
            app->cancelTask();
            // Just a flag: the frame goes on to its end with the layers popped as usual.
            state.quit = true;
        }
        break;
    case DialogStop:
        if (result == 1) app->cancelTask();
        break;
    case DialogBuildHere: {
        // The path is built as a value of its own before either call, so it holds even if the App
        // replaces its check meanwhile.
        const std::filesystem::path folder =
            launcher::pathFromUtf8(checkedPath(app->buildDirCheck));
        if (result == 1) app->changeBuildDir(folder);
        // The chooser is given the folder above the checked one: for D:/games/build that is
        // D:/games. With no checked path the parent is empty too.
        if (result == 2) chooseBuildDir(folder.parent_path());
        break;
    }
    default: break;
    }
}

} // namespace

//~ Layer

void dialogs(ui::Rect area) {
    // "Stop now?" has nothing left to stop once its task has ended: it closes by itself. (The
    // close dialog stays: it still closes the launcher.)
    const launcher::App* app = state.app;
    if (state.dialog == DialogStop && app && app->task && app->task->finished)
        state.dialog = DialogNone;
    if (state.dialog != DialogNone) {
        // state.dialog is what is wanted, dialogShown what is drawn. The second keeps the last
        // dialog after the first has been cleared, so the box still has its contents while it
        // fades out.
        state.dialogShown = state.dialog;
        ui::approach(state.dialogFade, 1, 14);
    } else if (state.dialogFade <= 0.001f) {
        // Leaving here, before any layer is pushed, keeps the pushes and pops below in pairs.
        state.dialogShown = DialogNone;
        return;
    } else {
        ui::approach(state.dialogFade, 0, 22);
    }

    // Drawing layer and input layer are separate and both are put back at the end. The input layer
    // is modal while a dialog is wanted; during the fade out it no longer is, though the box is
    // still visible.
    const int32_t previousLayer = draw::setLayer(1);
    ui::pushLayer(3, state.dialog != DialogNone);

    draw::fillRoundRect(area, ui::scaleAlpha(ui::colour(ui::role::scrim), state.dialogFade), {});
    // A click on the scrim closes the dialog without any action, like a button with result 0.
    if (ui::interact(ui::getId("#dialogscrim"), area, false, true).clicked)
        state.dialog = DialogNone;

    // Read after the scrim test, so a scrim click in this very frame already disables the buttons
    // and discards their result.
    const bool closing = state.dialog == DialogNone;
    if (closing) ui::beginDisabled();
    const int32_t shown = state.dialogShown;
    // Takes the dialog drawn, not state.dialog, which is already DialogNone while fading out.
    const DialogContent content = dialogContent(shown);
    const int32_t result =
        dialogBox(area, state.dialogFade, content.title, content.paragraphs, content.buttons);
    if (result >= 0 && !closing) {
        runAction(shown, result);
        // Closing comes after the action, so anything runAction itself put into state.dialog would
        // be overwritten here. It also means an action runs once per opening.
        state.dialog = DialogNone;
    }
    if (closing) ui::endDisabled();

    ui::popLayer();
    draw::setLayer(previousLayer);
}

//~ Box

int32_t dialogBox(ui::Rect area, float t, std::string_view title,
                  const std::vector<DialogParagraph>& paragraphs,
                  const std::vector<DialogButton>& buttons) {
    const float s = ui::context.scale;
    // At most 480 logical pixels wide, with at least 24 free on either side in a narrow window.
    const float W = std::min(area.w - 48 * s, 480 * s);
    // The text width comes from the full-size card, not from the animated one below, so lines do
    // not wrap differently while the box grows.
    const float w = W - 64 * s;
    std::vector<float> heights;
    // The fixed 160 hold the title above and the buttons below. With one paragraph of 44 at scale
    // 1, H is 160 + 54 = 214: text starts at 72, its gap ends at 126, the buttons start at 214 -
    // 68 = 146 and end 28 above the edge.
    float H = 64 * s + 96 * s;
    for (const DialogParagraph& p : paragraphs) {
        // Must use the same font, size, width and line factor as the drawing below, or the
        // paragraphs would overlap or drift from the card's height.
        heights.push_back(ui::measureParagraph(0, 15 * s, w, p.text, 1.45f));
        H += heights.back() + 10 * s;
    }

    const float p = std::clamp(t, 0.0f, 1.0f);
    const float u = p - 1;
    // An ease that overshoots: 0 at p = 0, 1.05 at p = 0.5 and 1 at p = 1. The scale k thus goes
    // from 0.96 through 1.002 to 1, a slight bounce.
    const float b = 1 + 2.4f * u * u * u + 1.4f * u * u;
    const float k = 0.96f + 0.04f * b;
    // The card starts 12 logical pixels low and rises quickly at first: 1.5 remain at half the
    // fade, none at the end.
    const float d = 12 * s * (1 - p) * (1 - p) * (1 - p);
    const ui::Rect card{area.x + (area.w - W * k) / 2, area.y + (area.h - H * k) / 2 + d, W * k,
                        H * k};
    ui::blockHover(card);

    // Full opacity is reached at about t = 0.71, before the fade itself ends. It covers all
    // drawing down to the matching pop.
    draw::pushOpacity(std::clamp(1.4f * t, 0.0f, 1.0f));
    const float r = 16 * s;
    draw::shadow({card.x, card.y + 16 * s, card.w, card.h},
                 ui::scaleAlpha(ui::colour(ui::role::shadow), 0.9f), 34 * s, r);
    draw::roundRect(card, ui::colour(ui::role::control), ui::colour(ui::role::card), draw::radii(r),
                    ui::scaleAlpha(ui::colour(ui::role::ink), 0.08f), ui::pixelScale(), 0);

    const float left = card.x + 32 * s;
    const ui::PixelMetrics m = ui::fontMetrics(1, 21 * s);
    ui::drawText(1, 21 * s, left, card.y + 30 * s + m.ascent, ui::colour(ui::role::text), title);
    float y = card.y + 72 * s;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const uint32_t colour =
            paragraphs[i].colour != 0 ? paragraphs[i].colour : ui::colour(ui::role::textSecondary);
        ui::drawParagraph(0, 15 * s, left, y, w, colour, paragraphs[i].text, 1.45f);
        y += heights[i] + 10 * s;
    }

    // -1 means nothing was chosen. A clicked button wins, as Enter is looked at just while no
    // result is set, and it does not count until the fade is past half.
    int32_t result = -1;
    if (!buttons.empty()) {
        // Measured from the animated bottom edge, so the buttons move with the card while the text
        // hangs from its top.
        const float top = card.y + H * k - 68 * s;
        float remaining = w;
        for (const DialogButton& button : buttons) {
            // Buttons are laid from the right edge leftwards. With 416 of width and a first button
            // of 120, it spans 296 to 416 and the next one ends at 286. Taking the smaller value
            // keeps the remaining width from going negative: a button without room shrinks instead
            // of leaving the card.
            const float bw = std::min(remaining, ui::buttonWidth(button.label, false, 0, 1));
            remaining -= bw;
            const std::string label = button.label + "##dialog";
            if (ui::button(label, {left + remaining, top, bw, 40 * s},
                           ui::ButtonStyle(button.style), 0, button.enabled, 0, 1))
                result = button.result;
            remaining -= std::min(remaining, 10 * s);
        }
        // Enter takes the first button unless it is disabled.
        if (result < 0 && t > 0.5f && ui::enterTakesDefault() && buttons.front().enabled)
            result = buttons.front().result;
    }
    draw::popOpacity();
    return result;
}

} // namespace screens
