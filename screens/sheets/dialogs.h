// The confirmation dialogs over page and sheet (draw layer 1, input layer 3, modal while a
// dialog is open): restore a backup, stop and close, stop the task, build in the folder just
// checked. Which one shows is state.dialog.
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace screens {

struct DialogButton {
    std::string label; // visible text; the widget label is label + "##dialog"
    int32_t style = 0; // ui::ButtonStyle
    int32_t result = 0;
    bool enabled = true;
};

struct DialogParagraph {
    std::string text;
    uint32_t colour = 0; // 0: secondary text
};

// The dialog layer for this frame, carrying out the chosen action. Called by the frame root.
void dialogs(ui::Rect area);

// One dialog box at fade t (0 hidden, 1 shown); the result of the button chosen this frame,
// or -1.
int32_t dialogBox(ui::Rect area, float t, std::string_view title,
                  const std::vector<DialogParagraph>& paragraphs,
                  const std::vector<DialogButton>& buttons);

// The texts and buttons of dialog n as the App stands (what dialogs draws).
struct DialogContent {
    std::string title;
    std::vector<DialogParagraph> paragraphs;
    std::vector<DialogButton> buttons;
};
DialogContent dialogContent(int32_t dialog);

} // namespace screens
