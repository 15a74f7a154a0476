// The PNG codec: the writer's exact layout, round trips, files made by zlib, and hostile input.
#include "base/png.h"
#include "tests/support/frame_png.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    return {text.begin(), text.end()};
}

fs::path fixtures() {
    return testsupport::hostPath(KOL_PNG_FIXTURES);
}

// Bits least significant first, as deflate reads them.
struct BitWriter {
    std::vector<uint8_t> bytes;
    int bit = 8;
    BitWriter() {
        bytes.push_back(0x78); // zlib header
        bytes.push_back(0x01);
    }
    void put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (bit == 8) bytes.push_back(0), bit = 0;
            bytes.back() |= uint8_t(((value >> i) & 1) << bit++);
        }
    }
};

std::vector<uint8_t> gradient(int32_t w, int32_t h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7 + i / 13);
    return px;
}

TEST(PngWriter, OnePixelFileLayout) {
    uint8_t px[4] = {10, 20, 30, 40};
    std::vector<uint8_t> f = launcher::encodePng(1, 1, px);
    ASSERT_EQ(f.size(), 73u);
    EXPECT_EQ(f[25], 6); // colour type RGBA
    EXPECT_EQ(launcher::crc32(f.data() + 12, 17),
              uint32_t(f[29]) << 24 | f[30] << 16 | f[31] << 8 | f[32]);
    const uint8_t idat[] = {0x78, 0x01, 0x01, 5, 0, 0xFA, 0xFF, 0, 10, 20, 30, 40};
    EXPECT_TRUE(std::equal(idat, idat + sizeof idat, f.begin() + 41));
    const uint8_t iend[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    EXPECT_TRUE(std::equal(iend, iend + 12, f.end() - 12));
}

TEST(PngWriter, StoredBlocksSplitAt65535) {
    // (64 x 4 + 1) x 255 = 65535 raw bytes: one last block.
    std::vector<uint8_t> px = gradient(64, 255);
    std::vector<uint8_t> f = launcher::encodePng(64, 255, px.data());
    EXPECT_EQ(f[43], 1);
    EXPECT_EQ(f.size(), 63u + 5 + 65535);
    // Width 0, height 65536: 65536 filter bytes, a full block and a last block of one byte.
    f = launcher::encodePng(0, 65536, nullptr);
    EXPECT_EQ(f[43], 0);
    EXPECT_EQ(f[44], 0xFF);
    EXPECT_EQ(f[45], 0xFF);
    EXPECT_EQ(f[43 + 5 + 65535], 1);
    EXPECT_EQ(f.size(), 63u + 10 + 65536);
    int32_t w = -1, h = -1;
    std::vector<uint8_t> out;
    EXPECT_FALSE(launcher::decodePng(f.data(), f.size(), w, h, out)); // width 0
}

TEST(PngWriter, HeightZeroWritesAnEmptyStreamTheReaderRefuses) {
    std::vector<uint8_t> f = launcher::encodePng(5, 0, nullptr);
    const uint8_t idat[] = {0x78, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0, 0, 0, 1};
    ASSERT_EQ(f.size(), 63u + 5);
    EXPECT_TRUE(std::equal(idat, idat + sizeof idat, f.begin() + 41));
    int32_t w = 9, h = 9;
    std::vector<uint8_t> out{1};
    EXPECT_FALSE(launcher::decodePng(f.data(), f.size(), w, h, out));
    EXPECT_EQ(w, 9);
    EXPECT_EQ(out.size(), 1u);
}

// The checksums take their bytes in groups: against the byte-wise definitions, over lengths at
// every group and reduction edge, with bytes of 255 (the largest sums) and a pattern, and the
// CRC carried on from a first part as the writer carries it.
TEST(PngChecksums, AgreeWithTheByteWiseDefinitions) {
    auto adler = [](const std::vector<uint8_t>& d) {
        uint32_t a = 1, b = 0;
        for (uint8_t v : d) a = (a + v) % 65521, b = (b + a) % 65521;
        return b << 16 | a;
    };
    auto crc = [](const std::vector<uint8_t>& d) {
        uint32_t c = 0xFFFFFFFFu;
        for (uint8_t v : d) {
            c ^= v;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return ~c;
    };
    for (bool full : {true, false}) {
        for (size_t n : {0, 1, 7, 8, 9, 15, 16, 17, 33, 5551, 5552, 5553, 11104, 11113, 70001}) {
            std::vector<uint8_t> d(n, 255);
            if (!full) d = gradient(int32_t(n), 1), d.resize(n);
            EXPECT_EQ(launcher::adler32(d.data(), n), adler(d)) << n << (full ? " of 255" : "");
            EXPECT_EQ(launcher::crc32(d.data(), n), crc(d)) << n << (full ? " of 255" : "");
            const size_t cut = n / 3;
            EXPECT_EQ(launcher::crc32(d.data() + cut, n - cut, launcher::crc32(d.data(), cut)),
                      crc(d))
                << n;
        }
    }
}

TEST(PngWriter, RoundTripThroughAFileWrittenWhole) {
    std::vector<uint8_t> px = gradient(300, 250); // several stored blocks
    fs::path path = testsupport::artifactsDir() / "png_round_trip.png";
    ASSERT_TRUE(launcher::writePng(path, 300, 250, px.data()));
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
    int32_t w = 0, h = 0;
    std::vector<uint8_t> out;
    ASSERT_TRUE(launcher::loadPng(path, w, h, out));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 250);
    EXPECT_EQ(out, px);
    EXPECT_FALSE(launcher::writePng(testsupport::artifactsDir() / "no-such-folder" / "x.png", 1, 1,
                                    px.data()));
    EXPECT_FALSE(launcher::writePng(path.string() + "-neg.png", -1, 4, px.data()));
    EXPECT_FALSE(launcher::loadPng(testsupport::artifactsDir() / "missing.png", w, h, out));
}

TEST(PngReader, ReadsWhatZlibWrote) {
    std::ifstream list(fixtures() / "list.txt");
    std::string name;
    int files = 0;
    while (std::getline(list, name)) {
        int32_t w = 0, h = 0;
        std::vector<uint8_t> out;
        ASSERT_TRUE(launcher::loadPng(fixtures() / (name + ".png"), w, h, out)) << name;
        EXPECT_EQ(out, readBytes(fixtures() / (name + ".rgba"))) << name;
        ++files;
    }
    EXPECT_EQ(files, 80); // 4 levels x 5 colour types x 4 sizes
}

TEST(PngReader, RefusesBombsWithoutInflatingThemWhole) {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> out;
    EXPECT_FALSE(launcher::loadPng(fixtures() / "bomb_huge.png", w, h, out));
    EXPECT_EQ(w, 0);
    ASSERT_TRUE(launcher::loadPng(fixtures() / "bomb_small.png", w, h, out));
    EXPECT_EQ(out.size(), 64u * 64 * 4);

    std::vector<uint8_t> file = readBytes(fixtures() / "bomb_small.png");
    // IHDR 13 + gAMA etc. absent: the IDAT starts right after the 33-byte header.
    uint32_t len = uint32_t(file[33]) << 24 | file[34] << 16 | file[35] << 8 | file[36];
    std::vector<uint8_t> raw;
    EXPECT_TRUE(launcher::inflateZlibUpTo(file.data() + 41, len, raw, 1000));
    EXPECT_LT(raw.size(), 1000u + 259);
}

TEST(PngReader, RefusesMorePixelsThanTheCallerTakesFromTheHeader) {
    const std::vector<uint8_t> px = gradient(100, 50);
    const std::vector<uint8_t> file = launcher::encodePng(100, 50, px.data());
    int32_t w = 0, h = 0;
    std::vector<uint8_t> out;
    EXPECT_FALSE(launcher::decodePng(file.data(), file.size(), w, h, out, 4999));
    EXPECT_EQ(w, 0);
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(launcher::decodePng(file.data(), file.size(), w, h, out, 5000));
    EXPECT_EQ(out, px);
}

TEST(PngReader, RefusesHeadersItCannotRead) {
    std::vector<uint8_t> px = gradient(4, 3);
    std::vector<uint8_t> good = launcher::encodePng(4, 3, px.data());
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
    } cases[] = {
        {"16-bit", 24, 16},
        {"bit depth 4", 24, 4},
        {"interlaced", 28, 1},
        {"colour type 5", 25, 5},
        {"colour type 7", 25, 7},
        {"width 16385", 16, 0},
        {"palette without PLTE", 25, 3},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f = good;
        f[c.offset] = c.value;
        if (std::string(c.what) == "width 16385") {
            f[16] = 0, f[17] = 0, f[18] = 0x40, f[19] = 0x01;
        }
        int32_t w = 7, h = 7;
        std::vector<uint8_t> out{9};
        EXPECT_FALSE(launcher::decodePng(f.data(), f.size(), w, h, out)) << c.what;
        EXPECT_EQ(w, 7) << c.what;
        EXPECT_EQ(out.size(), 1u) << c.what;
    }
    // Wrong CRCs and unknown filter bytes are not refused.
    std::vector<uint8_t> f = good;
    f[29] ^= 0xFF;
    f.end()[-1] ^= 0xFF;
    int32_t w = 0, h = 0;
    std::vector<uint8_t> out;
    EXPECT_TRUE(launcher::decodePng(f.data(), f.size(), w, h, out));
    EXPECT_EQ(out, px);
    // A chunk running past the end of the file.
    f = good;
    f[33] = 0x7F;
    EXPECT_FALSE(launcher::decodePng(f.data(), f.size(), w, h, out));
}

TEST(PngReader, EveryTruncationFailsCleanly) {
    std::vector<uint8_t> zlibFile = readBytes(fixtures() / "z9_c6_130x61.png");
    std::vector<uint8_t> ours = launcher::encodePng(20, 10, gradient(20, 10).data());
    for (const std::vector<uint8_t>* f : {&zlibFile, &ours}) {
        for (size_t n = 0; n + 12 < f->size(); n += (n < 200 ? 1 : 37)) {
            int32_t w = 0, h = 0;
            std::vector<uint8_t> out;
            // A cut inside the IEND chunk still ends the walk "as if IEND": only cuts
            // before the last byte of image data must fail.
            EXPECT_FALSE(launcher::decodePng(f->data(), n, w, h, out)) << n;
        }
    }
}

TEST(Inflate, ErrorsOfTheStream) {
    std::vector<uint8_t> out;
    EXPECT_FALSE(launcher::inflateZlib(nullptr, 0, out));
    const uint8_t one[] = {0x78};
    EXPECT_FALSE(launcher::inflateZlib(one, 1, out));
    const uint8_t type3[] = {0x78, 0x01, 0x07};
    EXPECT_FALSE(launcher::inflateZlib(type3, 3, out));
    const uint8_t shortStored[] = {0x78, 0x01, 0x01, 10, 0, 0xF5, 0xFF, 1, 2};
    EXPECT_FALSE(launcher::inflateZlib(shortStored, sizeof shortStored, out));

    // Dynamic block whose first code-length symbol is 16 (repeat with nothing to repeat).
    BitWriter b;
    b.put(1, 1), b.put(2, 2);              // final, dynamic
    b.put(0, 5), b.put(0, 5), b.put(0, 4); // HLIT 257, HDIST 1, HCLEN 4 (symbols 16, 17, 18, 0)
    b.put(1, 3), b.put(0, 3), b.put(0, 3), b.put(1, 3); // 16 and 0 get one-bit codes
    b.put(1, 1);                                        // code 1 = symbol 16
    b.put(0, 2);
    EXPECT_FALSE(launcher::inflateZlib(b.bytes.data(), b.bytes.size(), out));

    // Fixed block: literal 'A' (code 0x71, 8 bits, sent most significant bit first), then a
    // distance of 2 with nothing that far back.
    BitWriter f;
    f.put(1, 1), f.put(1, 2);
    auto code = [&](uint32_t c, int len) {
        for (int i = len - 1; i >= 0; --i) f.put((c >> i) & 1, 1);
    };
    code(0x30 + 'A', 8);
    code(1, 7); // symbol 257: length 3
    code(1, 5); // distance symbol 1: distance 2
    code(0, 7); // end of block
    out.clear();
    EXPECT_FALSE(launcher::inflateZlib(f.bytes.data(), f.bytes.size(), out));
}

TEST(Inflate, HuffmanTableOrdersSymbolsByLength) {
    const uint8_t lengths[] = {3, 3, 3, 3, 3, 2, 4, 4}; // RFC 1951's example
    launcher::HuffmanTable t;
    launcher::buildHuffman(t, lengths, 8);
    EXPECT_EQ(t.counts[0], 0);
    EXPECT_EQ(t.counts[2], 1);
    EXPECT_EQ(t.counts[3], 5);
    EXPECT_EQ(t.counts[4], 2);
    const uint16_t order[] = {5, 0, 1, 2, 3, 4, 6, 7};
    EXPECT_TRUE(std::equal(order, order + 8, t.symbols));
}

} // namespace
