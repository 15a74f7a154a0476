// Each wizard step drawn by the frame root with the system's fonts and the CPU rasteriser,
// kept as PNG artefacts to look at.
#include "tests/screens/setup_support.h"

#include "screens/state.h"
#include "tests/support/fake_fonts.h"

namespace screenstest {
namespace {

// Takes the report helpers and page drawing from Setup and adds real fonts, so the pictures show
// readable text.
class Shots : public Setup {
  protected:
    void SetUp() override {
        Setup::SetUp();
        // Runs after Setup::SetUp, which builds the screen fixture and sets how the fake fonts
        // place glyphs.
        fake::useMachineFonts();
    }
    // The state to be pictured must be complete before the call, as 120 frames are drawn from it
    // before the PNG is kept.
    void shoot(const char* name) {
        frames(120);
        keepPng(std::string("setup_") + name + ".png");
    }
};

TEST_F(Shots, EachStep) {
    app.pythonExe = "C:/Kavro/python/python.exe";
    const char* warned = R"({"next": "disc",
        "folder": {"warnings": [{"message": "The build folder is in OneDrive: syncing slows the build"}],
                   "free_bytes": 48318382080, "need_bytes": 3000000000},
        "memory": {"ok": true, "message": "16.0 GB of memory"},
        "compiler": {"ok": false, "code": "no_vs", "toolchain": "msvc",
                     "message": "No C++ compiler was found: install the build tools"},
        "downloads": {"ok": true, "bundled": true}, "python": {"version": "3.12.4"},
        "cpu": {"ok": true, "message": "AMD Ryzen 7 5800X: new enough"}})";
    // This report already names disc as the next step, yet the first picture is of the folder
    // step; setting buildFolderConfirmed below is what lets the wizard move on.
    freshReport(warned);
    shoot("folder");

    screens::state.buildFolderConfirmed = true;
    app.current.disc = project / "downloads" / "Kavro Tesmire Ondrel (USA).iso";
    app.current.discSet = true;
    // Clears the whole result first, so no field of an earlier check stays beside the new code and
    // message.
    app.current.discCheck = {};
    app.current.discCheck.code = "not_iso";
    app.current.discCheck.message =
        "The file is not a disc image (.iso): its first sectors are empty";
    app.drives = launcher::Json::parse(
        R"j([{"drive": "E:", "ok": true, "message": "Kavro: Tesmire Ondrel (USA)", "boot": "SLUS_291.04"},
            {"drive": "F:", "ok": false, "message": "No disc in the drive"}])j");
    screens::state.opticalDrive = "E:";
    shoot("disc");
    screens::state.drivesOpen = true; // after the step change, which closes the panel
    shoot("disc_drives");

    app.current.discCheck.ok = true;
    app.current.discCheck.code = "ok";
    app.current.discCheck.message = "Kavro: Tesmire Ondrel - USA (SLUS-29104) v1.01";
    app.current.discFoundAutomatically = true;
    // With the disc verified the wizard would go on to the tools, so the override holds it on step
    // 1 for this picture; -1 hands the choice back to the report.
    screens::state.stepOverride = 1;
    shoot("disc_verified");

    screens::state.stepOverride = -1;
    shoot("tools");

    // Built but not current, with two reasons, gives the build step its outdated look and a list
    // to draw.
    freshReport(R"({"next": "build", "folder": {"warnings": []},
        "memory": {"ok": true, "message": "16.0 GB of memory"},
        "compiler": {"ok": true, "message": "C++ compiler: clang 18.1"},
        "downloads": {"ok": true, "bundled": true}, "python": {"version": "3.12.4"},
        "build": {"built": true, "current": false,
                  "reasons": ["The sources changed since the last build",
                              "Another disc image was chosen since the last build"]}})");
    screens::openSetupStep(3); // as from the home page, with the Close button
    shoot("game");
}

} // namespace
} // namespace screenstest
