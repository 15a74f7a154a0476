/*
 * Checks how the launcher's arguments are read before a run starts: looking up an option's value,
 * taking out the --after-update pair, and choosing the run mode. The last two are tables of
 * argument lists with their expected results, and each row is checked on its own with no shared
 * state.
 */
#include "run/main.h"

#include <gtest/gtest.h>

using launcher::RunMode;

namespace {

using Args = std::vector<std::string>;

TEST(OptionValue, PositionalRules) {
    EXPECT_EQ(launcher::optionValue({"--iso", "a.iso"}, "--iso"), "a.iso");
    EXPECT_EQ(launcher::optionValue({"--iso", "a", "--iso", "b"}, "--iso"), "a") << "first wins";
    EXPECT_EQ(launcher::optionValue({"x", "--iso"}, "--iso"), "") << "last position has no value";
    EXPECT_EQ(launcher::optionValue({"--iso"}, "--iso"), "");
    EXPECT_EQ(launcher::optionValue({}, "--iso"), "");
    // The next argument is the value even when it looks like an option itself.
    EXPECT_EQ(launcher::optionValue({"--iso", "--game"}, "--iso"), "--game") << "kept unchanged";
    EXPECT_EQ(launcher::optionValue({"--iso=a"}, "--iso"), "") << "no name=value form";
    EXPECT_EQ(launcher::optionValue({"--IS", "a"}, "--iso"), "");
}

// rest is what the argument list must hold after the call; pid is compared only when handled is
// true.
struct AfterUpdateCase {
    Args args;
    bool handled;
    uint32_t pid;
    Args rest;
};

TEST(AfterUpdate, HandOverTable) {
    // Only the first pair is removed, so 7 is returned and "--after-update 8" stays. Without a
    // value the list is left untouched, but "abc" counts as handled, with pid 0.
    const AfterUpdateCase cases[] = {
        {{"--after-update", "1234"}, true, 1234, {}},
        {{"--after-update", "1234", "--check"}, true, 1234, {"--check"}},
        {{"--after-update"}, false, 0, {"--after-update"}},
        {{"--after-update", "abc"}, true, 0, {}},
        {{"--check", "--after-update", "7", "--after-update", "8"},
         true,
         7,
         {"--check", "--after-update", "8"}},
        {{"--check", "--after-update"}, false, 0, {"--check", "--after-update"}},
    };
    for (const AfterUpdateCase& c : cases) {
        // The call edits the list it is given, so it works on a copy of the const row.
        Args args = c.args;
        auto pid = launcher::takeAfterUpdate(args);
        EXPECT_EQ(pid.has_value(), c.handled);
        if (pid) {
            EXPECT_EQ(*pid, c.pid);
        }
        EXPECT_EQ(args, c.rest);
    }
}

struct DispatchCase {
    Args args;
    RunMode mode;
    double quitAfter;
    bool attach;
};

TEST(Dispatch, FiveWayTable) {
    // --hidden wins over --check and --stats, and --screenshot wins over --stats, even with no
    // value. A hidden run quits after 10 unless told otherwise; "soon" gives 0. The other modes
    // expect -1.
    const DispatchCase cases[] = {
        {{}, RunMode::Window, -1, false},
        {{"--stats", "--screenshot", "shot.png"}, RunMode::Automation, -1, true},
        {{"--screenshot"}, RunMode::Automation, -1, true},
        {{"--check", "--hidden"}, RunMode::Hidden, 10, true},
        {{"--hidden", "--quit-after", "0"}, RunMode::Hidden, 0, true},
        {{"--hidden", "--quit-after", "soon"}, RunMode::Hidden, 0, true},
        {{"--hidden", "--quit-after", "2.5"}, RunMode::Hidden, 2.5, true},
        {{"--hidden", "--quit-after"}, RunMode::Hidden, 10, true},
        {{"--stats"}, RunMode::Statistics, -1, false},
        {{"--stats", "--hidden"}, RunMode::Hidden, 10, true},
        {{"--check"}, RunMode::CommandLine, -1, false},
        {{"--whatever"}, RunMode::CommandLine, -1, false},
        {{"--after-update"}, RunMode::CommandLine, -1, false},
    };
    for (const DispatchCase& c : cases) {
        launcher::RunChoice choice = launcher::chooseRun(c.args);
        // An empty list has no first argument to use as the label.
        std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(choice.mode, c.mode) << label;
        EXPECT_DOUBLE_EQ(choice.quitAfter, c.quitAfter) << label;
        EXPECT_EQ(choice.attachConsole, c.attach) << label;
    }
}

} // namespace
