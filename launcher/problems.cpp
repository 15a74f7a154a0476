/*
 * Turns a problem code into the title and advice shown for it. The fixed entries are copied into
 * an ordered map by a static initialiser, looked up by code while the program runs, and cleared by
 * an exit handler. The order of the definitions matters: the map object must stand above the
 * initialiser that fills it, because objects in one source file are initialised from top to
 * bottom. A lookup that finds nothing, including one made after the table was cleared, gets the
 * fallback entry.
 */
#include "launcher/problems.h"

#include <cstdlib>
#include <utility>

namespace launcher {

namespace {

// Shared by the fallback and by the entries whose cause can only be found in the log.
const char* const detailsHint = "Open the log for the details, or copy a report for help.";

// Has static lifetime because findProblem hands out a reference to it. It is kept outside the map,
// so clearing the table does not touch it.
const Problem fallbackProblem = {"Something went wrong", detailsHint};

// The fixed entries, in the order of the codes' definition.
const std::pair<const char*, Problem> problemEntries[] = {
    {"no_vs",
     {"Visual Studio's C++ tools aren't installed",
      "The game is compiled on your PC. Use \"Install build tools\" on the Build tools step (a "
      "free download from Microsoft, about 6 GB)."}},
    {"no_cpp_tools",
     {"Visual Studio has no C++ tools",
      "Use \"Install build tools\", or in the Visual Studio Installer choose Modify and tick "
      "\"Desktop development with C++\" and \"C++ Clang tools for Windows\"."}},
    {"no_clang",
     {"The C++ Clang tools are missing",
      "Use \"Add the Clang tools\", or in the Visual Studio Installer choose Modify and tick "
      "\"C++ Clang tools for Windows\"."}},
    {"old_clang",
     {"Visual Studio's clang is too old",
      "Update Visual Studio: open the Visual Studio Installer and choose Update."}},
    {"no_cmake",
     {"CMake couldn't be found or downloaded",
      "The build downloads CMake when none is installed, and that failed: check the internet "
      "connection and build again, or install CMake (cmake.org) or Visual Studio's \"C++ CMake "
      "tools for Windows\" (Visual Studio Installer, Modify)."}},
    {"vcvars_failed",
     {"Visual Studio's environment could not be set up",
      "Repair Visual Studio from the Visual Studio Installer (More > Repair)."}},
    {"no_disc", {"No disc image", "Choose your game's disc image (.iso, USA) on the Disc step."}},
    {"disc_not_found",
     {"The disc image is gone", "It was moved or deleted: choose it again on the Disc step."}},
    {"wrong_disc",
     {"This is not the supported disc",
      "Only the USA discs work: Kavro: Sollara Ondrel (SLUS-29217) and Kavro: Tesmire Ondrel "
      "(SLUS-29104). Choose another image."}},
    {"download_failed",
     {"A download failed",
      "The first build downloads libraries. Check the internet connection and try again (a "
      "release with a deps folder needs none)."}},
    {"configure_failed", {"Setting up the build failed", detailsHint}},
    {"disk_full",
     {"The drive is full", "Free some space (a build needs about 3 GB) and build again."}},
    {"path_too_long",
     {"A path is too long for Windows",
      "Move the whole folder somewhere short, like C:\\Games\\ARO, and build again."}},
    {"file_locked",
     {"A file was locked",
      "Often an antivirus scanning the build, or a cloud-synced folder. Build again; if it keeps "
      "happening, add the folder to Windows Security's exclusions or move it out of OneDrive."}},
    {"out_of_memory",
     {"The PC ran out of memory",
      "Close other programs and build again; it continues where it stopped."}},
    {"file_dates",
     {"Files are dated in the future",
      "Some files in the folder are newer than the PC's clock, so the build keeps starting "
      "over. Check that Windows' clock and time zone are right, then build again."}},
    {"build_failed", {"The build failed", detailsHint}},
    {"recompiler_failed", {"Recompiling the game failed", detailsHint}},
    {"cpu_unsupported",
     {"This processor is too old for the game",
      "The game needs a processor with SSE4.2: an Intel Core i (2008) or AMD Bulldozer (2011) "
      "or newer."}},
    {"illegal_instruction",
     {"A program used an instruction this processor doesn't have",
      "It was built for a newer processor. Build again: the build is set up for this PC's "
      "processor. If it happens again, copy a report for help."}},
    {"missing_dll",
     {"A program is missing a library",
      "Install the latest Microsoft Visual C++ Redistributable (x64) from Microsoft, then build "
      "again."}},
    {"elevation_denied",
     {"The installer wasn't allowed to run",
      "Installing the build tools needs administrator rights: accept the Windows prompt."}},
    {"install_failed",
     {"The installer didn't finish",
      "Run it again, or install \"Build Tools for Visual Studio\" yourself from "
      "visualstudio.microsoft.com with \"Desktop development with C++\" and \"C++ Clang tools "
      "for Windows\"."}},
    {"reboot_needed",
     {"Restart Windows to finish", "The installer needs a restart before the tools work."}},
    {"python_failed", {"A tool could not run", "Python stopped with an error: open the log."}},
    {"answer_unreadable",
     {"The tool's answer could not be read",
      "It ended without an answer the launcher understands (cut off, or not its JSON). The log "
      "shows what it printed; copy a report for help."}},
    {"git_checkout", {"This is a git checkout", "Update it with git pull, then build again."}},
    {"build_dir_refused", {"That folder can't be used", "Choose another folder for the build."}},
    {"network", {"No connection", "Check the internet connection and try again."}},
    {"update_incomplete",
     {"The update couldn't replace every file",
      "Something held some of them open (often an antivirus or a cloud-synced folder); the "
      "folder is still the old release. Close the game and update again, or extract the new "
      "release's zip into a new folder."}},
};

// filled is kept apart from the table's size: after destroyProblemTable the table is empty but
// filled stays true, so a late initProblemTable does not fill it again or register a second exit
// handler.
struct ProblemState {
    ProblemTable table;
    bool filled = false;
};
// Must stay above problemTableReady. Defined below it, the map would be filled before its
// constructor had run, and then be constructed over.
ProblemState problems;

// Fills the table before the entry point runs.
[[maybe_unused]] const bool problemTableReady = (initProblemTable(), true);

} // namespace

// Gives a reference to the live table, not a copy, so a caller that keeps it sees the table become
// empty at exit.
const ProblemTable& problemTable() {
    return problems.table;
}

void initProblemTable() {
    if (problems.filled) return;
    problems.filled = true;
    // emplace keeps the entry already there, so if a code were listed twice the first one would
    // count. Each code is copied into a std::string key, while a Problem copies just its two
    // pointers to static text.
    for (const auto& [code, problem] : problemEntries) problems.table.emplace(code, problem);
    // Registered after the map was constructed. Exit handlers and static destructors run in
    // reverse order, so the clearing comes before the map's own destructor and never touches a
    // destroyed map.
    std::atexit(destroyProblemTable);
}

// References that findProblem returned to table entries are invalid after this. The title and hint
// pointers copied from them stay good, since they point to string literals.
void destroyProblemTable() {
    problems.table.clear();
}

// The map's std::less<> lets find compare the string_view directly, without building a std::string
// for each lookup. "no_disc" finds its entry, while "no_dis", "No_Disc" and an empty code all get
// the fallback. The reference stays valid until the table is cleared, as nothing is removed from
// the map before then.
const Problem& findProblem(std::string_view code) {
    auto it = problems.table.find(code);
    return it == problems.table.end() ? fallbackProblem : it->second;
}

} // namespace launcher
