// Read-only memory mapping of a whole file, for readers that touch only a few parts of a large
// file (the disc image reader). The view stays valid until unmapFile; the file stays open with
// read sharing only. Implemented once per back end (CreateFileMappingW / mmap).
#pragma once

#include <cstdint>
#include <filesystem>

namespace platform {

struct FileMapping {
    const unsigned char* view = nullptr; // the whole file; null while closed
    uint64_t fileSize = 0;               // bytes; 0 while closed
    void* fileHandle = nullptr;          // the open file; null while closed
    void* mappingHandle = nullptr;       // the mapping object; null while closed
};

// Which step of mapFile failed.
enum class MapStatus { ok, cannotOpen, cannotMap, cannotMapView };

// Opens the file for reading with the random-access hint and maps all of it read-only. On any
// failure everything opened so far is released and `mapping` is left closed. An empty file
// cannot be mapped (cannotMap) on either system.
MapStatus mapFile(const std::filesystem::path& path, FileMapping& mapping);

// Releases the view, the mapping and the file, each only when present. Harmless when closed.
void unmapFile(FileMapping& mapping);

} // namespace platform
