#include "gamedata/sha1.h"

#include <algorithm>
#include <cstring>

namespace launcher {

static uint32_t rotl(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

template <int Group> static uint32_t mix(uint32_t b, uint32_t c, uint32_t d) {
    if constexpr (Group == 0) return d ^ (b & (c ^ d));       // choose
    if constexpr (Group == 2) return (b & c) | (d & (b | c)); // majority
    return b ^ c ^ d;                                         // parity
}

// The message schedule as a rolling window of 16 words: W[t] for t >= 16 overwrites W[t - 16].
static uint32_t scheduleWord(uint32_t w[16], int t) {
    if (t < 16) return w[t];
    uint32_t x = rotl(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15], 1);
    w[t & 15] = x;
    return x;
}

// One round with the working variables named in rotated order, so no values are moved.
template <int Group>
static void step(uint32_t a, uint32_t& b, uint32_t c, uint32_t d, uint32_t& e, uint32_t wt) {
    static constexpr uint32_t k[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
    e += rotl(a, 5) + mix<Group>(b, c, d) + k[Group] + wt;
    b = rotl(b, 30);
}

// Twenty rounds; after every five the names are back in their places.
template <int Group>
static void rounds(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e,
                   uint32_t w[16]) {
    for (int t = Group * 20; t < Group * 20 + 20; t += 5) {
        step<Group>(a, b, c, d, e, scheduleWord(w, t));
        step<Group>(e, a, b, c, d, scheduleWord(w, t + 1));
        step<Group>(d, e, a, b, c, scheduleWord(w, t + 2));
        step<Group>(c, d, e, a, b, scheduleWord(w, t + 3));
        step<Group>(b, c, d, e, a, scheduleWord(w, t + 4));
    }
}

// One 64-byte block (FIPS 180-4, 6.1.2).
static void compress(uint32_t state[5], const unsigned char* p) {
    uint32_t w[16];
    for (int t = 0; t < 16; ++t)
        w[t] = uint32_t(p[4 * t]) << 24 | uint32_t(p[4 * t + 1]) << 16 |
               uint32_t(p[4 * t + 2]) << 8 | uint32_t(p[4 * t + 3]);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    rounds<0>(a, b, c, d, e, w);
    rounds<1>(a, b, c, d, e, w);
    rounds<2>(a, b, c, d, e, w);
    rounds<3>(a, b, c, d, e, w);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

void Sha1::update(const void* data, size_t size) {
    if (size == 0) return;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    length += size;
    if (blockUsed) {
        size_t take = std::min(size, sizeof(block) - blockUsed);
        std::memcpy(block + blockUsed, p, take);
        blockUsed += take;
        p += take;
        size -= take;
        if (blockUsed < sizeof(block)) return;
        compress(state, block);
        blockUsed = 0;
    }
    for (; size >= 64; p += 64, size -= 64) compress(state, p);
    std::memcpy(block, p, size);
    blockUsed = size;
}

void Sha1::updateZeros(uint64_t count) {
    static const unsigned char zeros[4096] = {};
    while (count) {
        size_t take = size_t(std::min<uint64_t>(count, sizeof(zeros)));
        update(zeros, take);
        count -= take;
    }
}

std::string Sha1::finishHex() {
    //- Padding: 0x80, zeros to 56 mod 64, then the length in bits, big-endian
    uint64_t bits = length * 8;
    static const unsigned char pad[64] = {0x80};
    update(pad, blockUsed < 56 ? 56 - blockUsed : 120 - blockUsed);
    unsigned char tail[8];
    for (int i = 0; i < 8; ++i) tail[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    update(tail, 8);

    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(40);
    for (uint32_t word : state)
        for (int shift = 28; shift >= 0; shift -= 4) hex += digits[(word >> shift) & 15];
    return hex;
}

std::string sha1Hex(const void* data, size_t size) {
    Sha1 hasher;
    hasher.update(data, size);
    return hasher.finishHex();
}

} // namespace launcher
