// Builds and patches ISO 9660 image bytes for the reader's and the identification's tests:
// a primary volume descriptor, directory records laid out as the format writes them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace isobytes {

using Bytes = std::vector<unsigned char>;
constexpr size_t sector = 2048;

inline void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
inline uint32_t get32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
// Both-endian field: little-endian, then big-endian.
inline void putBoth32(Bytes& b, size_t at, uint32_t v) {
    put32(b, at, v);
    for (int i = 0; i < 4; ++i) b[at + 4 + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// An image of `sectors` zero sectors with a primary volume descriptor in sector 16.
inline Bytes blank(size_t sectors, uint32_t rootExtent, uint32_t rootLength) {
    Bytes b(sectors * sector, 0);
    b[32768] = 1;
    std::copy_n("CD001", 5, b.begin() + 32769);
    b[32768 + 6] = 1;
    b[32768 + 156] = 34;
    putBoth32(b, 32768 + 156 + 2, rootExtent);
    putBoth32(b, 32768 + 156 + 10, rootLength);
    b[32768 + 156 + 25] = 2;
    b[32768 + 156 + 32] = 1;
    return b;
}

// Writes one directory record at `at`; returns its length.
inline size_t record(Bytes& b, size_t at, const std::string& name, uint32_t extent, uint32_t size,
                     bool directory) {
    size_t length = 33 + name.size();
    length += length & 1;
    b[at] = static_cast<unsigned char>(length);
    putBoth32(b, at + 2, extent);
    putBoth32(b, at + 10, size);
    b[at + 25] = directory ? 2 : 0;
    b[at + 32] = static_cast<unsigned char>(name.size());
    std::copy(name.begin(), name.end(), b.begin() + at + 33);
    return length;
}

// Writes the self and parent records at the start of a directory's sector.
inline size_t dots(Bytes& b, size_t at, uint32_t self, uint32_t parent) {
    size_t n = record(b, at, std::string(1, '\0'), self, sector, true);
    return n + record(b, at + n, std::string(1, '\1'), parent, sector, true);
}

// The offset of the record named `name` (with its version suffix, as stored) in a directory.
inline size_t findRecord(const Bytes& b, uint32_t extent, uint32_t length,
                         const std::string& name) {
    size_t start = size_t(extent) * sector, offset = 0;
    while (offset < length) {
        unsigned len = b[start + offset];
        if (len == 0) {
            offset = (offset & ~(sector - 1)) + sector;
            continue;
        }
        std::string found(reinterpret_cast<const char*>(&b[start + offset + 33]),
                          b[start + offset + 32]);
        if (found == name) return start + offset;
        offset += len;
    }
    return 0;
}

inline uint32_t rootExtent(const Bytes& b) {
    return get32(b, 32768 + 156 + 2);
}
inline uint32_t rootLength(const Bytes& b) {
    return get32(b, 32768 + 156 + 10);
}

inline Bytes load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
inline void save(const std::filesystem::path& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Writes the bytes, then extends the file with a hole to `size` bytes (sparse where the file
// system allows), so a large crafted image costs little on disk.
inline void saveSparse(const std::filesystem::path& path, const Bytes& b, uint64_t size) {
    save(path, b);
    std::filesystem::resize_file(path, size);
}

// Crafted trees that a search of Downloads may meet; each is refused by the reader's bounds.
// `dirs` folders whose data starts one sector apart in one region, each `dirLength` bytes
// long: walked to its end, each costs the whole region again. The region is zeros, or with
// `selfRecords` full of self records (60 to a sector), which index nothing but cost a parse
// each. The root lists the folders 48 to a sector (its records never cross a sector's end).
constexpr uint32_t sharedRootPerSector = 48;
inline Bytes sharedRegionTree(uint32_t dirs, uint32_t dirLength, bool selfRecords = false) {
    const uint32_t rootSectors = dirs / sharedRootPerSector + 1;
    const size_t regionSectors = selfRecords ? dirs + dirLength / sector : 0;
    Bytes b = blank(18 + rootSectors + regionSectors, 18, rootSectors * uint32_t(sector));
    for (size_t s = 0; s < regionSectors; ++s)
        for (size_t r = 0; r < 60; ++r)
            record(b, (18 + rootSectors + s) * sector + r * 34, std::string(1, '\0'), 0, 0, true);
    size_t at = 18 * sector + dots(b, 18 * sector, 18, 18);
    for (uint32_t i = 0; i < dirs; ++i) {
        if (i && i % sharedRootPerSector == 0) at = (18 + i / sharedRootPerSector) * sector;
        std::string name = "D00000";
        for (uint32_t n = i, digit = 5; n; n /= 10, --digit) name[digit] = char('0' + n % 10);
        at += record(b, at, name, 18 + rootSectors + i, dirLength, true);
    }
    return b;
}
inline uint64_t sharedRegionSize(uint32_t dirs, uint32_t dirLength) {
    return uint64_t(18 + dirs / sharedRootPerSector + 1 + dirs) * sector + dirLength;
}

// Seventeen directory sectors, each listing `fanout` folders with 221-byte names that all lead
// to the next sector (the last lists none): within the depth limit, a tree of fanout^16 folders
// whose keys grow by 222 bytes a level.
inline Bytes deepNameTree(int fanout) {
    Bytes b = blank(18 + 17, 18, uint32_t(sector));
    for (uint32_t level = 0; level < 17; ++level) {
        const uint32_t self = 18 + level;
        size_t at = self * sector + dots(b, self * sector, self, level ? self - 1 : self);
        for (int i = 0; level < 16 && i < fanout; ++i)
            at += record(b, at, std::string(220, 'N') + char('A' + i), self + 1, sector, true);
    }
    return b;
}

} // namespace isobytes
