// The committed shader bytecode as Windows will load it: the container's checksum (Direct3D
// refuses a blob whose checksum is wrong, Wine does not check it), its size, and the vertex
// shader's inputs against the renderer's input layout. Runs on both platforms.
#include "platform/win32/shaders/instance_shaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One MD5 block (RFC 1321).
void md5Block(uint32_t state[4], const unsigned char block[64]) {
    static const uint32_t k[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
        0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
        0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
        0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
        0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
        0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
        0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
        0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
        0xeb86d391};
    static const int r[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16)
            f = (b & c) | (~b & d), g = i;
        else if (i < 32)
            f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
        else if (i < 48)
            f = b ^ c ^ d, g = (3 * i + 5) % 16;
        else
            f = c ^ (b | ~d), g = (7 * i) % 16;
        f += a + k[i] + le32(block + 4 * g);
        int s = r[i / 16][i % 4];
        a = d, d = c, c = b;
        b += (f << s) | (f >> (32 - s));
    }
    state[0] += a, state[1] += b, state[2] += c, state[3] += d;
}

// The container checksum: MD5 over everything after it, with the container's own padding
// (the bit count first in the last block, (bits >> 2) | 1 at its end).
void dxbcChecksum(const unsigned char* blob, size_t size, uint32_t out[4]) {
    const unsigned char* data = blob + 20;
    size_t n = size - 20;
    out[0] = 0x67452301, out[1] = 0xefcdab89, out[2] = 0x98badcfe, out[3] = 0x10325476;
    size_t full = n & ~size_t(63);
    for (size_t at = 0; at < full; at += 64) md5Block(out, data + at);
    size_t left = n - full;
    uint32_t bits = uint32_t(n * 8);
    unsigned char block[64] = {};
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) block[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    if (left >= 56) {
        std::memcpy(block, data + full, left);
        block[left] = 0x80;
        md5Block(out, block);
        std::memset(block, 0, sizeof block);
        put(0, bits);
    } else {
        put(0, bits);
        std::memcpy(block + 4, data + full, left);
        block[4 + left] = 0x80;
    }
    put(60, (bits >> 2) | 1);
    md5Block(out, block);
}

// The semantic names (with index) of a signature chunk such as ISGN.
std::set<std::string> signature(const unsigned char* blob, size_t size, const char* tag) {
    std::set<std::string> names;
    uint32_t chunks = le32(blob + 28);
    for (uint32_t i = 0; i < chunks; ++i) {
        uint32_t at = le32(blob + 32 + 4 * i);
        if (at + 8 > size || std::memcmp(blob + at, tag, 4) != 0) continue;
        const unsigned char* body = blob + at + 8;
        uint32_t count = le32(body);
        for (uint32_t e = 0; e < count; ++e) {
            const unsigned char* element = body + 8 + 24 * e;
            std::string name(reinterpret_cast<const char*>(body + le32(element)));
            names.insert(name + std::to_string(le32(element + 4)));
        }
    }
    return names;
}

TEST(ShaderBytecode, ContainersCarryTheirChecksumAndSize) {
    std::vector<platform::shaders::Bytecode> shaders = {
        {platform::shaders::instanceVs, sizeof platform::shaders::instanceVs}};
    for (const auto& ps : platform::shaders::instancePixelShaders) shaders.push_back(ps);
    for (const auto& s : shaders) {
        const unsigned char* blob = s.code;
        ASSERT_GT(s.size, 32u);
        EXPECT_EQ(std::memcmp(blob, "DXBC", 4), 0);
        EXPECT_EQ(le32(blob + 24), s.size);
        uint32_t sum[4];
        dxbcChecksum(blob, s.size, sum);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(le32(blob + 4 + 4 * i), sum[i]) << i;
    }
}

TEST(ShaderBytecode, VertexInputsAreTheInstanceLayout) {
    std::set<std::string> inputs =
        signature(platform::shaders::instanceVs, sizeof platform::shaders::instanceVs, "ISGN");
    std::set<std::string> expected = {"RECT0",  "UV0",    "RADII0", "CLIP0",   "COLOR0",
                                      "COLOR1", "COLOR2", "KIND0",  "PARAMS0", "SV_VertexID0"};
    EXPECT_EQ(inputs, expected);
}

// Every pixel shader reads only what the vertex shader writes (one record for all of them, so
// any run's shader links with it) and writes one colour.
TEST(ShaderBytecode, PixelShadersLinkWithTheVertexShader) {
    std::set<std::string> written =
        signature(platform::shaders::instanceVs, sizeof platform::shaders::instanceVs, "OSGN");
    EXPECT_TRUE(written.count("SV_Position0"));
    for (const auto& ps : platform::shaders::instancePixelShaders) {
        std::set<std::string> read = signature(ps.code, ps.size, "ISGN");
        EXPECT_FALSE(read.empty());
        for (const std::string& name : read) EXPECT_TRUE(written.count(name)) << name;
        EXPECT_EQ(signature(ps.code, ps.size, "OSGN"), std::set<std::string>{"SV_Target0"});
    }
}

} // namespace
