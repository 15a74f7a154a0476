// SHA-1's block compression, portable and with the SHA instructions, and the streaming hasher.
//
// Index: Portable compression / SHA instructions / Choosing the compression / The hasher.
#include "gamedata/sha1.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define KOL_SHA1_X86 1
#endif

namespace launcher {

//~ Portable compression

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
static void compressPortable(uint32_t state[5], const unsigned char* p) {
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

static void compressBlocksPortable(uint32_t state[5], const unsigned char* p, size_t blocks) {
    for (; blocks; --blocks, p += 64) compressPortable(state, p);
}

//~ SHA instructions
#ifdef KOL_SHA1_X86
#define KOL_SHA_TARGET __attribute__((target("sha,sse4.1")))

// Four of the 80 rounds. abcd holds a..d (a in the top lane), `e` the e value for these rounds
// (in the top lane) and `next` receives the state that yields the e of the following four.
// Message quad g is m[g % 4]; the schedule for quads 4..19 is built in place, four ahead.
template <int G>
KOL_SHA_TARGET __attribute__((always_inline)) inline void
quad(__m128i& abcd, __m128i& e, __m128i& next, __m128i m[4], const unsigned char* p) {
    const __m128i bigEndian = _mm_set_epi64x(0x0001020304050607ll, 0x08090a0b0c0d0e0fll);
    if constexpr (G < 4)
        m[G] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * G)),
                                bigEndian);
    if constexpr (G == 0)
        e = _mm_add_epi32(e, m[0]);
    else
        e = _mm_sha1nexte_epu32(e, m[G % 4]);
    next = abcd;
    if constexpr (G >= 3 && G <= 18) m[(G + 1) % 4] = _mm_sha1msg2_epu32(m[(G + 1) % 4], m[G % 4]);
    abcd = _mm_sha1rnds4_epu32(abcd, e, G / 5);
    if constexpr (G >= 1 && G <= 16) m[(G + 3) % 4] = _mm_sha1msg1_epu32(m[(G + 3) % 4], m[G % 4]);
    if constexpr (G >= 2 && G <= 17) m[(G + 2) % 4] = _mm_xor_si128(m[(G + 2) % 4], m[G % 4]);
}

KOL_SHA_TARGET static void compressBlocksSha(uint32_t state[5], const unsigned char* p,
                                             size_t blocks) {
    __m128i abcd =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(int(state[4]), 0, 0, 0);
    for (; blocks; --blocks, p += 64) {
        const __m128i abcdBefore = abcd, eBefore = e0;
        __m128i e1, m[4];
        quad<0>(abcd, e0, e1, m, p);
        quad<1>(abcd, e1, e0, m, p);
        quad<2>(abcd, e0, e1, m, p);
        quad<3>(abcd, e1, e0, m, p);
        quad<4>(abcd, e0, e1, m, p);
        quad<5>(abcd, e1, e0, m, p);
        quad<6>(abcd, e0, e1, m, p);
        quad<7>(abcd, e1, e0, m, p);
        quad<8>(abcd, e0, e1, m, p);
        quad<9>(abcd, e1, e0, m, p);
        quad<10>(abcd, e0, e1, m, p);
        quad<11>(abcd, e1, e0, m, p);
        quad<12>(abcd, e0, e1, m, p);
        quad<13>(abcd, e1, e0, m, p);
        quad<14>(abcd, e0, e1, m, p);
        quad<15>(abcd, e1, e0, m, p);
        quad<16>(abcd, e0, e1, m, p);
        quad<17>(abcd, e1, e0, m, p);
        quad<18>(abcd, e0, e1, m, p);
        quad<19>(abcd, e1, e0, m, p);
        e0 = _mm_sha1nexte_epu32(e0, eBefore);
        abcd = _mm_add_epi32(abcd, abcdBefore);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = uint32_t(_mm_extract_epi32(e0, 3));
}
#endif

//~ Choosing the compression
namespace {

struct Sha1State {
    bool hardware = false; // the CPU has the SHA instructions
    std::atomic<bool> forcePortable{false};

    Sha1State() {
#ifdef KOL_SHA1_X86
        // cpuid: leaf 1 ECX bit 19 is SSE4.1, leaf 7 EBX bit 29 the SHA extensions (asked
        // directly: not every compiler's __builtin_cpu_supports knows "sha").
        unsigned a = 0, b = 0, c = 0, d = 0;
        bool sse41 = __get_cpuid(1, &a, &b, &c, &d) && (c & (1u << 19));
        bool sha = __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & (1u << 29));
        hardware = sse41 && sha;
#endif
    }
};

Sha1State& sha1State() {
    static Sha1State s;
    return s;
}

void compressBlocks(uint32_t state[5], const unsigned char* p, size_t blocks) {
    Sha1State& s = sha1State();
#ifdef KOL_SHA1_X86
    if (s.hardware && !s.forcePortable.load(std::memory_order_relaxed))
        return compressBlocksSha(state, p, blocks);
#endif
    compressBlocksPortable(state, p, blocks);
}

} // namespace

bool sha1HardwareAvailable() {
    return sha1State().hardware;
}

void sha1ForcePortable(bool portable) {
    sha1State().forcePortable.store(portable, std::memory_order_relaxed);
}

//~ The hasher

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
        compressBlocks(state, block, 1);
        blockUsed = 0;
    }
    size_t blocks = size / 64;
    if (blocks) compressBlocks(state, p, blocks);
    p += blocks * 64;
    size -= blocks * 64;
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
