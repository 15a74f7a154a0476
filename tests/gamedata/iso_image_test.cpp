#include "gamedata/iso_image.h"

#include "tests/gamedata/iso_bytes.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

namespace {

using isobytes::Bytes;
using isobytes::sector;

class IsoImageTest : public testing::Test {
  protected:
    std::filesystem::path dir = testsupport::freshTempDir("iso-image");
    launcher::IsoImage image;

    bool openBytes(const Bytes& bytes) {
        std::filesystem::path path = dir / "image.iso";
        image.close();
        isobytes::save(path, bytes);
        return image.open(path);
    }
};

TEST_F(IsoImageTest, SizeAndDescriptorChecks) {
    Bytes small = isobytes::blank(17, 17, 0);
    small.pop_back(); // 34815 bytes
    EXPECT_FALSE(openBytes(small));
    EXPECT_EQ(image.error, "image too small");
    small.push_back(0); // 34816 bytes, an empty root
    ASSERT_TRUE(openBytes(small));
    EXPECT_TRUE(image.files.empty());

    Bytes wrongType = isobytes::blank(20, 18, 0);
    wrongType[32768] = 2;
    EXPECT_FALSE(openBytes(wrongType));
    EXPECT_EQ(image.error, "not an ISO 9660 image");
    Bytes wrongId = isobytes::blank(20, 18, 0);
    wrongId[32773] = '2';
    EXPECT_FALSE(openBytes(wrongId));
    EXPECT_EQ(image.error, "not an ISO 9660 image");
    image.close();
    EXPECT_EQ(image.error, "not an ISO 9660 image") << "close keeps the last error";

    // Paths in the messages are UTF-8 (never the system's narrow code page).
    EXPECT_FALSE(image.open(dir / launcher::pathFromUtf8("absent-\xC3\xA9.iso")));
    EXPECT_EQ(image.error.rfind("cannot open ", 0), 0u);
    EXPECT_TRUE(image.error.ends_with("absent-\xC3\xA9.iso")) << image.error;
    isobytes::save(dir / "empty.iso", {});
    EXPECT_FALSE(image.open(dir / "empty.iso"));
    EXPECT_EQ(image.error, "cannot map " + launcher::pathToUtf8(dir / "empty.iso"));
}

TEST_F(IsoImageTest, RootMustLieInsideTheImage) {
    // 20 sectors; the root in sector 18 reaching exactly to the end, then one byte past it.
    Bytes exact = isobytes::blank(20, 18, 2 * sector);
    isobytes::dots(exact, 18 * sector, 18, 18);
    EXPECT_TRUE(openBytes(exact)) << image.error;
    Bytes over = exact;
    isobytes::putBoth32(over, 32768 + 156 + 10, 2 * sector + 1);
    EXPECT_FALSE(openBytes(over));
    EXPECT_EQ(image.error, "corrupt directory tree");
}

TEST_F(IsoImageTest, NestingDepthLimit) {
    // A chain of `levels` folders, each in its own sector, below the root in sector 18.
    auto chain = [](int levels) {
        Bytes b = isobytes::blank(size_t(19 + levels), 18, sector);
        for (int level = 0; level <= levels; ++level) {
            uint32_t self = uint32_t(18 + level);
            size_t at = self * sector;
            at += isobytes::dots(b, at, self, level ? self - 1 : self);
            if (level < levels) isobytes::record(b, at, "D", self + 1, sector, true);
        }
        return b;
    };
    ASSERT_TRUE(openBytes(chain(16))) << image.error;
    launcher::IsoEntry entry;
    EXPECT_TRUE(image.find("D/D/D/D/D/D/D/D/D/D/D/D/D/D/D/D", entry));
    EXPECT_TRUE(entry.directory);
    EXPECT_FALSE(openBytes(chain(17)));
    EXPECT_EQ(image.error, "corrupt directory tree");
}

TEST_F(IsoImageTest, RecordsAcrossSectorsNamesAndDuplicates) {
    Bytes b = isobytes::blank(22, 18, 2 * sector);
    size_t at = 18 * sector + isobytes::dots(b, 18 * sector, 18, 18);
    at += isobytes::record(b, at, "system.cnf;1", 20, 40, false);
    isobytes::record(b, at, "DUP.BIN;1", 21, 1, false);
    // The rest of sector 18 is zero: the walk goes on with sector 19.
    at = 19 * sector;
    at += isobytes::record(b, at, "NEXT.DAT;1", 21, 7, false);
    isobytes::record(b, at, "dup.bin;2", 21, 2, false);
    ASSERT_TRUE(openBytes(b)) << image.error;

    launcher::IsoEntry entry;
    for (const char* spelling : {"SYSTEM.CNF", "cdrom0:\\SYSTEM.CNF;1", "/system.cnf"}) {
        entry = {};
        EXPECT_TRUE(image.find(spelling, entry)) << spelling;
        EXPECT_EQ(entry.extent, 20u);
        EXPECT_EQ(entry.size, 40u);
        EXPECT_FALSE(entry.directory);
    }
    EXPECT_TRUE(image.find("NEXT.DAT", entry));
    EXPECT_EQ(entry.size, 7u);
    EXPECT_TRUE(image.find("DUP.BIN", entry));
    EXPECT_EQ(entry.size, 2u) << "the later record wins";
    EXPECT_EQ(image.files.size(), 3u);

    entry = {};
    EXPECT_FALSE(image.find("MISSING", entry));
    EXPECT_EQ(entry.size, 0u) << "a miss leaves the entry alone";
}

TEST_F(IsoImageTest, ReadZeroFillsPastTheEnd) {
    Bytes b = isobytes::blank(17, 17, 0);
    for (size_t i = b.size() - 4; i < b.size(); ++i) b[i] = 0xAB;
    ASSERT_TRUE(openBytes(b));
    unsigned char out[10];
    std::fill(std::begin(out), std::end(out), 0x55);
    EXPECT_FALSE(image.read(b.size() - 4, 10, out));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], i < 4 ? 0xAB : 0) << i;
    std::fill(std::begin(out), std::end(out), 0x55);
    EXPECT_FALSE(image.read(b.size(), 10, out));
    for (unsigned char c : out) EXPECT_EQ(c, 0);
    EXPECT_TRUE(image.read(32769, 5, out));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 5), "CD001");
    image.close();
    std::fill(std::begin(out), std::end(out), 0x55);
    EXPECT_FALSE(image.read(0, 10, out)) << "a closed image reads as zeros";
    EXPECT_EQ(out[0], 0);
}

// Crafted trees that would otherwise run for minutes, fill memory or read outside the
// directory. The walk is bounded by its work: a loop (eight folders pointing back at the root,
// 8^16 walks unbounded) ends within the image's size of directory bytes; folders sharing one
// region within the fixed budget; deep long names within the key budget. A record longer than
// its directory, and more records than any disc holds (self and parent records count), are
// refused too.
TEST_F(IsoImageTest, CraftedTreesAreRefused) {
    Bytes loop = isobytes::blank(20, 18, sector);
    size_t at = 18 * sector + isobytes::dots(loop, 18 * sector, 18, 18);
    for (int i = 0; i < 8; ++i)
        at += isobytes::record(loop, at, "LOOP" + std::to_string(i), 18, sector, true);
    uint64_t before = launcher::isoBytesTouched();
    EXPECT_FALSE(openBytes(loop));
    EXPECT_EQ(image.error, "corrupt directory tree");
    EXPECT_TRUE(image.files.empty());
    EXPECT_LE(launcher::isoBytesTouched() - before, loop.size() + 190) << "within the image size";

    // 1000 folders of 8 MiB of self records each in a 72 MiB image: 8 GB (250 million
    // records) to walk unbounded.
    const std::filesystem::path path = dir / "crafted.iso";
    const uint32_t dirLength = 8u << 20;
    isobytes::saveSparse(path, isobytes::sharedRegionTree(1000, dirLength, true), 72ull << 20);
    before = launcher::isoBytesTouched();
    EXPECT_FALSE(image.open(path));
    EXPECT_EQ(image.error, "corrupt directory tree");
    EXPECT_LE(launcher::isoBytesTouched() - before, launcher::IsoImage::maxDirectoryBytes + 190)
        << "within the fixed budget";
    EXPECT_GE(launcher::isoBytesTouched() - before, dirLength) << "a folder was walked";
    // Three of them fit the budget and open; in an image smaller than the three together
    // they do not.
    isobytes::saveSparse(path, isobytes::sharedRegionTree(3, dirLength),
                         isobytes::sharedRegionSize(3, dirLength));
    EXPECT_FALSE(image.open(path));
    isobytes::saveSparse(path, isobytes::sharedRegionTree(3, dirLength), 72ull << 20);
    ASSERT_TRUE(image.open(path)) << image.error;
    EXPECT_EQ(image.files.size(), 3u);
    image.close(); // an open image cannot be rewritten under Windows

    // Keys of up to 16 x 222 bytes in a 64 MiB image (the directory budget is not the bound).
    isobytes::saveSparse(path, isobytes::deepNameTree(7), 64ull << 20);
    before = launcher::isoBytesTouched();
    EXPECT_FALSE(image.open(path));
    EXPECT_EQ(image.error, "corrupt directory tree");
    const uint64_t touched = launcher::isoBytesTouched() - before;
    EXPECT_LT(touched, launcher::IsoImage::maxDirectoryBytes / 2) << "the key budget ends it first";
    EXPECT_GT(touched, launcher::IsoImage::maxKeyBytes / (16 * 222) * 256) << "after many walks";
    // One folder a level, the deepest key 16 x 222 bytes long, opens.
    isobytes::saveSparse(path, isobytes::deepNameTree(1), 64ull << 20);
    ASSERT_TRUE(image.open(path)) << image.error;
    EXPECT_EQ(image.files.size(), 16u);

    Bytes overlong = isobytes::blank(20, 18, 100);
    size_t n = isobytes::dots(overlong, 18 * sector, 18, 18);
    isobytes::record(overlong, 18 * sector + n, "LONG.NAME.THAT.RUNS.PAST;1", 19, 1, false);
    EXPECT_FALSE(openBytes(overlong));
    EXPECT_EQ(image.error, "corrupt directory tree");

    // maxRecords records, 60 to a sector, open; one more is refused, also when the records are
    // self or parent records.
    auto flood = [](size_t records, const std::string& name) {
        const size_t perSector = 60, dirSectors = (records + perSector - 1) / perSector;
        Bytes b = isobytes::blank(18 + dirSectors, 18, uint32_t(dirSectors * sector));
        for (size_t i = 0; i < records; ++i)
            isobytes::record(b, (18 + i / perSector) * sector + (i % perSector) * 34, name, 17, 1,
                             false);
        return b;
    };
    EXPECT_TRUE(openBytes(flood(launcher::IsoImage::maxRecords, "A"))) << image.error;
    EXPECT_EQ(image.files.size(), 1u);
    for (const std::string& name : {std::string("A"), std::string(1, '\0'), std::string(1, '\1')}) {
        EXPECT_FALSE(openBytes(flood(launcher::IsoImage::maxRecords + 1, name))) << int(name[0]);
        EXPECT_EQ(image.error, "corrupt directory tree");
    }
}

// A folder named by two records is walked for each: its files are found under both names.
TEST_F(IsoImageTest, FolderNamedTwice) {
    Bytes b = isobytes::blank(21, 18, sector);
    size_t at = 18 * sector + isobytes::dots(b, 18 * sector, 18, 18);
    at += isobytes::record(b, at, "ONE", 19, sector, true);
    isobytes::record(b, at, "TWO", 19, sector, true);
    at = 19 * sector + isobytes::dots(b, 19 * sector, 19, 18);
    isobytes::record(b, at, "FILE.BIN;1", 20, 5, false);
    ASSERT_TRUE(openBytes(b)) << image.error;
    launcher::IsoEntry entry;
    EXPECT_TRUE(image.find("ONE/FILE.BIN", entry));
    EXPECT_TRUE(image.find("TWO/FILE.BIN", entry));
    EXPECT_EQ(entry.size, 5u);
}

TEST(NormalizeIsoPath, Examples) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"cdrom0:\\SLUS_292.17;1", "SLUS_292.17"},
        {"CDROM0:\\slus_292.17;1", "SLUS_292.17"},
        {"/system.cnf", "SYSTEM.CNF"},
        {"a\\\\b//c/", "A/B/C"},
        {"Cdrom0:\\X", "CDROM0:/X"},
        {"cdrom0:", ""},
        {"dir\\\xC3\xA9.txt;9;x", "DIR/\xC3\xA9.TXT"},
    };
    for (const Case& c : cases) EXPECT_EQ(launcher::normalizeIsoPath(c.in), c.out) << c.in;
}

} // namespace
