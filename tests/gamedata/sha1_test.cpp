#include "gamedata/sha1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test runs on the machine's own compression (the SHA instructions when the CPU has them)
// and again with the portable code forced.
class Sha1 : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override { launcher::sha1ForcePortable(GetParam()); }
    void TearDown() override { launcher::sha1ForcePortable(false); }
};

INSTANTIATE_TEST_SUITE_P(Paths, Sha1, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Portable" : "Native";
                         });

// The examples of FIPS 180-4 and the usual extra vectors.
TEST_P(Sha1, KnownDigests) {
    struct Case {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        // The lengths around the padding's and the block's boundaries.
        {std::string(55, 'x'), "cef734ba81a024479e09eb5a75b6ddae62e6abf1"},
        {std::string(56, 'x'), "901305367c259952f4e7af8323f480d59f81335b"},
        {std::string(64, 'x'), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"},
        {std::string(63, 'x'), "0ddc4e0cccd9a12850deb5abb0853a4425559fec"},
        {std::string(64, 'x'), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"},
        {std::string(65, 'x'), "78c741ddc482e4cdf8c474a0876347a0905b6233"},
        {std::string(119, 'x'), "4300320394f7ee239bcdce7d3b8bcee173a0cd5c"},
        {std::string(128, 'x'), "150fa3fbdc899bd0b8f95a9fb6027f564d953762"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launcher::sha1Hex(c.text.data(), c.text.size()), c.digest) << c.text.size();
}

// Feeding in chunks across block boundaries, and zeros without a buffer, changes nothing.
TEST_P(Sha1, StreamingMatchesOneShot) {
    std::vector<unsigned char> bytes(100000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 131 + 7);
    const size_t zeros = 70001;
    std::vector<unsigned char> whole = bytes;
    whole.resize(bytes.size() + zeros, 0);
    const std::string expected = launcher::sha1Hex(whole.data(), whole.size());
    for (size_t chunk : {1u, 63u, 64u, 65u, 4097u}) {
        launcher::Sha1 hasher;
        for (size_t at = 0; at < bytes.size(); at += chunk)
            hasher.update(bytes.data() + at, std::min(chunk, bytes.size() - at));
        hasher.updateZeros(zeros);
        EXPECT_EQ(hasher.finishHex(), expected) << chunk;
    }
}

} // namespace

// The two compressions agree on every length up to three blocks and on a long, odd-sized run.
TEST(Sha1Paths, HardwareMatchesPortable) {
    if (!launcher::sha1HardwareAvailable()) GTEST_SKIP() << "no SHA instructions on this CPU";
    std::vector<unsigned char> bytes(1 << 20 | 37);
    uint32_t x = 12345;
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 23);
    auto both = [&](size_t size) {
        launcher::sha1ForcePortable(true);
        std::string portable = launcher::sha1Hex(bytes.data(), size);
        launcher::sha1ForcePortable(false);
        return std::pair(portable, launcher::sha1Hex(bytes.data(), size));
    };
    for (size_t size = 0; size <= 192; ++size) {
        auto [portable, hardware] = both(size);
        EXPECT_EQ(hardware, portable) << size;
    }
    auto [portable, hardware] = both(bytes.size());
    EXPECT_EQ(hardware, portable);
}
