// What the task progress page shows and does, as functions of the App and its task: the
// outcome, the header, the activity and time line, the done texts, the outcome cards' buttons
// and the action each one starts. The page (task_page.cpp) draws from these; tests read them.
#pragma once

#include "ui/buttons.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace launcher {
struct App;
struct Task;
} // namespace launcher

namespace screens {

enum TaskOutcome : int32_t { TaskRunning = 0, TaskStopped = 1, TaskFailed = 2, TaskDone = 3 };

// Running until finished; then stopped when cancelled, failed on a non-zero exit code or a
// problem code, else done.
TaskOutcome taskOutcome(const launcher::Task& task);

struct TaskHeader {
    std::string eyebrow;
    int32_t eyebrowRole = 0; // palette role
    std::string description;
};
// The eyebrow by outcome; in the combined build chain it counts the steps and, while the
// task runs, says what follows.
TaskHeader taskHeader(const launcher::App& app, const launcher::Task& task, TaskOutcome outcome);

// Seconds from the start to the end (finished) or to now.
double taskElapsed(const launcher::Task& task, double now);
// The last stage's title, or "Starting".
std::string taskActivity(const launcher::Task& task);
// "4m 10s so far" with the step count, the estimate or the linking hint.
std::string taskTimeLine(const launcher::Task& task, double elapsed);
// The outcome card's sentence for a done or stopped task.
std::string taskDoneText(const launcher::Task& task, TaskOutcome outcome, double elapsed);

enum class TaskAction : int32_t {
    TryAgain,   // build the same game again, or install the build tools again
    OpenLog,    // the task's log file in the shell
    MakeReport, // start the report task
    Dismiss,    // drop the finished task
    Play,       // play with slot 0 (drops the task)
    Restart,    // start the new launcher
    ShowReport, // the report file in its folder
    StartAgain, // as TryAgain, after a stop
};

struct TaskButton {
    std::string label; // widget label; the visible text is the part before "##"
    ui::ButtonStyle style = ui::ButtonGhost;
    uint32_t icon = 0;
    TaskAction action = TaskAction::Dismiss;
    float extraWidth = 0; // logical pixels added to the button's own width
};

// The outcome card's buttons: for a failed task from left to right, for a done or stopped
// task from right to left. The first primary button is the one Enter presses. Empty while
// the task runs.
std::vector<TaskButton> taskButtons(const launcher::App& app, const launcher::Task& task,
                                    TaskOutcome outcome);

// Carries out a button of the App's finished task. True when the task was dropped or
// replaced (the page then draws nothing more in that frame).
bool runTaskAction(launcher::App& app, TaskAction action);

// What "Open the log" hands the shell: the project folder joined with the log path (an
// absolute path stands for itself), opened only when it names an existing regular file with
// a .log or .txt extension, otherwise shown in its folder.
struct LogTarget {
    std::filesystem::path path;
    bool openFile = false; // false: reveal in the folder
};
LogTarget taskLogTarget(const launcher::App& app, const launcher::Task& task);

} // namespace screens
