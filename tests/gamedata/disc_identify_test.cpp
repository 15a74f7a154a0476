/*
 * Checks how a path is turned into a verdict on a disc: a code, a message, the boot file's name
 * and the game it belongs to. Prepared images cover the accepted and refused discs, and the other
 * cases are made by patching such an image in memory and saving it to a temporary folder. The boot
 * file's name picks the game and its SHA-1 decides whether the build is supported, so the tests
 * use a table with the digests of their own images. Those digests must be loaded before a fixture
 * is built, because the table keeps pointers into them.
 */
#include "gamedata/disc_identify.h"

#include "gamedata/iso_image.h"
#include "gamedata/sha1.h"
#include "tests/gamedata/iso_bytes.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// The ending shared by the messages for a PS2 disc of another release or game.
const std::string supported = ". Supported: Kavro: Sollara Ondrel (USA, SLUS-29217) and Kavro: "
                              "Tesmire Ondrel (USA, SLUS-29104)";

fs::path images() {
    return testsupport::hostPath(KOL_DISC_IMAGES);
}

// The digest sha1sum gave for an image's boot file when the image was built.
std::string sha1sumOf(const char* name) {
    // Reading one word stops at the first space, which drops the file name that sha1sum prints
    // after the digest. A missing file gives an empty string.
    std::ifstream in(images() / (std::string(name) + ".sha1"));
    std::string digest;
    in >> digest;
    return digest;
}

class DiscIdentifyTest : public testing::Test {
  protected:
    // This runs once, before the first fixture object exists, so the table member below sees the
    // finished strings.
    static void SetUpTestSuite() {
        aroDigest = sha1sumOf("aro");
        tmoDigest = sha1sumOf("tmo");
    }
    // The table holds c_str() pointers into these strings, so they must not be changed while a
    // fixture is alive.
    static inline std::string aroDigest, tmoDigest;
    std::array<launcher::SupportedRelease, 2> table = {{
        {"aro", "SLUS_292.17", aroDigest.c_str(), "Sollara test release"},
        {"tmo", "SLUS_291.04", tmoDigest.c_str(), "Tesmire test release"},
    }};
    fs::path dir = testsupport::freshTempDir("disc-identify");

    // Passes the test table explicitly; calling identifyDisc with the path alone uses the built-in
    // one.
    launcher::DiscCheck identify(const fs::path& path) {
        return launcher::identifyDisc(path, table);
    }
};

TEST_F(DiscIdentifyTest, ImagesOfTheTwoGamesAndOthers) {
    // Stops early with a clear reason, instead of failing in every case below when there is no
    // digest to compare.
    ASSERT_EQ(aroDigest.size(), 40u) << "the disc images were not built";
    // The game id is set only when the boot file is present and belongs to a table entry. The boot
    // file's name is reported as soon as SYSTEM.CNF gives one, even if that file is missing from
    // the image.
    struct Case {
        const char* image;
        bool ok;
        const char* code;
        std::string message;
        const char* bootFile;
        const char* gameId;
    } cases[] = {
        {"aro", true, "ok", "Sollara test release", "SLUS_292.17", "aro"},
        // SYSTEM.CNF writes this one in lower case: the name keeps its case.
        {"tmo", true, "ok", "Tesmire test release", "slus_291.04", "tmo"},
        {"sles", false, "other_release",
         "this disc is the European release of Sollara Ondrel (SLES_593.06)" + supported,
         "SLES_593.06", ""},
        {"other", false, "other_release", "this disc is another game (SLUS_201.99)" + supported,
         "SLUS_201.99", ""},
        {"ps1", false, "not_ps2", "not a PS2 game disc (no SYSTEM.CNF)", "", ""},
        {"missing", false, "not_ps2", "SLUS_292.17 is missing from the image (a damaged copy?)",
         "SLUS_292.17", ""},
    };
    for (const Case& c : cases) {
        launcher::DiscCheck check = identify(images() / (std::string(c.image) + ".iso"));
        EXPECT_EQ(check.ok, c.ok) << c.image;
        EXPECT_EQ(check.code, c.code) << c.image;
        EXPECT_EQ(check.message, c.message) << c.image;
        EXPECT_EQ(check.bootFile, c.bootFile) << c.image;
        EXPECT_EQ(check.gameId, c.gameId) << c.image;
    }
}

TEST_F(DiscIdentifyTest, DigestDecidesTheBuild) {
    // The built-in table holds no digests unless configured: the right disc reads as another
    // build, with its own digest shown and its game kept.
    if (std::string(launcher::supportedReleases[0].expectedDigest).empty()) {
        // The one-argument call uses the built-in table, whose empty digest matches no file, so
        // the message must show the digest the image really has.
        launcher::DiscCheck check = launcher::identifyDisc(images() / "aro.iso");
        EXPECT_FALSE(check.ok);
        EXPECT_EQ(check.code, "unsupported_build");
        EXPECT_EQ(check.message, "an unsupported build of the game's executable (sha1 " +
                                     aroDigest + "): a modified or damaged copy?");
        EXPECT_EQ(check.gameId, "aro");
        EXPECT_EQ(check.bootFile, "SLUS_292.17");
    }

    // One byte of the boot executable changed.
    isobytes::Bytes bytes = isobytes::load(images() / "aro.iso");
    // Gives the byte offset of the file's directory record, or 0 if there is none. The patches
    // below are made relative to it.
    size_t at = isobytes::findRecord(bytes, isobytes::rootExtent(bytes),
                                     isobytes::rootLength(bytes), "SLUS_292.17;1");
    ASSERT_NE(at, 0u);
    // In an ISO 9660 directory record the start sector is at offset 2 and the length in bytes at
    // offset 10. The sector number has to be multiplied by the sector size to give a position in
    // the image.
    const uint32_t extent = isobytes::get32(bytes, at + 2), size = isobytes::get32(bytes, at + 10);
    // Flipping one bit keeps the name, size and position, so only the digest can tell this copy
    // from the real one. The game is still recognised by its name.
    bytes[extent * isobytes::sector + 1000] ^= 1;
    isobytes::save(dir / "changed.iso", bytes);
    launcher::DiscCheck changed = identify(dir / "changed.iso");
    EXPECT_EQ(changed.code, "unsupported_build");
    EXPECT_EQ(changed.gameId, "aro");
    // The expected digest is taken straight from the bytes in memory, independently of the image
    // reader under test.
    const std::string changedDigest = launcher::sha1Hex(&bytes[extent * isobytes::sector], size);
    EXPECT_NE(changedDigest, aroDigest);
    EXPECT_NE(changed.message.find("(sha1 " + changedDigest + ")"), std::string::npos);

    // A recorded size reaching 1 MiB past the end of the image: the missing bytes hash as zeros.
    const uint32_t longer = uint32_t(bytes.size() - extent * isobytes::sector) + (1u << 20);
    // ISO 9660 stores the number twice, once in each byte order, and both copies are changed so
    // that they agree.
    isobytes::putBoth32(bytes, at + 10, longer);
    isobytes::save(dir / "truncated.iso", bytes);
    // Hashes what the image really holds from the file's start to its end and then 1 MiB of zeros.
    // The byte changed above is still in the data.
    launcher::Sha1 expected;
    expected.update(&bytes[extent * isobytes::sector], bytes.size() - extent * isobytes::sector);
    expected.updateZeros(1u << 20);
    launcher::DiscCheck truncated = identify(dir / "truncated.iso");
    EXPECT_EQ(truncated.code, "unsupported_build");
    EXPECT_NE(truncated.message.find(expected.finishHex()), std::string::npos) << truncated.message;

    // Recorded sizes above the bound are not hashed; the largest that is still hashed is.
    struct Case {
        uint32_t size;
        std::string message;
    } sizes[] = {
        {0xFFFFFFFFu, "an unsupported build of the game's executable (its directory records "
                      "4294967295 bytes, far more than any boot executable): a modified or "
                      "damaged copy?"},
        {uint32_t(launcher::maxBootFileBytes) + 1, "(its directory records 67108865 bytes"},
        {uint32_t(launcher::maxBootFileBytes), "(sha1 "},
    };
    for (const Case& c : sizes) {
        // Only the recorded length changes; the image itself stays the same size, so a huge record
        // costs no disk space.
        isobytes::putBoth32(bytes, at + 10, c.size);
        isobytes::save(dir / "huge.iso", bytes);
        launcher::DiscCheck huge = identify(dir / "huge.iso");
        EXPECT_EQ(huge.code, "unsupported_build") << c.size;
        EXPECT_EQ(huge.gameId, "aro") << c.size;
        EXPECT_EQ(huge.bootFile, "SLUS_292.17") << c.size;
        EXPECT_NE(huge.message.find(c.message), std::string::npos) << huge.message;
    }
}

TEST_F(DiscIdentifyTest, FilesThatAreNotImages) {
    const std::string aro = launcher::pathToUtf8(images() / "aro.iso");
    // These three are copies of a good image, so only the name can cause the refusal. The upper
    // case .BIN shows that the ending is matched without regard to case.
    fs::copy_file(images() / "aro.iso", dir / "GAME.BIN");
    fs::copy_file(images() / "aro.iso", dir / "game.chd");
    fs::copy_file(images() / "aro.iso", dir / "game.iso.gz");
    fs::create_directory(dir / "folder.iso");
    isobytes::save(dir / "empty.iso", {});
    // 200 bytes cannot reach the volume descriptor at sector 16 (byte 32768). The 65536 bytes of
    // the next file can, but hold no ISO signature there, hence the two different messages. That
    // file has no extension, so its contents decide.
    isobytes::save(dir / "note.iso", isobytes::Bytes(200, 'x'));
    isobytes::save(dir / "big note", isobytes::Bytes(65536, 'x'));
    isobytes::Bytes loop = isobytes::load(images() / "loop-base.iso");
    for (int i = 1; i <= 8; ++i) {
        size_t at = isobytes::findRecord(loop, isobytes::rootExtent(loop),
                                         isobytes::rootLength(loop), "DIR" + std::to_string(i));
        ASSERT_NE(at, 0u) << i;
        // Each of the eight folders now points back at the root and so contains all eight again. A
        // walk without a limit would multiply its work by eight per level, over 16 million folders
        // after eight levels.
        isobytes::putBoth32(loop, at + 2, isobytes::rootExtent(loop));
    }
    isobytes::save(dir / "loop.iso", loop);

    auto path = [&](const char* name) { return launcher::pathToUtf8(dir / name); };
    struct Case {
        const char* name;
        const char* code;
        std::string message;
    } cases[] = {
        {"folder.iso", "not_found", "file not found: " + path("folder.iso")},
        {"absent.iso", "not_found", "file not found: " + path("absent.iso")},
        {"GAME.BIN", "not_iso",
         "this is a .bin image; the game reads .iso files only. Convert it to .iso first (for a "
         "PS2 DVD the .bin is usually an ISO already: try renaming it to .iso)"},
        {"game.chd", "not_iso",
         "this is a .chd; the game reads .iso files only. Convert it with chdman: chdman "
         "extractdvd -i game.chd -o game.iso"},
        {"game.iso.gz", "not_iso",
         "this is an archive; extract the .iso from it first (7-Zip can open all of these)"},
        {"empty.iso", "not_iso", "not a readable ISO image (cannot map " + path("empty.iso") + ")"},
        {"note.iso", "not_iso", "not a readable ISO image (image too small)"},
        {"big note", "not_iso", "not a readable ISO image (not an ISO 9660 image)"},
        {"loop.iso", "not_iso", "not a readable ISO image (corrupt directory tree)"},
    };
    // Each of these is refused before a boot file is known, so the name and game must stay empty.
    for (const Case& c : cases) {
        launcher::DiscCheck check = identify(dir / c.name);
        EXPECT_FALSE(check.ok) << c.name;
        EXPECT_EQ(check.code, c.code) << c.name;
        EXPECT_EQ(check.message, c.message) << c.name;
        EXPECT_EQ(check.bootFile, "") << c.name;
        EXPECT_EQ(check.gameId, "") << c.name;
    }
}

// A 4 GiB image whose last gigabytes are a hole: identification touches its directory and boot
// file only, as the reader's count shows; natively the page cache shows the hole never read.
TEST_F(DiscIdentifyTest, LargeSparseImageIsReadOnlyWhereNeeded) {
    const fs::path sparse = images() / "sparse.iso";
    const uint64_t written = fs::file_size(images() / "aro.iso");
    // 4 GiB is one more than a 32-bit size can hold, so this image also needs 64-bit sizes and
    // offsets.
    ASSERT_EQ(fs::file_size(sparse), 4ull << 30);
    // The counter keeps adding up over earlier reads, so only the difference belongs to this call.
    const uint64_t before = launcher::isoBytesTouched();
    launcher::DiscCheck check = identify(sparse);
    EXPECT_TRUE(check.ok) << check.message;
    EXPECT_EQ(check.gameId, "aro");
    const uint64_t touched = launcher::isoBytesTouched() - before;
    EXPECT_GT(touched, 1500000u) << "the boot file is hashed whole";
    EXPECT_LT(touched, written);
#ifndef _WIN32
    int fd = ::open(sparse.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const size_t page = size_t(::sysconf(_SC_PAGESIZE)), size = size_t(4ull << 30);
    // Mapping the file reads nothing by itself, and mincore only reports which pages are already
    // in memory. The check therefore does not load the pages it asks about.
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(view, MAP_FAILED);
    std::vector<unsigned char> resident(size / page);
    ASSERT_EQ(::mincore(view, size, resident.data()), 0);
    size_t tailResident = 0;
    // Rounding up skips a page that holds both data and hole. With 4096-byte pages and 10000
    // written bytes the loop would start at page 3. The low bit of each entry tells whether the
    // page is resident.
    for (size_t i = (written + page - 1) / page; i < resident.size(); ++i)
        tailResident += resident[i] & 1;
    EXPECT_EQ(tailResident, 0u) << "pages of the hole were read";
    ::munmap(view, size);
    ::close(fd);
#endif
}

TEST(DiscNames, TitlesBootLinesAndOtherReleases) {
    EXPECT_STREQ(launcher::gameTitle("tmo"), "Tesmire Ondrel");
    EXPECT_STREQ(launcher::gameTitle("aro"), "Sollara Ondrel");
    // An unknown or empty id falls back to this title instead of giving null or an empty string.
    EXPECT_STREQ(launcher::gameTitle(""), "Sollara Ondrel");
    EXPECT_STREQ(launcher::otherReleaseName("SLES_593.06"),
                 "the European release of Sollara Ondrel");
    // The lookup wants the exact name: another case or one extra character finds nothing.
    EXPECT_STREQ(launcher::otherReleaseName("sles_593.06"), "");
    EXPECT_STREQ(launcher::otherReleaseName("SLES_593.066"), "");

    // The name follows the device prefix without its leading backslashes, keeps a folder inside
    // it, and ends at a semicolon, at white space or at the end of the text. Only an upper case
    // BOOT2 key counts, so the PS1 form BOOT gives nothing. A line that stops after the device
    // yields the colon itself.
    struct Case {
        const char* text;
        const char* boot;
    } cases[] = {
        {"BOOT2 = cdrom0:\\SLUS_292.17;1\r\nVER = 1.00\r\n", "SLUS_292.17"},
        {"BOOT2=cdrom0:\\\\GAME\\SLUS_292.17 ", "GAME\\SLUS_292.17"},
        {"BOOT2 = cdrom0:\\SLUS_292.17", "SLUS_292.17"},
        {"BOOT = cdrom:\\SLUS_000.01;1\r\n", ""},
        {"boot2 = cdrom0:\\SLUS_292.17;1", ""},
        {"BOOT2 = SLUS_292.17\r\n", ""},
        {"BOOT2 = cdrom0:", ":"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launcher::bootFileFromSystemCnf(c.text), c.boot) << c.text;
}

} // namespace
