// The saves sheet: the thumbnail grid's crop and sampling, the run merge, the cache with its
// one try per screenshot version (truncated, corrupt and oversized files), Play only for the
// slots the game loads, Restore through dialog 1; and backup then restore end to end through
// the sample project's backup tool, with a thumbnail from a real PNG.
#include "tests/screens/sheets_fixture.h"

#include "base/paths.h"
#include "base/png.h"
#include "platform/system.h"
#include "screens/sheets/saves.h"
#include "screens/sheets/thumbnails.h"
#include "tests/launcher/app_support.h"
#include "tests/launcher/sample_copy.h"
#include "ui/context.h"
#include "ui/palette.h"

#include <atomic>
#include <cmath>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace screenstest {
namespace {

// red = x mod 256, green = y mod 256, blue 7.
std::vector<uint8_t> coordinateImage(int32_t w, int32_t h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(x & 255);
            p[1] = uint8_t(y & 255);
            p[2] = 7;
            p[3] = 255;
        }
    return rgba;
}

const uint8_t* cell(const std::vector<uint8_t>& grid, int32_t gx, int32_t gy) {
    return &grid[(size_t(gy) * screens::kThumbColumns + size_t(gx)) * 3];
}

TEST(Thumbnails, CropAndSamplingOfSquareWideAndWidescreenImages) {
    struct Case {
        int32_t w, h;
        int32_t gx, gy;
        int red, green;
        const char* why;
    };
    const Case cases[] = {
        // 256 x 256: the middle 144 rows (from row 56), cells 4 x 4 pixels, every pixel sampled.
        {256, 256, 0, 0, 1, 57, "square: top-left cell of the middle band"},
        {256, 256, 63, 35, 253, 197, "square: bottom-right cell"},
        // 512 x 144: the middle 256 columns (from column 128).
        {512, 144, 0, 0, 129, 1, "wide: first cell starts at column 128"},
        {512, 144, 63, 0, (380 + 381 + 382 + 383) / 4 % 256, 1, "wide: last cell"},
        // 1920 x 1080: 30 x 30 pixel cells sampled every 5th pixel: 30, 35 ... 55 average 42
        // (all 30 pixels would give 44).
        {1920, 1080, 1, 0, 42, 12, "16:9: every fifth pixel"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> image = coordinateImage(c.w, c.h);
        const std::vector<uint8_t> grid = screens::thumbnailGrid(image.data(), c.w, c.h);
        ASSERT_EQ(grid.size(), 6912u);
        EXPECT_EQ(cell(grid, c.gx, c.gy)[0], c.red) << c.why;
        EXPECT_EQ(cell(grid, c.gx, c.gy)[1], c.green) << c.why;
        EXPECT_EQ(cell(grid, c.gx, c.gy)[2], 7) << c.why;
    }
}

TEST(Thumbnails, ASmallImageRepeatsItsPixelsAcrossEveryCell) {
    const std::vector<uint8_t> image = coordinateImage(32, 18);
    const std::vector<uint8_t> grid = screens::thumbnailGrid(image.data(), 32, 18);
    for (int32_t gy = 0; gy < screens::kThumbRows; ++gy)
        for (int32_t gx = 0; gx < screens::kThumbColumns; ++gx) {
            ASSERT_EQ(cell(grid, gx, gy)[0], gx / 2) << gx << "," << gy;
            ASSERT_EQ(cell(grid, gx, gy)[1], gy / 2) << gx << "," << gy;
            ASSERT_EQ(cell(grid, gx, gy)[2], 7) << "no black cell at " << gx << "," << gy;
        }
}

TEST(Thumbnails, RunsCompareWithTheirFirstCellAndFillThePicture) {
    ui::context = ui::Context{};
    // Red drifts by 4 per cell: neighbours never differ by more than 10, but the run's first
    // cell does from the fourth cell on.
    std::vector<uint8_t> grid(6912, 0);
    for (int32_t gy = 0; gy < screens::kThumbRows; ++gy)
        for (int32_t gx = 0; gx < screens::kThumbColumns; ++gx)
            grid[(size_t(gy) * 64 + size_t(gx)) * 3] = uint8_t(4 * gx);
    EXPECT_EQ(screens::thumbnailRunEnd(grid.data(), 0), 3);
    EXPECT_EQ(screens::thumbnailRunEnd(grid.data(), 3), 6);
    EXPECT_EQ(screens::thumbnailRunEnd(grid.data(), 63), 64);

    const ui::Rect p{10, 20, 96, 54};
    auto drawn = [&](const std::vector<uint8_t>& pixels) {
        draw::beginFrame(200, 200);
        screens::drawThumbnail(p, pixels);
        draw::endFrame();
        return testui::instances(0);
    };
    const std::vector<draw::Instance> runs = drawn(grid);
    ASSERT_EQ(runs.size(), 36u * 22u); // 21 runs of three cells and one of the last cell
    EXPECT_FLOAT_EQ(runs[0].rect[0], 10);
    EXPECT_FLOAT_EQ(runs[0].rect[1], 20);
    EXPECT_FLOAT_EQ(runs[0].rect[2], 10 + std::floor(3 * 96.0f / 64 + 0.5f));
    EXPECT_EQ(runs[0].color0, 0xFF000000u) << "the run's first cell's colour, opaque";
    EXPECT_EQ(runs[1].color0, 0xFF00000Cu);
    EXPECT_FLOAT_EQ(runs.back().rect[2], 106);
    EXPECT_FLOAT_EQ(runs.back().rect[3], 74);
    // One flat colour is one rectangle per row.
    EXPECT_EQ(drawn(std::vector<uint8_t>(6912, 90)).size(), 36u);
}

class SavesSheet : public Sheets {
  protected:
    void SetUp() override {
        Sheets::SetUp();
        screens::saveThumbnails.clear();
    }
    void TearDown() override {
        screens::saveThumbnails.clear();
        Sheets::TearDown();
    }
    std::filesystem::path writeShot(const std::string& name, int32_t w, int32_t h) {
        const std::filesystem::path path = root / "shots" / name;
        std::filesystem::create_directories(path.parent_path());
        const std::vector<uint8_t> image = coordinateImage(w, h);
        EXPECT_TRUE(launcher::writePng(path, w, h, image.data()));
        return path;
    }
};

TEST_F(SavesSheet, AScreenshotIsDecodedOncePerVersion) {
    const std::string good = launcher::pathToUtf8(writeShot("good.png", 160, 90));
    const screens::SaveThumbnail* t = screens::thumbnailFor(1, good, 100);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->ready);
    EXPECT_EQ(cell(t->pixels, 1, 0)[0], 3); // columns 2 to 4 of 2.5-pixel cells
    screens::thumbnailFor(1, good, 100);
    EXPECT_EQ(screens::saveThumbnails[1].decodes, 1) << "the same version is not read again";
    EXPECT_TRUE(screens::thumbnailFor(1, good, 101)->ready);
    EXPECT_EQ(screens::saveThumbnails[1].decodes, 2) << "a new time rebuilds it";

    // Files that fail: not ready, and not tried again until the version changes.
    std::string bytes = statetest::readFile(good);
    const std::filesystem::path truncated = root / "shots" / "truncated.png";
    statetest::writeFile(truncated, bytes.substr(0, bytes.size() / 2));
    const std::filesystem::path corrupt = root / "shots" / "corrupt.png";
    statetest::writeFile(corrupt, "\x89PNG\r\n\x1a\n this is not a picture");
    // A valid header for 20000 x 20000 pixels: beyond the reader's limits, refused before any
    // pixel memory is taken.
    std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    launcher::appendBe32(ihdr, 20000);
    launcher::appendBe32(ihdr, 20000);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    launcher::appendPngChunk(huge, "IHDR", ihdr);
    launcher::appendPngChunk(huge, "IEND", {});
    const std::filesystem::path oversized = root / "shots" / "huge.png";
    statetest::writeFile(oversized, std::string(huge.begin(), huge.end()));
    int32_t slot = 2;
    for (const std::filesystem::path& bad : {truncated, corrupt, oversized, root / "missing.png"}) {
        const std::string path = launcher::pathToUtf8(bad);
        EXPECT_FALSE(screens::thumbnailFor(slot, path, 5)->ready) << path;
        EXPECT_FALSE(screens::thumbnailFor(slot, path, 5)->ready) << path;
        EXPECT_EQ(screens::saveThumbnails[slot].decodes, 1) << path;
        ++slot;
    }
    // Mended in place under the same version: still the placeholder until the time changes.
    std::filesystem::copy_file(good, corrupt, std::filesystem::copy_options::overwrite_existing);
    EXPECT_FALSE(screens::thumbnailFor(3, launcher::pathToUtf8(corrupt), 5)->ready);
    EXPECT_TRUE(screens::thumbnailFor(3, launcher::pathToUtf8(corrupt), 6)->ready);

    // No shot: no picture, and the slot's entry goes.
    EXPECT_EQ(screens::thumbnailFor(1, "", 0), nullptr);
    EXPECT_EQ(screens::saveThumbnails.count(1), 0u);
}

// A greyscale PNG of width x height black pixels in a fixed-Huffman stream of 258-byte copies:
// a small file for a large image.
std::string blackPng(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bits = {0x78, 0x01};
    int bit = 8;
    auto put = [&](uint32_t value, int count) { // least significant bit first
        for (int i = 0; i < count; ++i) {
            if (bit == 8) bits.push_back(0), bit = 0;
            bits.back() |= uint8_t(((value >> i) & 1) << bit++);
        }
    };
    auto code = [&](uint32_t value, int count) { // Huffman codes go most significant bit first
        for (int i = count - 1; i >= 0; --i) put((value >> i) & 1, 1);
    };
    put(1, 1); // the last block
    put(1, 2); // fixed codes
    uint64_t raw = uint64_t(width + 1) * height;
    code(0x30, 8); // the literal 0
    for (raw -= 1; raw >= 258; raw -= 258) {
        code(0xC5, 8); // length 258
        code(0, 5);    // distance 1
    }
    for (; raw > 0; --raw) code(0x30, 8);
    code(0, 7); // end of block
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    launcher::appendBe32(ihdr, width);
    launcher::appendBe32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});
    launcher::appendPngChunk(file, "IHDR", ihdr);
    launcher::appendPngChunk(file, "IDAT", bits);
    launcher::appendPngChunk(file, "IEND", {});
    return std::string(file.begin(), file.end());
}

TEST_F(SavesSheet, AScreenshotOfTooManyPixelsShowsThePlaceholder) {
    // Just over the bound: a file of about 200 KB that would take 128 MiB of pixels.
    const std::filesystem::path big = root / "shots" / "big.png";
    statetest::writeFile(big, blackPng(8192, 4097));
    EXPECT_LT(std::filesystem::file_size(big), 256u << 10);
    EXPECT_FALSE(screens::thumbnailFor(1, launcher::pathToUtf8(big), 1)->ready);
    // The same kind of file within the bound is a picture.
    const std::filesystem::path small = root / "shots" / "small.png";
    statetest::writeFile(small, blackPng(640, 360));
    EXPECT_TRUE(screens::thumbnailFor(2, launcher::pathToUtf8(small), 1)->ready);
}

TEST_F(SavesSheet, AScreenshotThatIsAFifoOrADeviceIsNotWaitedFor) {
    const std::filesystem::path fifo = root / "shots" / "fifo.png";
    std::filesystem::create_directories(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Should the open wait for a writer, this one comes after a while, so the test ends and
    // fails instead of hanging.
    std::atomic<bool> done{false}, rescued{false};
    std::thread guard([&] {
        for (int i = 0; i < 500 && !done; ++i) platform::sleepSeconds(0.01);
        if (done) return;
        rescued = true;
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    EXPECT_FALSE(screens::thumbnailFor(1, launcher::pathToUtf8(fifo), 1)->ready);
    done = true;
    guard.join();
    EXPECT_FALSE(rescued) << "the UI thread waited on the FIFO";
    EXPECT_FALSE(screens::thumbnailFor(2, "/dev/zero", 1)->ready);
}

TEST_F(SavesSheet, TwoRowsOfOneSlotDoNotDecodeEveryFrame) {
    const std::string a = launcher::pathToUtf8(writeShot("a.png", 64, 36));
    const std::string b = launcher::pathToUtf8(writeShot("b.png", 64, 36));
    app.saves = launcher::Json::parse(R"([{"slot": 1, "shot": ")" + a + R"(", "shot_time": 1},
        {"slot": 1, "shot": ")" + b + R"(", "shot_time": 2}])");
    openAndSettle(screens::SheetSaves);
    EXPECT_EQ(screens::saveThumbnails[1].path, a) << "the first row of the slot keeps its picture";
    EXPECT_EQ(screens::saveThumbnails[1].decodes, 1);
}

TEST_F(SavesSheet, PlayOnlyForTheSlotsTheGameLoads) {
    for (int32_t slot : {-1, 0, 9, 12}) EXPECT_FALSE(screens::saveSlotPlayable(slot)) << slot;
    for (int32_t slot : {1, 4, 8}) EXPECT_TRUE(screens::saveSlotPlayable(slot)) << slot;

    app.saves = launcher::Json::parse(R"([{"slot": 1, "name": "Harbour"}, {"slot": 9},
        {"slot": 8, "name": ""}, {"slot": 0}])");
    verifiedDisc();
    app.reportReady = true;
    app.report = launcher::Json::parse(R"({"next": "play"})");
    openAndSettle(screens::SheetSaves);
    const bool offered[] = {true, false, true, false};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(drawn(idIn(i + 1000, "Play")), offered[i]) << i;
        EXPECT_EQ(enabled(idIn(i + 1000, "Play")), offered[i]) << i;
    }

    // Play closes the sheet and plays that slot; here the game is not built, so it is refused
    // in a danger toast.
    activate(idIn(2 + 1000, "Play"));
    EXPECT_EQ(screens::state.sheet, screens::SheetNone);
    ASSERT_FALSE(screens::state.toasts.empty());
    EXPECT_EQ(screens::state.toasts.back().colour, ui::palette[ui::role::danger]);
}

TEST_F(SavesSheet, RestoreAsksThroughTheDialogAndWaitsForTheGameAndTasks) {
    app.backups = launcher::Json::parse(R"([{"name": "TMO 2026-12-01 10-00-00",
        "saves": "2 saved games"}, {"name": "TMO older", "saves": "damaged"}])");
    openAndSettle(screens::SheetSaves);
    EXPECT_TRUE(enabled(idIn(0, "Restore")));
    EXPECT_TRUE(enabled(ui::getId("Back up now")));

    app.gameRunning = true;
    frame();
    EXPECT_FALSE(enabled(idIn(0, "Restore"))) << "not while the game runs";
    app.gameRunning = false;
    giveTask("backup_list");
    frame();
    EXPECT_FALSE(drawn(idIn(0, "Restore"))) << "the list is loading";
    EXPECT_FALSE(enabled(ui::getId("Back up now")));
    app.task->finished = true;
    frame();

    activate(idIn(1, "Restore"));
    EXPECT_EQ(screens::state.backupName, "TMO older");
    EXPECT_EQ(screens::state.dialog, screens::DialogRestore);
    EXPECT_EQ(screens::state.sheet, screens::SheetSaves) << "the dialog opens over the sheet";
}

TEST(SavesDetail, TheSlotAndTheLocalTime) {
    EXPECT_EQ(screens::saveDetailLine(3, 1e300), "Slot 3  \xC2\xB7  ");
    EXPECT_EQ(screens::saveDetailLine(3, NAN), "Slot 3  \xC2\xB7  ");
    const std::string line = screens::saveDetailLine(4, 1767225600); // 2026-01-01 00:00 UTC
    ASSERT_EQ(line.size(), std::string("Slot 4  \xC2\xB7  2026-01-01 00:00").size()) << line;
    EXPECT_EQ(line.substr(0, 14), "Slot 4  \xC2\xB7  20");
}

// Backup, then restore, through the sample project's backup tool; the saved game's thumbnail
// comes from a real PNG next to the save.
TEST_F(SavesSheet, BackUpAndRestoreThroughTheSampleTool) {
    if (!tasktest::useSampleProject(app, project)) GTEST_SKIP() << "no python3";
    const std::filesystem::path data = root / "data";
    testsupport::setEnv("ARO_DATA_DIR", launcher::pathToUtf8(data));
    testsupport::setEnv("SAMPLE_DELAY", "0");
    statetest::writeFile(data / "saves" / "slot1.sav", "Harbour run\n");
    const std::vector<uint8_t> shot = coordinateImage(320, 180);
    ASSERT_TRUE(launcher::writePng(data / "saves" / "slot1.png", 320, 180, shot.data()));

    auto frameUntil = [this](const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            app.tick(platform::now());
            frame();
            if (done()) return true;
            platform::sleepSeconds(0.005);
        }
        return false;
    };
    auto idle = [this] { return !app.task || app.task->finished; };

    screens::openSheet(screens::SheetSaves);
    frame();
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "backup_list") << "the first frame asks for the lists";
    ASSERT_TRUE(frameUntil([&] { return idle() && app.saves.size() == 1; }));
    frame();
    ASSERT_EQ(screens::saveThumbnails.count(1), 1u);
    EXPECT_TRUE(screens::saveThumbnails[1].ready) << "the thumbnail from the real PNG";
    EXPECT_EQ(app.backups.size(), 0u);

    activate(ui::getId("Back up now"));
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "backup");
    ASSERT_TRUE(frameUntil([&] { return idle() && app.backups.size() == 1; }))
        << "the lists are asked for again after the backup";
    EXPECT_EQ(app.backups.at(0).get("saves").str(), "1 saved game");

    statetest::writeFile(data / "saves" / "slot1.sav", "Overwritten\n");
    frame();
    activate(idIn(0, "Restore"));
    ASSERT_EQ(screens::state.dialog, screens::DialogRestore);
    frames(20);
    activate(ui::getId("Restore##dialog"));
    ASSERT_TRUE(app.task);
    EXPECT_EQ(app.task->kind, "restore");
    EXPECT_EQ(screens::state.sheet, screens::SheetNone);
    ASSERT_TRUE(frameUntil(idle));
    EXPECT_EQ(app.task ? app.task->exitCode : 0, 0);
    EXPECT_EQ(statetest::readFile(data / "saves" / "slot1.sav"), "Harbour run\n");
    testsupport::setEnv("ARO_DATA_DIR", "");
    testsupport::setEnv("SAMPLE_DELAY", "");
}

} // namespace
} // namespace screenstest
