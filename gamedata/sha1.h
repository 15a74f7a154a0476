// SHA-1 (FIPS 180-4), streaming and one-shot, for proving a disc's boot executable. Used by the
// disc identification. Blocks are compressed with the CPU's SHA instructions when it has them
// (checked once at run time), else by portable code; both give the same digests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace launcher {

struct Sha1 {
    uint32_t state[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    uint64_t length = 0;          // bytes fed so far
    unsigned char block[64] = {}; // the unfinished block
    size_t blockUsed = 0;

    void update(const void* data, size_t size);
    void updateZeros(uint64_t count); // feeds `count` zero bytes without a buffer of that size
    // The digest as 40 lower-case hexadecimal digits. The hasher is spent afterwards.
    std::string finishHex();
};

std::string sha1Hex(const void* data, size_t size);

// True when the CPU has the SHA instructions (and this build can use them).
bool sha1HardwareAvailable();
// Makes every hasher use the portable compression (tests compare the two paths).
void sha1ForcePortable(bool portable);

} // namespace launcher
