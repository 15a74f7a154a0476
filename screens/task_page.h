// The task progress page (page 2): one tool task from its start to its outcome: the title,
// the stages, the percentage and bar, the time line, the log panel, Cancel, and the outcome
// card with the buttons that lead on. The texts and actions are in screens/task_view.h.
#pragma once

#include "ui/rect.h"

#include <string>
#include <vector>

namespace screens {

// Draws the App's task into area (the window below the title bar); nothing without a task.
void taskProgressPage(ui::Rect area);

// The elapsed-clock time at which the page first saw its task finished, -1 while it runs;
// ten seconds back for a task already finished when first seen (its card shows at rest).
double taskFinishSeenAt();

// The buttons the page drew in the last frame (widget label and rectangle), in drawing order,
// for the automation's and the tests' clicks.
struct TaskPageButton {
    std::string label;
    ui::Rect rect;
};
const std::vector<TaskPageButton>& taskPageButtons();

} // namespace screens
