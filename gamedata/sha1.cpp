#include "gamedata/sha1.h"

#include <algorithm>
#include <cstring>

namespace launcher {

static uint32_t rotl(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

static void compress(uint32_t state[5], const unsigned char* p) {
    uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = uint32_t(p[4 * t]) << 24 | uint32_t(p[4 * t + 1]) << 16 |
               uint32_t(p[4 * t + 2]) << 8 | uint32_t(p[4 * t + 3]);
    for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        uint32_t temp = rotl(a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = temp;
    }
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
