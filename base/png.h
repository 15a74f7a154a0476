// 8-bit PNG files: the writer of the automation run's screenshots (RGBA, stored deflate blocks)
// and the reader of the saves sheet's thumbnails (non-interlaced 8-bit, its own inflate).
// No state between calls apart from the CRC-32 table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace launcher {

// Canonical Huffman table: counts[n] codes of length n (counts[0] = 0), then the symbols
// sorted by length and, within a length, by value.
struct HuffmanTable {
    uint16_t counts[16] = {};
    uint16_t symbols[320] = {};
};

// Largest image the reader accepts, in bytes of RGBA (and of inflated rows): above it the
// file is refused before anything is allocated.
constexpr uint64_t kPngMaxImageBytes = uint64_t(256) << 20;

// Writes pixels (width x 4 x height bytes, RGBA rows top to bottom) as an RGBA PNG. The file
// is written whole: a temporary file in the same folder, checked, then renamed over path.
bool writePng(const std::filesystem::path& path, int32_t width, int32_t height,
              const uint8_t* pixels);
inline bool savePng(const std::filesystem::path& path, int32_t width, int32_t height,
                    const uint8_t* pixels) {
    return writePng(path, width, height, pixels);
}

// Reads an 8-bit, non-interlaced PNG (grey, RGB, palette, grey + alpha, RGBA) as RGBA.
// On false nothing is changed. Only a regular file is read (opened without waiting, so a FIFO
// or a device in its place is refused); an image of more than maxPixels pixels is refused
// from its header, before anything is inflated.
bool loadPng(const std::filesystem::path& path, int32_t& width, int32_t& height,
             std::vector<uint8_t>& pixels, uint64_t maxPixels = UINT64_MAX);
// The same from bytes in memory.
bool decodePng(const uint8_t* data, size_t size, int32_t& width, int32_t& height,
               std::vector<uint8_t>& pixels, uint64_t maxPixels = UINT64_MAX);
// The file bytes writePng writes.
std::vector<uint8_t> encodePng(int32_t width, int32_t height, const uint8_t* pixels);

void appendBe32(std::vector<uint8_t>& bytes, uint32_t value);
void appendPngChunk(std::vector<uint8_t>& bytes, const char type[4],
                    const std::vector<uint8_t>& data);
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t adler32(const uint8_t* data, size_t size);

// Appends the inflated bytes of a zlib stream; true when its last block was decoded whole.
bool inflateZlib(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
// As inflateZlib, but stops, with true, as soon as out holds at least limit bytes.
bool inflateZlibUpTo(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t limit);
void buildHuffman(HuffmanTable& table, const uint8_t* lengths, size_t count);

} // namespace launcher
