#include "gamedata/sha1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The examples of FIPS 180-4 and the usual extra vectors.
TEST(Sha1, KnownDigests) {
    struct Case {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        // The lengths around the padding's boundaries (55, 56, 64 and 119 bytes).
        {std::string(55, 'x'), "cef734ba81a024479e09eb5a75b6ddae62e6abf1"},
        {std::string(56, 'x'), "901305367c259952f4e7af8323f480d59f81335b"},
        {std::string(64, 'x'), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"},
        {std::string(119, 'x'), "4300320394f7ee239bcdce7d3b8bcee173a0cd5c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launcher::sha1Hex(c.text.data(), c.text.size()), c.digest) << c.text.size();
}

// Feeding in chunks across block boundaries, and zeros without a buffer, changes nothing.
TEST(Sha1, StreamingMatchesOneShot) {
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
