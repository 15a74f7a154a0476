#include "gamedata/iso_image.h"

#include "base/paths.h"

#include <algorithm>
#include <cstring>

namespace launcher {

namespace {

struct IsoGlobals {
    uint64_t bytesTouched = 0;
};
IsoGlobals g;

constexpr uint64_t descriptorOffset = 16 * IsoImage::sectorSize; // sector 16
constexpr uint64_t minimumSize = 17 * IsoImage::sectorSize;      // sector 16 must fit whole
constexpr int maxDepth = 16;

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One open's walk. Bounded by its work, not by the tree's shape: records indexed (the self and
// parent records count too), directory bytes walked (no more than the image holds, nor than a
// fixed budget) and key bytes stored. A folder may be named by several records and is walked
// for each; a loop ends at the depth limit or at a bound, whichever comes first.
struct Walk {
    IsoImage& image;
    uint64_t directoryBudget = 0; // directory bytes still to walk
    uint64_t keyBudget = IsoImage::maxKeyBytes;
    uint32_t records = 0;

    bool corrupt() {
        image.error = "corrupt directory tree";
        return false;
    }

    bool directory(uint32_t extent, uint32_t length, const std::string& parent, int depth) {
        const uint64_t start = uint64_t(extent) * IsoImage::sectorSize;
        if (depth > maxDepth || start + length > image.mapping.fileSize) return corrupt();
        if (length == 0) return true;
        if (length > directoryBudget) return corrupt();
        directoryBudget -= length;
        const unsigned char* data = image.mapping.view + start;
        g.bytesTouched += length;

        uint64_t offset = 0; // 64-bit: the step to the next sector may pass 4 GiB
        while (offset < length) {
            //- A zero length byte: no record starts in the rest of this sector
            const unsigned char* record = data + offset;
            const uint32_t recordLength = record[0];
            if (recordLength == 0) {
                offset = (offset & ~(IsoImage::sectorSize - 1)) + IsoImage::sectorSize;
                continue;
            }
            //- The record and its name must lie inside the directory's data
            if (recordLength < 33 || recordLength > length - offset) return corrupt();
            const uint32_t nameLength = record[32];
            if (33 + nameLength > recordLength) return corrupt();
            offset += recordLength;

            if (++records > IsoImage::maxRecords) return corrupt();
            const char* name = reinterpret_cast<const char*>(record + 33);
            if (nameLength == 1 && (name[0] == 0 || name[0] == 1)) continue; // self, parent

            std::string_view shown(name, nameLength);
            shown = shown.substr(0, shown.find(';'));
            IsoEntry entry{le32(record + 2), le32(record + 10), (record[25] & 2) != 0};
            std::string key = normalizeIsoPath(parent.empty() ? std::string(shown)
                                                              : parent + "/" + std::string(shown));
            if (key.size() > keyBudget) return corrupt();
            keyBudget -= key.size();
            image.files[key] = entry;
            if (entry.directory && !directory(entry.extent, entry.size, key, depth + 1))
                return false;
        }
        return true;
    }
};

} // namespace

bool IsoImage::open(const std::filesystem::path& path) {
    close();
    switch (platform::mapFile(path, mapping)) {
    case platform::MapStatus::ok: break;
    case platform::MapStatus::cannotOpen: error = "cannot open " + pathToUtf8(path); return false;
    case platform::MapStatus::cannotMap: error = "cannot map " + pathToUtf8(path); return false;
    case platform::MapStatus::cannotMapView:
        error = "cannot map view of " + pathToUtf8(path);
        return false;
    }
    if (mapping.fileSize < minimumSize) {
        error = "image too small";
        close();
        return false;
    }
    const unsigned char* descriptor = mapping.view + descriptorOffset;
    g.bytesTouched += 190;
    if (descriptor[0] != 1 || std::memcmp(descriptor + 1, "CD001", 5) != 0) {
        error = "not an ISO 9660 image";
        close();
        return false;
    }
    Walk walk{*this, std::min(mapping.fileSize, maxDirectoryBytes)};
    if (!walk.directory(le32(descriptor + 156 + 2), le32(descriptor + 156 + 10), "", 0)) {
        close();
        return false;
    }
    return true;
}

void IsoImage::close() {
    platform::unmapFile(mapping);
    files.clear();
}

bool IsoImage::find(std::string_view path, IsoEntry& entry) const {
    auto it = files.find(normalizeIsoPath(path));
    if (it == files.end()) return false;
    entry = it->second;
    return true;
}

std::span<const unsigned char> IsoImage::bytes(uint64_t offset, uint64_t length) const {
    if (!mapping.view || offset >= mapping.fileSize) return {};
    const uint64_t inside = std::min(length, mapping.fileSize - offset);
    g.bytesTouched += inside;
    return {mapping.view + offset, size_t(inside)};
}

bool IsoImage::read(uint64_t offset, uint64_t length, void* out) const {
    std::span<const unsigned char> inside = bytes(offset, length);
    unsigned char* dest = static_cast<unsigned char*>(out);
    if (!inside.empty()) std::memcpy(dest, inside.data(), inside.size());
    if (inside.size() < length)
        std::memset(dest + inside.size(), 0, size_t(length - inside.size()));
    return inside.size() == length;
}

std::string normalizeIsoPath(std::string_view path) {
    if (path.size() >= 7 && (path.substr(0, 7) == "cdrom0:" || path.substr(0, 7) == "CDROM0:"))
        path.remove_prefix(7);
    std::string result;
    result.reserve(path.size());
    for (char c : path) {
        if (c == ';') break;
        if (c == '\\') c = '/';
        if (c == '/' && (result.empty() || result.back() == '/')) continue;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        result += c;
    }
    while (!result.empty() && result.back() == '/') result.pop_back();
    return result;
}

uint64_t isoBytesTouched() {
    return g.bytesTouched;
}

} // namespace launcher
