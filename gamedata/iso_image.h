// Read-only access to an ISO 9660 disc image: maps the file, checks the primary volume
// descriptor, indexes the primary directory tree by normalised path (as a PS2 SYSTEM.CNF writes
// it) and reads bytes by offset. Used by the disc identification, one short-lived object a call.
#pragma once

#include "platform/file_mapping.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace launcher {

struct IsoEntry {
    uint32_t extent = 0; // first logical sector (2048 bytes) of the data
    uint32_t size = 0;   // bytes
    bool directory = false;
};

struct IsoImage {
    static constexpr uint64_t sectorSize = 2048;
    // Bounds on one open's walk, far above what a game disc (a few thousand files, a few
    // megabytes of directories) needs, so that a crafted image that the start-up scan meets
    // costs milliseconds and megabytes: past any of them the tree is "corrupt directory tree".
    // Records read (the self and parent records included), directory bytes walked (also
    // never more than the image's size: a folder named by several records counts each time)
    // and the bytes of all index keys together.
    static constexpr uint32_t maxRecords = 1u << 18;
    static constexpr uint64_t maxDirectoryBytes = 32ull << 20;
    static constexpr uint64_t maxKeyBytes = 16ull << 20;

    platform::FileMapping mapping; // view, fileSize and both handles; closed when view is null
    std::string error;             // the last failure of open; kept by close
    std::unordered_map<std::string, IsoEntry> files; // every entry but the root, by its key

    IsoImage() = default;
    IsoImage(const IsoImage&) = delete;
    IsoImage& operator=(const IsoImage&) = delete;
    ~IsoImage() { close(); }

    bool open(const std::filesystem::path& path);
    void close();
    bool find(std::string_view path, IsoEntry& entry) const;
    // Copies [offset, offset + length) into `out`, zero-filling whatever lies outside the image;
    // true only when no zero fill was needed.
    bool read(uint64_t offset, uint64_t length, void* out) const;
    // The part of [offset, offset + length) that lies inside the image (empty when none), so a
    // caller can stream large ranges from the mapping without copying them.
    std::span<const unsigned char> bytes(uint64_t offset, uint64_t length) const;
};

std::string normalizeIsoPath(std::string_view path);

// Bytes of image views handed out (directory data walked, reads and spans) since the program
// started: lets a test show that identification leaves most of a large image untouched.
uint64_t isoBytesTouched();

} // namespace launcher
