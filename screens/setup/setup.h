// The set-up page (page 0): the four-step wizard (folder, disc, build tools, game). This unit
// owns the step choice with its hold and slide, the rail, the card with the step frame, the
// first step's body and the pieces every step body shares (footer buttons, fact rows, notices).
#pragma once

#include "ui/cards.h"
#include "ui/rect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {
struct App;
struct Json;
} // namespace launcher

namespace screens {

// Frame number in which the page was last drawn, and the sign of the last step change.
extern uint64_t setupLastFrame;
extern int32_t stepSlideDirection;

void setupPage(ui::Rect area);
// One step in the card: body, badge, footer and the Close button.
void setupStep(launcher::App& app, int32_t step, ui::Rect card);

//- The frame's decisions (pure functions of the App and the screens' state)
// The step the rules pick: the override, else folder / disc / tools / game.
int32_t decidedStep(const launcher::App& app);
// The number of leading done steps minus one, at least 0: the rail's fill target.
int32_t railFillTarget(const launcher::App& app);
// Set-up mode on, the disc verified, and leaving set-up would show Home.
bool closeButtonShown(const launcher::App& app);

//- The rail across the top of the column (setup_rail.cpp)
void drawRail(launcher::App& app, float colX, float colW, float y0);

//- Step bodies: with footerPass false the content from body's top, returning the content's
//  bottom y; with footerPass true only the footer buttons, taken from the footer row.
float stepWhereBuilt(launcher::App& app, ui::Rect body, ui::Rect& footer, bool footerPass);
float stepDisc(launcher::App& app, ui::Rect body, ui::Rect& footer, bool footerPass);
float stepBuildTools(launcher::App& app, ui::Rect body, ui::Rect& footer, bool footerPass);
float stepBuild(launcher::App& app, ui::Rect body, ui::Rect& footer, bool footerPass);

//- Shared pieces of the step bodies
// One button placed at the row's right (fromRight) or left end; the row loses its width and a
// gap. An enabled primary button also answers Enter while the focus ring is hidden.
bool footerButton(ui::Rect& row, std::string_view label, int32_t style, uint32_t icon, bool enabled,
                  bool fromRight);
// A check-list row: glyph, title, wrapped value; y moves below it.
void factRow(float x, float width, float& y, std::string_view idLabel, StepState state,
             std::string_view title, std::string_view value);
// A box tinted by colour with an icon, a title and a wrapped body; y moves below it.
void notice(float x, float width, float& y, uint32_t colour, std::string_view title,
            std::string_view body);
// "Couldn't check" with the check's error and its own re-check button.
void checkAgainNotice(launcher::App& app, ui::Rect area, float& y);

//- Shared facts of the steps
// The check has answered and there is something to read (a running check or a report).
bool checkAnswered(const launcher::App& app);
// No task, or the task has finished.
bool noUnfinishedTask(const launcher::App& app);
// The spinner line shown while the check has not answered; returns the y below it.
float checkingLine(float x, float w, float y);

//- What the steps show (pure functions, for the steps and their tests)
// The disc's status pill: "VERIFIED", "NOT FOUND", "NOT AN ISO" or "NOT SUPPORTED".
const char* discPillText(const launcher::App& app);
// While the game runs the disc must not change: it may be writing the ini file whose iso=
// line a new disc rewrites. The reason shown beside the disabled disc controls.
bool discChangeable(const launcher::App& app);
extern const char* const discLockedReason;

struct DriveRow {
    std::string name;     // the drive as the listing names it
    std::string subtitle; // message, and the boot file in parentheses when usable
    bool usable = false;
};
// One row per element of the drive listing that is an object with a text "drive"; none when
// it is not an array.
std::vector<DriveRow> driveRows(const launcher::Json& drives);

// "Install build tools", "Update Visual Studio" or "Add the Clang tools" by compiler code.
const char* installButtonLabel(const launcher::App& app);
// The build type control's selected index: 0 "lto", 1 "none", 2 "pgo" (the second game only).
int32_t buildTypeIndex(const launcher::App& app);
// "Build again", "Update the build" or "Build the game".
const char* buildButtonLabel(const launcher::App& app);
bool buildButtonEnabled(const launcher::App& app);

} // namespace screens
