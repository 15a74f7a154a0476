// The task kinds: for each, the tool script its starter runs, the title shown while it runs and
// what its end does with the task. Read by the task starters and by the task completion.
#pragma once

#include <array>
#include <string_view>

namespace launcher {

// Whether a finished task stays for its page.
enum class TaskEnd {
    keep,          // always stays (its page shows the outcome)
    dropOnSuccess, // needs no page when it succeeded; a failure stays
    dropAlways,    // never has a page: the outcome goes to a notice or a field
};

struct TaskKind {
    std::string_view kind;
    std::string_view script; // in the project's tools folder
    std::string_view title;  // empty: the starter gives it (a mods command, a game's build)
    TaskEnd end;
};

inline constexpr std::array<TaskKind, 15> taskKinds = {{
    {"build", "build.py", "", TaskEnd::keep},
    {"tools", "setup_vs.py", "Installing the build tools", TaskEnd::keep},
    {"packs", "ondrel_auto.py", "Getting the Ondrel packs ready", TaskEnd::dropAlways},
    {"mods_list", "mods.py", "Reading the mods", TaskEnd::dropAlways},
    {"mods", "mods.py", "", TaskEnd::dropAlways},
    {"backup", "backup.py", "Backing up your saves", TaskEnd::dropOnSuccess},
    {"backup_list", "backup.py", "Listing backups", TaskEnd::dropOnSuccess},
    {"restore", "backup.py", "Restoring saves", TaskEnd::dropOnSuccess},
    {"report", "report.py", "Making a report", TaskEnd::keep},
    {"update_check", "update.py", "Checking for updates", TaskEnd::dropOnSuccess},
    {"update", "update.py", "Updating", TaskEnd::keep},
    {"build_dir_check", "build_dir.py", "Checking the folder", TaskEnd::keep},
    {"build_dir_set", "build_dir.py", "Changing the build folder", TaskEnd::keep},
    {"rip_list", "rip_disc.py", "Looking for discs", TaskEnd::dropOnSuccess},
    {"rip", "rip_disc.py", "Copying the disc", TaskEnd::keep},
}};

// The row of a kind; an unknown kind gets an empty row that keeps its task.
const TaskKind& taskKind(std::string_view kind);

} // namespace launcher
