/*
 * Checks the table that turns a tool's error code into a title and an advice for the user. One
 * test walks the whole table and pins a few texts; the other covers codes that are not in it. The
 * lookup gives an entry for unknown codes as well, so callers can use the result without a check.
 */
#include "launcher/problems.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Problems, TableHoldsTheFixedEntries) {
    const launcher::ProblemTable& table = launcher::problemTable();
    EXPECT_EQ(table.size(), 30u); // the tools' codes and the launcher's own answer_unreadable
    for (const auto& [code, problem] : table) {
        SCOPED_TRACE(code);
        // Compares addresses: the lookup must hand out the table's own entry, not a copy or the
        // fallback.
        EXPECT_EQ(&launcher::findProblem(code), &problem);
        EXPECT_GT(std::string(problem.title).size(), 0u);
        std::string hint = problem.hint;
        // An assertion that stops the test, because back() on an empty string is undefined.
        ASSERT_FALSE(hint.empty());
        EXPECT_EQ(hint.back(), '.') << "every advice is a sentence";
    }
    EXPECT_STREQ(launcher::findProblem("python_failed").title, "A tool could not run");
    EXPECT_STREQ(launcher::findProblem("path_too_long").hint,
                 "Move the whole folder somewhere short, like C:\\Games\\ARO, and build again.");
    EXPECT_STREQ(launcher::findProblem("no_vs").hint,
                 "The game is compiled on your PC. Use \"Install build tools\" on the Build tools "
                 "step (a free download from Microsoft, about 6 GB).");
}

TEST(Problems, UnknownCodesGiveTheFallback) {
    // The match is exact. Another case, a blank on either side, a shortened code or a trailing
    // newline each miss the entry.
    for (const char* code : {"", "NO_VS", "no_vs ", " no_vs", "no_v", "no_vs\n", "nothing"}) {
        SCOPED_TRACE(code);
        const launcher::Problem& p = launcher::findProblem(code);
        EXPECT_STREQ(p.title, "Something went wrong");
        EXPECT_STREQ(p.hint, "Open the log for the details, or copy a report for help.");
    }
    // These codes are in the table with titles of their own but share the fallback's advice, so
    // the same hint does not mean that the lookup failed.
    for (const char* code : {"build_failed", "configure_failed", "recompiler_failed"}) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(launcher::findProblem(code).hint, launcher::findProblem("").hint);
        EXPECT_STRNE(launcher::findProblem(code).title, launcher::findProblem("").title);
    }
}

} // namespace
