// The home pages in several states over the backdrop, through the whole frame root, on the
// system's own fonts, drawn by the CPU rasteriser and kept as PNG artefacts.
#include "tests/screens/home_fixture.h"

#include "tests/support/fake_fonts.h"

#include <functional>

namespace screenstest {
namespace {

using launcher::Json;

// Gives the pages real-looking saves, a backup and an update, so that the cards in the pictures
// are filled.
class HomeRender : public HomeFixture {
  protected:
    void SetUp() override {
        HomeFixture::SetUp();
        ui.width = 1100;
        // At 0.05 seconds a frame, the 20 frames drawn for each picture make one second, and the
        // 14 of a hover 0.7.
        ui.dt = 0.05f;
        fake::useMachineFonts();
        // The marks shift glyphs by 100 pixels per phase so that tests can read them back, which
        // would spoil a picture. TearDown turns them on again for the tests that follow.
        fakePhaseMarks = false;
        app.versionText = "1.4.2";
        app.current.saves = Json::parse(R"([{"slot": 1, "name": "Harnvik docks"}, {"slot": 2}])");
        app.current.backups = Json::parse(R"([{"name": "2026-12-24 18-02"}])");
        app.updateCheck = Json::parse(R"({"newer": true, "latest": "1.5.0"})");
    }
    void TearDown() override {
        fakePhaseMarks = true;
        HomeFixture::TearDown();
    }
};

TEST_F(HomeRender, HomePagesKeptAsPngs) {
    struct Case {
        const char* file;
        std::function<void()> setUp;
        const char* hover; // a text to rest the pointer on (its tooltip shows)
        const char* expect;
    };
    // There is no reset between the rows, so the order matters: a row clears what an earlier one
    // left and would spoil its picture. The crash row ends the running game, the packs row takes
    // back the crash, and the first combined row drops the packs task.
    const Case cases[] = {
        {"home_play.png",
         [this] { freshReport(R"({"next": "play", "build": {"built": true, "current": true}})"); },
         nullptr, "Play"},
        {"home_update.png",
         [this] {
             freshReport(R"({"next": "build", "build": {"built": true,
                 "reasons": ["the source changed since the last build"]}})");
         },
         "Update the build",
         "The source changed since the last build: updating builds the "
         "game again."},
        {"home_checking.png",
         [this] {
             freshReport(R"({"next": "play", "build": {"built": true, "info": {"opt": "lto"}}})");
             app.reportFromCache = true;
         },
         nullptr, "Checking"},
        {"home_running.png",
         [this] {
             freshReport(R"({"next": "play"})");
             app.gameRunning = true;
             // 754 seconds are 12 minutes and 34 seconds.
             app.gameStart = ui.now - 754;
         },
         nullptr, "Stop game"},
        {"home_crash.png",
         [this] {
             freshReport(R"({"next": "play"})");
             app.gameRunning = false;
             app.gameEnded = true;
             // The Windows code for an access violation. It doesn't fit a signed 32-bit number, so
             // the cast turns it into a negative exit code, as a crashed game would report it.
             app.gameExitCode = int32_t(0xC0000005u);
         },
         nullptr, "Dismiss"},
        {"home_packs.png",
         [this] {
             freshReport(R"({"next": "play"})");
             app.gameEnded = false;
             launcher::Task& t = giveTask("packs");
             t.stages.push_back({"swim", "Making the swim animations", 1, 0});
             t.progress = 1;
             t.total = 3;
         },
         nullptr, "Making the swim animations"},
        {"home_combined_none.png",
         [this] {
             app.task.reset();
             app.combinedMode = true;
             screens::state.demo = "ondrelnone";
         },
         nullptr, "Choose Tesmire Ondrel disc"},
        {"home_combined_build.png",
         [this] {
             screens::state.demo = "ondreldiscs";
             app.hero = "city";
         },
         "Build only", "Builds both cities, one after the other, and stays here."},
        {"home_combined_ready.png",
         [this] {
             screens::state.demo = "ondrelready";
             // The height stays for any row added after this one.
             ui.height = 960; // tall enough for the cards
             app.packs = Json::parse(R"({"built": [1, 2], "current": [3]})");
         },
         nullptr, "Two games at once: a strong PC helps."},
    };
    for (const Case& c : cases) {
        // Takes the pointer off the page, or the hover of the row before would still show its
        // tooltip in this picture.
        ui.leave();
        c.setUp();
        frames(20);
        ASSERT_EQ(screens::state.page, screens::PageHome) << c.file;
        // The label's place is known only once the page has come to rest, so the pointer is moved
        // after the first frames. In these rows the expected text is the tooltip's, not the
        // label's.
        if (c.hover) {
            const auto box = textBox(c.hover);
            ASSERT_TRUE(box) << c.file << ": " << drawnText();
            ui.mouse(box->x + box->w / 2, box->y + box->h / 2);
            frames(14);
        }
        EXPECT_TRUE(drew(c.expect)) << c.file << ": " << drawnText();
        keepPng(c.file);
    }
}

} // namespace
} // namespace screenstest
