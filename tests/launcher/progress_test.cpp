/*
 * Feeds single output lines of a tool to the App and checks what the task record becomes. A line
 * starting with "@aro " carries one JSON object that updates stages, progress, error or result;
 * other lines go to the log. finishTask then closes the record and decides whether the exit code
 * is an error. Most tests use a local Task without a process, and times come from app.now, which
 * the tests set by hand.
 */
#include "base/paths.h"
#include "launcher/app.h"

#include <gtest/gtest.h>

namespace {

using launcher::App;
using launcher::Task;

TEST(ProgressLines, WhatIsLoggedAndWhatIsDropped) {
    struct Case {
        std::string line;
        bool logged;
        bool unreadable; // a marked line that did not read: the task's end may report it
    };
    // The marker is exactly five bytes, the blank included, and must open the line. Once it
    // matches, the line never reaches the log, even when its content cannot be read.
    const Case cases[] = {
        {"@aro {}", false, false},           // a valid message that changes nothing
        {"@aro", true, false},               // the prefix without its blank
        {"@ar", true, false},                // shorter than the prefix
        {"@aroX{}", true, false},            // fifth byte not a blank
        {" @aro {}", true, false},           // the prefix must stand at the first byte
        {"", true, false},                   // an empty line is a line too
        {"@aro ", false, true},              // no value follows: dropped
        {"@aro {\"stage\": ", false, true},  // broken JSON: dropped
        {"@aro 42", false, true},            // not an object: dropped
        {"@aro \"text\"", false, true},      // not an object: dropped
        {"@aro [1, 2]", false, true},        // not an object: dropped
        {"@aro {} trailing", false, true},   // more than one value: dropped
        {"@aro {}\t \r", false, false},      // blanks after the value are allowed
        {"plain text @aro {}", true, false}, // a later marker does not matter
    };
    for (const Case& c : cases) {
        App app;
        Task task;
        app.handleTaskLine(task, c.line);
        EXPECT_EQ(task.log.lines.size(), c.logged ? 1u : 0u) << "line: [" << c.line << "]";
        // The size is tested again because the expectation above does not stop the test, and
        // front() on an empty list is undefined.
        if (c.logged && !task.log.lines.empty()) {
            EXPECT_EQ(task.log.lines.front(), c.line);
        }
        EXPECT_TRUE(task.stages.empty());
        EXPECT_EQ(task.result.kind, launcher::Json::Null);
        // The flag is set for a marked line that failed to parse or held something other than an
        // object, and stays clear for plain text.
        EXPECT_EQ(task.answerUnreadable, c.unreadable) << "line: [" << c.line << "]";
    }
}

TEST(ProgressLines, StagesOpenAndCloseOnTheAppClock) {
    App app;
    Task task;
    app.now = 5;
    app.handleTaskLine(task, R"(@aro {"stage": "a", "title": "A"})");
    // Gives the first stage values that differ from the defaults, so the checks after the next
    // stage can tell a reset from values that were never set.
    app.handleTaskLine(task, R"(@aro {"progress": 4, "total": 9, "eta": 3, "note": "n"})");
    app.now = 8;
    // Opening a stage closes the one before at the same clock value: a runs from 5 to 8, b starts
    // at 8. An end of 0 marks a stage as still open.
    app.handleTaskLine(task, R"(@aro {"stage": "b", "title": "B", "progress": 2})");
    ASSERT_EQ(task.stages.size(), 2u);
    EXPECT_EQ(task.stages[0].stage, "a");
    EXPECT_EQ(task.stages[0].start, 5);
    EXPECT_EQ(task.stages[0].end, 8);
    EXPECT_EQ(task.stages[1].title, "B");
    EXPECT_EQ(task.stages[1].start, 8);
    EXPECT_EQ(task.stages[1].end, 0);
    // The stage reset comes first; the same message's progress applies after it.
    EXPECT_EQ(task.progress, 2);
    // The new stage cleared the 9, the 3 and the "n" of the stage before; its own message set just
    // the progress.
    EXPECT_EQ(task.total, 0);
    EXPECT_EQ(task.eta, -1);
    EXPECT_EQ(task.note, "");

    // The key's presence opens a stage whatever its type. Values that are not strings become empty
    // text.
    app.handleTaskLine(task, R"(@aro {"stage": 7, "title": false})");
    ASSERT_EQ(task.stages.size(), 3u);
    EXPECT_EQ(task.stages[2].stage, "");
    EXPECT_EQ(task.stages[2].title, "");
    EXPECT_TRUE(task.log.lines.empty());
}

TEST(ProgressLines, ProgressNumbersTruncateAndWrongTypesCountAsAbsent) {
    struct Case {
        std::string json;
        int32_t progress, total, eta;
        std::string note;
    };
    // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2, and numbers beyond the
    // range stop at the int32_t limits. A wrong type leaves the default: a total of "10" stays 0
    // and an eta of "soon" stays -1. The "half" row shows that a progress key of the wrong type
    // still lets the note through.
    const Case cases[] = {
        {R"({"progress": 3})", 3, 0, -1, ""},
        {R"({"progress": 2.9, "total": 10, "eta": 7.5})", 2, 10, 7, ""},
        {R"({"progress": -2.9, "total": "10", "eta": "soon", "note": 5})", -2, 0, -1, ""},
        {R"({"progress": "x", "note": "half"})", 0, 0, -1, "half"},
        {R"({"progress": 1e300, "total": -1e300})", INT32_MAX, INT32_MIN, -1, ""},
        {R"({"total": 50, "eta": 9})", 0, 0, -1, ""}, // without "progress" nothing is read
    };
    for (const Case& c : cases) {
        App app;
        Task task;
        app.handleTaskLine(task, "@aro " + c.json);
        EXPECT_EQ(task.progress, c.progress) << c.json;
        EXPECT_EQ(task.total, c.total) << c.json;
        EXPECT_EQ(task.eta, c.eta) << c.json;
        EXPECT_EQ(task.note, c.note) << c.json;
    }
}

TEST(ProgressLines, FirstErrorStaysAndLastResultWins) {
    App app;
    Task task;
    app.handleTaskLine(task, R"(@aro {"error": "disk_full", "message": "full", "log": "b.log"})");
    // The later error changes none of the three fields. The first is closer to the cause, and
    // build_failed would otherwise hide disk_full.
    app.handleTaskLine(task, R"(@aro {"error": "build_failed", "message": "other"})");
    EXPECT_EQ(task.error, "disk_full");
    EXPECT_EQ(task.message, "full");
    EXPECT_EQ(task.logPath, "b.log");

    app.handleTaskLine(task, R"(@aro {"result": true, "path": "one"})");
    // A null result counts too, since the key decides. The whole message is kept as the result,
    // which is why path can be read from it.
    app.handleTaskLine(task, R"(@aro {"result": null, "path": "two"})");
    EXPECT_EQ(task.result.get("path").str(), "two");
    EXPECT_TRUE(task.log.lines.empty());

    // An error and a result in one message are both taken.
    Task both;
    app.handleTaskLine(both, R"(@aro {"error": "network", "result": 1, "url": "u"})");
    EXPECT_EQ(both.error, "network");
    EXPECT_EQ(both.result.get("url").str(), "u");
}

TEST(ProgressLines, LogKeepsTheLast4000Lines) {
    App app;
    Task task;
    for (int i = 1; i <= 4001; ++i) app.handleTaskLine(task, "line " + std::to_string(i));
    ASSERT_EQ(task.log.lines.size(), 4000u);
    EXPECT_EQ(task.log.lines.front(), "line 2");
    EXPECT_EQ(task.log.lines.back(), "line 4001");
}

// A nonzero exit code becomes python_failed when nothing else explains it. A cancelled task ends
// without an error, and an error that the tool reported itself is kept.
TEST(TaskCompletion, ExitCodeBecomesAProblemUnlessCancelledOrReported) {
    struct Case {
        int32_t exitCode;
        bool cancelled;
        std::string reported;
        std::string error;
    };
    const Case cases[] = {
        {0, false, "", ""},
        {2, false, "", "python_failed"},
        {1, true, "", ""},
        {3, false, "disk_full", "disk_full"},
    };
    for (const Case& c : cases) {
        App app;
        app.now = 12;
        Task task;
        task.title = "Backing up";
        task.exitCode = c.exitCode;
        task.cancelled = c.cancelled;
        task.error = c.reported;
        // A stage that started at 10 and has end 0 is still open; finishTask must close it at the
        // current clock, 12.
        task.stages.push_back({"s", "S", 10, 0});
        app.finishTask(task);
        EXPECT_TRUE(task.finished);
        EXPECT_EQ(task.endTime, 12);
        EXPECT_EQ(task.stages.back().end, 12) << "the open stage is closed";
        EXPECT_EQ(task.error, c.error) << c.exitCode;
        if (c.error == "python_failed") {
            EXPECT_EQ(task.message, "Backing up stopped (exit code 2)");
        }
    }
}

TEST(TaskRunner, NoticeAndToolScript) {
    App app;
    app.now = 3.5;
    app.notify("hello");
    EXPECT_EQ(app.notice, "hello");
    EXPECT_EQ(app.noticeTime, 3.5);
    // An explicit time wins over the clock, even when it is 0 and the clock stands at 3.5.
    app.notify("again", 0);
    EXPECT_EQ(app.noticeTime, 0);

    app.gameFolder = launcher::pathFromUtf8("proj");
    // toolScript returns text, so both sides are compared as paths and the kind of separator does
    // not matter.
    EXPECT_EQ(launcher::pathFromUtf8(app.toolScript("doctor.py")),
              launcher::pathFromUtf8("proj") / "tools" / "doctor.py");
}

TEST(TaskRunner, CancelDoesNothingWithoutARunningChild) {
    App app;
    app.cancelTask(); // no task
    app.task = std::make_unique<Task>();
    // A task without a process stands for a start that failed. Marking it cancelled would hide its
    // error, because finishTask reports none for a cancelled task.
    app.cancelTask(); // no process (a failed start)
    EXPECT_FALSE(app.task->cancelled);
    app.task->finished = true;
    app.cancelTask();
    EXPECT_FALSE(app.task->cancelled);
}

} // namespace
