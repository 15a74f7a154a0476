// PNG codec. Index: Checksum tables / Inflate (bit reader, Huffman tables, blocks) / Reading
// helpers (header, unfiltering) / Checksums and chunks / Writing / Reading / Inflate entry points.
#include "base/png.h"

#include "platform/regular_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <system_error>

namespace launcher {

namespace {

const uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// Larger files are not read into memory at all.
constexpr uint64_t kMaxFileBytes = uint64_t(512) << 20;

//~ Checksum tables

// The chunk CRC's 256-entry table, plus fifteen derived tables that let crc32 take sixteen
// bytes per step (the same result as the byte-wise loop).
const uint32_t (*crcTables())[256] {
    // The static local is filled on the first call, and C++ makes concurrent first callers wait
    // until it is complete. The pointer stays valid because t is static as well.
    static const auto tables = [] {
        static uint32_t t[16][256];
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        // t[k][n] is the CRC effect of byte n followed by k zero bytes, made by pushing the
        // previous table's entry through one more zero byte. Table 0 must therefore be complete
        // first.
        for (uint32_t n = 0; n < 256; ++n)
            for (int k = 1; k < 16; ++k) t[k][n] = t[0][t[k - 1][n] & 0xFF] ^ (t[k - 1][n] >> 8);
        return t;
    }();
    return tables;
}

// Adler-32 sums over more bytes, in runs of at most 5552 bytes (reduced after each, before b
// can overflow). A run's whole 8-byte groups go through 8 lanes: each lane's byte sum and the
// sum of those sums over the groups give a and b as the byte-wise loop does (b takes each byte
// once for every byte from it to the run's end), without its one chain of dependent adds.
void adlerUpdate(uint32_t& a, uint32_t& b, const uint8_t* data, size_t size) {
    constexpr size_t lanes = 8;
    while (size > 0) {
        const size_t n = std::min<size_t>(size, 5552), groups = n / lanes;
        // column[i] is the plain sum of lane i, and running[i] adds up that sum after each group,
        // so a byte in group g is counted groups - g times.
        uint32_t column[lanes] = {}, running[lanes] = {};
        for (size_t g = 0; g < groups; ++g, data += lanes) {
            for (size_t i = 0; i < lanes; ++i) {
                column[i] += data[i];
                running[i] += column[i];
            }
        }
        // The old a enters b once for each byte of the groups, hence the product. The sums are 64
        // bits wide and are reduced only at the end of the run.
        uint64_t sumA = a, sumB = b + uint64_t(a) * (lanes * groups);
        for (size_t i = 0; i < lanes; ++i) {
            sumA += column[i];
            // Lane i of group g must count 8 * (groups - g) - i times in b. With a single group,
            // byte 0 counts 8 times and byte 7 once.
            sumB += lanes * uint64_t(running[i]) - i * uint64_t(column[i]);
        }
        // At most seven bytes of the run are left over, and they must come after the groups
        // because b depends on the order.
        for (size_t i = lanes * groups; i < n; ++i, ++data) {
            sumA += *data;
            sumB += sumA;
        }
        a = uint32_t(sumA % 65521);
        b = uint32_t(sumB % 65521);
        size -= n;
    }
}

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

//~ Inflate

const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
// Both length tables are indexed by symbol - 257. Symbol 266 gives index 9: base 13 and one extra
// bit, so length 13 or 14.
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
// Indexed by the distance symbol itself: symbol 10 has base 33 and four extra bits, so it covers
// distances 33 to 48.
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block sends the lengths of its code-length codes. A block may stop
// early, and the entries it leaves out stay 0.
const uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

// Takes bits from the lowest of each byte upwards, as deflate packs them; byte and bit name the
// next unread one.
struct BitReader {
    const uint8_t* data;
    size_t size;
    size_t byte = 0;
    int bit = 0;
    bool overrun = false;

    uint32_t bits(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            if (byte >= size) {
                // The flag stays set and the value is 0, so callers may read several fields and
                // test overrun once, before they use the results.
                overrun = true;
                return 0;
            }
            v |= uint32_t((data[byte] >> bit) & 1) << i;
            if (++bit == 8) bit = 0, ++byte;
        }
        return v;
    }
    void alignToByte() {
        if (bit != 0) bit = 0, ++byte;
    }
};

// Canonical decoding one bit at a time; -1 when no code matches within 15 bits or input ends.
int decodeSymbol(BitReader& in, const HuffmanTable& table) {
    // first is the first code of the current length and index the number of symbols with shorter
    // codes. With one code of length 1 and two of length 2, the bits 1, 0 miss at length 1 (1 - 0
    // is not below 1), then index is 1, first is 2 and code is 2, which selects symbols[1].
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= 15; ++len) {
        code |= int(in.bits(1));
        if (in.overrun) return -1;
        int count = table.counts[len];
        if (code - first < count) return table.symbols[index + (code - first)];
        index += count;
        first += count;
        first <<= 1;
        code <<= 1;
    }
    return -1;
}

// Enough means the output limit was reached before the stream's end, which some callers accept.
enum class Inflate { Failed, Done, Enough };

Inflate decodeBlockData(BitReader& in, const HuffmanTable& lit, const HuffmanTable& dist,
                        std::vector<uint8_t>& out, size_t limit) {
    for (;;) {
        // Tested before each symbol, not each byte, so a match begun just below the limit can
        // carry the output up to 257 bytes past it.
        if (out.size() >= limit) return Inflate::Enough;
        int sym = decodeSymbol(in, lit);
        if (sym < 0) return Inflate::Failed;
        if (sym < 256) {
            out.push_back(uint8_t(sym));
            continue;
        }
        if (sym == 256) return Inflate::Done;
        // The fixed code also has entries for 286 and 287, which lie beyond the length tables.
        if (sym > 285) return Inflate::Failed;
        size_t length = kLengthBase[sym - 257] + in.bits(kLengthExtra[sym - 257]);
        int dsym = decodeSymbol(in, dist);
        if (dsym < 0 || dsym > 29) return Inflate::Failed;
        size_t distance = kDistanceBase[dsym] + in.bits(kDistanceExtra[dsym]);
        if (in.overrun || distance > out.size()) return Inflate::Failed;
        size_t from = out.size() - distance;
        // Copies byte by byte because the source may overlap what is being written: distance 1
        // with length 5 repeats the last byte five times. Indexing also stays right when push_back
        // moves the buffer.
        for (size_t i = 0; i < length; ++i) out.push_back(out[from + i]);
    }
}

Inflate readDynamicTables(BitReader& in, HuffmanTable& lit, HuffmanTable& dist) {
    // The largest values are 31 + 257 = 288 and 31 + 1 = 32, together the 320 entries of the
    // lengths array below.
    size_t hlit = in.bits(5) + 257, hdist = in.bits(5) + 1, hclen = in.bits(4) + 4;
    uint8_t codeLengths[19] = {};
    for (size_t i = 0; i < hclen; ++i) codeLengths[kCodeLengthOrder[i]] = uint8_t(in.bits(3));
    if (in.overrun) return Inflate::Failed;
    HuffmanTable lengthTable;
    buildHuffman(lengthTable, codeLengths, 19);
    uint8_t lengths[320] = {};
    // Both tables' lengths form one sequence, so a repeat may begin in the literal part and end in
    // the distance part. They are split only after the loop.
    size_t total = hlit + hdist, n = 0;
    while (n < total) {
        int sym = decodeSymbol(in, lengthTable);
        if (sym < 0) return Inflate::Failed;
        if (sym < 16) {
            lengths[n++] = uint8_t(sym);
            continue;
        }
        uint8_t value = 0;
        size_t repeat;
        if (sym == 16) {
            // Symbol 16 repeats the previous length, so it cannot come first. It stands for 3 to 6
            // copies; 17 and 18 stand for 3 to 10 and 11 to 138 zeros.
            if (n == 0) return Inflate::Failed;
            value = lengths[n - 1];
            repeat = 3 + in.bits(2);
        } else if (sym == 17) {
            repeat = 3 + in.bits(3);
        } else {
            repeat = 11 + in.bits(7);
        }
        // Checked before the fill, which would otherwise write past the announced total.
        if (in.overrun || n + repeat > total) return Inflate::Failed;
        std::fill(lengths + n, lengths + n + repeat, value);
        n += repeat;
    }
    buildHuffman(lit, lengths, hlit);
    buildHuffman(dist, lengths + hlit, hdist);
    return Inflate::Done;
}

Inflate inflateStream(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t limit) {
    if (!data || size < 2) return Inflate::Failed;
    // The first two bytes are the zlib header; the deflate blocks begin after them.
    BitReader in{data + 2, size - 2};
    for (;;) {
        // Also tested between blocks, since decodeBlockData never sees stored ones. A stored block
        // is copied whole and may pass the limit.
        if (out.size() >= limit) return Inflate::Enough;
        uint32_t final = in.bits(1), type = in.bits(2);
        if (in.overrun) return Inflate::Failed;
        if (type == 0) {
            // A stored block starts on a byte boundary with four bytes: its length, low byte
            // first, and the complement of that length. The decoder uses the first two and steps
            // over all four.
            in.alignToByte();
            if (in.size - std::min(in.byte, in.size) < 4) return Inflate::Failed;
            size_t len = size_t(in.data[in.byte]) | size_t(in.data[in.byte + 1]) << 8;
            in.byte += 4;
            if (in.size - in.byte < len) return Inflate::Failed;
            out.insert(out.end(), in.data + in.byte, in.data + in.byte + len);
            in.byte += len;
        } else if (type == 1 || type == 2) {
            HuffmanTable lit, dist;
            if (type == 1) {
                // The fixed code's lengths: 8 bits for symbols 0 to 143, 9 to 255, 7 to 279 and 8
                // to 287, then 5 bits for each of the 30 distances.
                uint8_t lengths[288 + 30];
                std::fill(lengths, lengths + 144, 8);
                std::fill(lengths + 144, lengths + 256, 9);
                std::fill(lengths + 256, lengths + 280, 7);
                std::fill(lengths + 280, lengths + 288, 8);
                std::fill(lengths + 288, lengths + 318, 5);
                buildHuffman(lit, lengths, 288);
                buildHuffman(dist, lengths + 288, 30);
            } else if (readDynamicTables(in, lit, dist) != Inflate::Done) {
                return Inflate::Failed;
            }
            Inflate r = decodeBlockData(in, lit, dist, out, limit);
            if (r != Inflate::Done) return r;
        } else {
            return Inflate::Failed;
        }
        if (final) return Inflate::Done;
    }
}

//~ Reading helpers

struct Header {
    // The zeros matter: without an IHDR chunk the width stays 0 and the size test in decodeImage
    // refuses the image.
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, colourType = 0, interlace = 0;
};

uint8_t paeth(int a, int b, int c) {
    // With the estimate a + b - c, these are its distances from a, b and c. For a = 10, b = 20, c
    // = 15 they are 5, 5 and 0, so c is chosen. Ties go to a, then b.
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

bool decodeImage(const uint8_t* data, size_t size, int32_t& outWidth, int32_t& outHeight,
                 std::vector<uint8_t>& outPixels, uint64_t maxPixels) {
    if (!data || size <= 32 || std::memcmp(data, kSignature, 8) != 0) return false;
    Header h;
    std::vector<uint8_t> palette, compressed;
    for (size_t at = 8; size - at >= 12;) {
        // Held in 64 bits so that adding 12 cannot wrap for a length near the 32-bit limit. The
        // test below keeps at within size, so size - at cannot wrap either.
        uint64_t len = be32(data + at);
        if (len + 12 > size - at) return false;
        const uint8_t* type = data + at + 4;
        const uint8_t* body = data + at + 8;
        if (std::memcmp(type, "IHDR", 4) == 0 && len >= 13) {
            h = {be32(body), be32(body + 4), body[8], body[9], body[12]};
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            palette.assign(body, body + len);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The compressed stream may be cut at any byte between IDAT chunks, so the pieces are
            // joined before inflating.
            compressed.insert(compressed.end(), body, body + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += size_t(len) + 12;
    }
    // Samples per pixel by colour type; 0 marks the types that do not exist.
    static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    int channels = h.colourType <= 6 ? kChannels[h.colourType] : 0;
    if (h.width < 1 || h.width > 16384 || h.height < 1 || h.height > 16384 || h.depth != 8 ||
        channels == 0 || h.interlace != 0 || compressed.empty() ||
        (h.colourType == 3 && palette.size() < 3))
        return false;
    size_t stride = size_t(h.width) * size_t(channels);
    // Each row is preceded by one filter byte. With the sides held to 16384, these products stay
    // near 2^30 at most, and the bounds below are tested before the image buffers are allocated.
    size_t expected = (stride + 1) * h.height;
    uint64_t rgbaBytes = uint64_t(h.width) * 4 * h.height;
    if (expected > kPngMaxImageBytes || rgbaBytes > kPngMaxImageBytes ||
        uint64_t(h.width) * h.height > maxPixels)
        return false;

    std::vector<uint8_t> raw;
    raw.reserve(expected);
    // Enough is accepted because the rows are then complete; bytes beyond expected are not used.
    if (inflateStream(compressed.data(), compressed.size(), raw, expected) == Inflate::Failed ||
        raw.size() < expected)
        return false;
    compressed = {};

    // Filling with 255 makes pixels opaque for the colour types without alpha. A palette index
    // beyond the palette leaves its pixel white.
    std::vector<uint8_t> pixels(size_t(rgbaBytes), 255);
    // The row above the first one counts as zeros, which is what prev begins with.
    std::vector<uint8_t> prev(stride, 0), row(stride, 0);
    for (size_t y = 0; y < h.height; ++y) {
        const uint8_t* src = raw.data() + y * (stride + 1);
        uint8_t filter = src[0];
        ++src;
        for (size_t x = 0; x < stride; ++x) {
            // a is the byte one pixel to the left, already rebuilt in this row; b is the one above
            // and c the one above and to the left. One pixel is channels bytes, as each sample has
            // 8 bits.
            int a = x >= size_t(channels) ? row[x - size_t(channels)] : 0;
            int b = prev[x];
            int c = x >= size_t(channels) ? prev[x - size_t(channels)] : 0;
            int v = src[x];
            switch (filter) {
            case 1: v += a; break;
            case 2: v += b; break;
            case 3: v += (a + b) / 2; break;
            case 4: v += paeth(a, b, c); break;
            default: break;
            }
            // Filter sums are taken modulo 256: 200 + 100 is stored as 44.
            row[x] = uint8_t(v);
        }
        uint8_t* dst = pixels.data() + y * size_t(h.width) * 4;
        for (size_t x = 0; x < h.width; ++x, dst += 4) {
            const uint8_t* s = row.data() + x * size_t(channels);
            switch (h.colourType) {
            case 0: dst[0] = dst[1] = dst[2] = s[0]; break;
            case 2: std::memcpy(dst, s, 3); break;
            case 3:
                if (3 * size_t(s[0]) + 2 < palette.size())
                    std::memcpy(dst, palette.data() + 3 * size_t(s[0]), 3);
                break;
            case 4:
                dst[0] = dst[1] = dst[2] = s[0];
                dst[3] = s[1];
                break;
            default: std::memcpy(dst, s, 4); break;
            }
        }
        // The finished row becomes the one above, and the other buffer is fully overwritten next.
        std::swap(prev, row);
    }
    // The outputs are set only here, so a refused image leaves the caller's values alone.
    outWidth = int32_t(h.width);
    outHeight = int32_t(h.height);
    outPixels = std::move(pixels);
    return true;
}

} // namespace

//~ Checksums and chunks

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) {
    const uint32_t(*t)[256] = crcTables();
    // Inverting on entry and on return lets calls be chained: the result for one part, passed as
    // crc with the next part, gives the CRC of both together.
    uint32_t c = ~crc;
    for (; size >= 16; size -= 16, data += 16) {
        // The state is folded into the first four bytes. Byte 0 then uses table 15 because fifteen
        // bytes follow it in the step, and byte 15 uses table 0.
        uint32_t lo = c ^ (uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                           uint32_t(data[3]) << 24);
        c = t[15][lo & 0xFF] ^ t[14][(lo >> 8) & 0xFF] ^ t[13][(lo >> 16) & 0xFF] ^
            t[12][lo >> 24] ^ t[11][data[4]] ^ t[10][data[5]] ^ t[9][data[6]] ^ t[8][data[7]] ^
            t[7][data[8]] ^ t[6][data[9]] ^ t[5][data[10]] ^ t[4][data[11]] ^ t[3][data[12]] ^
            t[2][data[13]] ^ t[1][data[14]] ^ t[0][data[15]];
    }
    for (size_t i = 0; i < size; ++i) c = t[0][(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint32_t adler32(const uint8_t* data, size_t size) {
    uint32_t a = 1, b = 0;
    adlerUpdate(a, b, data, size);
    return b << 16 | a;
}

void appendBe32(std::vector<uint8_t>& bytes, uint32_t value) {
    uint8_t b[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8),
                    uint8_t(value)};
    bytes.insert(bytes.end(), b, b + 4);
}

void appendPngChunk(std::vector<uint8_t>& bytes, const char type[4],
                    const std::vector<uint8_t>& data) {
    appendBe32(bytes, uint32_t(data.size()));
    size_t typeAt = bytes.size();
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length, hence the start at typeAt and the 4
    // extra bytes.
    appendBe32(bytes, crc32(bytes.data() + typeAt, data.size() + 4));
}

//~ Writing

std::vector<uint8_t> encodePng(int32_t width, int32_t height, const uint8_t* pixels) {
    size_t rowBytes = size_t(std::max(width, 0)) * 4;
    size_t rows = size_t(std::max(height, 0));
    // For a 2 by 2 image rowBytes is 8, rawSize 18, blocks 1 and zSize 2 + 5 + 18 + 4 = 29. An
    // image without rows still needs one block, since the stream must have a final one.
    size_t rawSize = (rowBytes + 1) * rows;
    size_t blocks = std::max<size_t>(1, (rawSize + 65534) / 65535);
    size_t zSize = 2 + 5 * blocks + rawSize + 4;

    std::vector<uint8_t> file;
    // The signature, the IHDR chunk (12 + 13), the IDAT chunk's frame, its stream and the empty
    // IEND chunk: with the exact size reserved, the vector does not grow while it is filled.
    file.reserve(8 + 25 + 12 + zSize + 12);
    file.assign(kSignature, kSignature + 8);
    std::vector<uint8_t> ihdr;
    appendBe32(ihdr, uint32_t(width));
    appendBe32(ihdr, uint32_t(height));
    // Depth 8 and colour type 6 (RGBA), then the default compression and filter methods and no
    // interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    appendPngChunk(file, "IHDR", ihdr);

    // The IDAT chunk is built in place: its zlib stream holds stored blocks cut straight
    // from the rows, each row being its filter byte 0 and its pixels. Each run of pixels goes
    // into both checksums while it is still in the cache: the Adler-32 of the raw data, and the
    // chunk's CRC over every byte written since the last run.
    appendBe32(file, uint32_t(zSize));
    const size_t typeAt = file.size();
    file.insert(file.end(), {'I', 'D', 'A', 'T', 0x78, 0x01});
    uint32_t a = 1, b = 0, crc = 0;
    size_t crcAt = typeAt;
    auto crcToEnd = [&] {
        crc = crc32(file.data() + crcAt, file.size() - crcAt, crc);
        crcAt = file.size();
    };
    auto emit = [&](const uint8_t* p, size_t n) {
        file.insert(file.end(), p, p + n);
        adlerUpdate(a, b, p, n);
        // A lone filter byte waits for the CRC of the pixels after it, and so do the block
        // headers; crcAt remembers where the uncounted bytes begin.
        if (n > 1) crcToEnd();
    };
    const uint8_t zero = 0;
    size_t done = 0, rowIndex = 0, inRow = 0; // inRow: byte within the row's 1 + rowBytes
    do {
        // A stored block's length field has 16 bits, hence at most 65535 bytes per block.
        size_t len = std::min<size_t>(65535, rawSize - done);
        bool last = done + len == rawSize;
        uint8_t head[5] = {uint8_t(last ? 1 : 0), uint8_t(len), uint8_t(len >> 8), uint8_t(~len),
                           uint8_t(~len >> 8)};
        file.insert(file.end(), head, head + 5);
        for (size_t left = len; left > 0;) {
            if (inRow == 0) {
                emit(&zero, 1);
                inRow = 1;
                --left;
                continue;
            }
            // A block may end inside a row, and inRow carries the place into the next one. At
            // width 20000 a row has 80000 pixel bytes: the first block takes the filter byte and
            // 65534 of them, and the second goes on at inRow 65535.
            size_t n = std::min(left, rowBytes + 1 - inRow);
            emit(pixels + rowIndex * rowBytes + (inRow - 1), n);
            inRow += n;
            left -= n;
            if (inRow == rowBytes + 1) inRow = 0, ++rowIndex;
        }
        done += len;
    } while (done < rawSize);
    appendBe32(file, b << 16 | a);
    // The Adler-32 belongs to the chunk's data, so it has to be counted before the CRC is
    // appended.
    crcToEnd();
    appendBe32(file, crc);
    appendPngChunk(file, "IEND", {});
    return file;
}

bool writePng(const std::filesystem::path& path, int32_t width, int32_t height,
              const uint8_t* pixels) {
    // Null pixels are accepted only for an image with no area.
    if (width < 0 || height < 0 || (!pixels && width > 0 && height > 0)) return false;
    std::vector<uint8_t> file;
    try {
        file = encodePng(width, height, pixels);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        out.flush();
        if (!out) {
            // Closed before the removal, which Windows can refuse for an open file. On success the
            // end of the scope closes it before the rename.
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

//~ Reading

bool decodePng(const uint8_t* data, size_t size, int32_t& width, int32_t& height,
               std::vector<uint8_t>& pixels, uint64_t maxPixels) {
    try {
        return decodeImage(data, size, width, height, pixels, maxPixels);
    } catch (const std::bad_alloc&) {
        return false; // out of memory for a large image: refused like any other
    }
}

bool loadPng(const std::filesystem::path& path, int32_t& width, int32_t& height,
             std::vector<uint8_t>& pixels, uint64_t maxPixels) {
    std::string bytes;
    try {
        if (platform::readRegularFile(path, kMaxFileBytes, bytes) != platform::ReadStatus::ok)
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return decodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), width, height,
                     pixels, maxPixels);
}

//~ Inflate entry points

bool inflateZlib(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    // Only a stream read through its final block counts here, and the limit is out of reach.
    return inflateStream(data, size, out, SIZE_MAX) == Inflate::Done;
}

bool inflateZlibUpTo(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t limit) {
    // Stopping at the limit is a success too. The output may be a little longer than limit, or
    // shorter when the stream ends first.
    return inflateStream(data, size, out, limit) != Inflate::Failed;
}

void buildHuffman(HuffmanTable& table, const uint8_t* lengths, size_t count) {
    count = std::min<size_t>(count, 320);
    std::fill(std::begin(table.counts), std::end(table.counts), 0);
    std::fill(std::begin(table.symbols), std::end(table.symbols), 0);
    for (size_t i = 0; i < count; ++i) table.counts[lengths[i] & 15]++;
    // Length 0 means the symbol has no code, so those entries must not shift the offsets.
    table.counts[0] = 0;
    uint16_t offsets[16] = {};
    for (int len = 1; len < 15; ++len)
        offsets[len + 1] = uint16_t(offsets[len] + table.counts[len]);
    // Going through the symbols in ascending order sorts them by length and then by value, as
    // decodeSymbol expects. Lengths {2, 1, 2} give offsets 0 and 1 for lengths 1 and 2, and the
    // symbols 1, 0, 2, whose codes are 0, 10 and 11.
    for (size_t i = 0; i < count; ++i)
        if (lengths[i] != 0) table.symbols[offsets[lengths[i] & 15]++] = uint16_t(i);
}

} // namespace launcher
