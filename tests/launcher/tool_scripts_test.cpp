/*
 * Checks the launcher's tables of tool scripts and task kinds against each other and against
 * folders on disk. The script tests compare the missing names and the message built from them,
 * first for a folder with gaps and then for the sample project. The task kind test ties each row
 * to a script in the started list.
 */
#include "launcher/task_kinds.h"
#include "launcher/tool_scripts.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace {

TEST(ToolScripts, MissingOnesNamedInTableOrder) {
    std::filesystem::path dir = testsupport::freshTempDir("tool-scripts");
    std::filesystem::create_directories(dir / "tools");
    // Three scripts are left out; update.py then comes back as a folder and must still be
    // reported.
    for (std::string_view name : launcher::requiredToolScripts)
        if (name != "report.py" && name != "aro_disc.py" && name != "update.py")
            std::ofstream(dir / "tools" / name) << "print()\n";
    std::filesystem::create_directories(dir / "tools" / "update.py"); // a folder does not count

    EXPECT_EQ(launcher::missingToolScripts(dir),
              (std::vector<std::string>{"aro_disc.py", "report.py", "update.py"}));
    EXPECT_EQ(launcher::missingScriptsText(dir),
              "The launcher's scripts are missing from tools\\ (aro_disc.py, report.py, "
              "update.py), so nothing can be checked. Download the release again. If you made "
              "this release yourself, its scripts are older than the launcher: tools/release.py "
              "packages the last commit - commit first, or make it with --worktree.");
    // A folder that does not exist lacks every required script, so 10 has to change along with
    // that table.
    EXPECT_EQ(launcher::missingToolScripts(dir / "nowhere").size(), 10u);
}

TEST(ToolScripts, SampleProjectHasEveryScript) {
    EXPECT_EQ(launcher::missingScriptsText(testsupport::sampleProject()), "");
    for (std::string_view name : launcher::startedToolScripts)
        EXPECT_TRUE(std::filesystem::is_regular_file(testsupport::sampleProject() / "tools" / name))
            << name;
}

// Each kind once, each with a script the launcher starts; an unknown kind keeps its task.
TEST(TaskKinds, OneRowPerKindWithAStartedScript) {
    std::set<std::string_view> kinds;
    for (const launcher::TaskKind& row : launcher::taskKinds) {
        // insert gives false for a kind already in the set, which exposes a duplicate row.
        EXPECT_TRUE(kinds.insert(row.kind).second) << row.kind;
        EXPECT_NE(std::find(launcher::startedToolScripts.begin(),
                            launcher::startedToolScripts.end(), row.script),
                  launcher::startedToolScripts.end())
            << row.kind;
        // Compares addresses: the lookup must return the table's own row, so the loop variable has
        // to be a reference.
        EXPECT_EQ(&launcher::taskKind(row.kind), &row);
    }
    EXPECT_EQ(launcher::taskKind("nothing").end, launcher::TaskEnd::keep);
    EXPECT_EQ(launcher::taskKind("backup").end, launcher::TaskEnd::dropOnSuccess);
}

} // namespace
