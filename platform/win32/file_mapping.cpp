/*
 * Maps a whole file read-only: mapFile opens the file, a mapping object and a view in turn,
 * closing what it has opened if a step fails, and unmapFile releases all three in reverse.
 */
#include "platform/file_mapping.h"

#include <windows.h>

namespace platform {

MapStatus mapFile(const std::filesystem::path& path, FileMapping& mapping) {
    // Clears the record without releasing it, so it must not hold a live mapping.
    mapping = {};
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return MapStatus::cannotOpen;
    LARGE_INTEGER size{};
    HANDLE map = nullptr;
    // Windows cannot map an empty file, so size 0 leaves map null and ends as cannotMap.
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0)
        map = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!map) {
        CloseHandle(file);
        return MapStatus::cannotMap;
    }
    const void* view = MapViewOfFile(map, FILE_MAP_READ, 0, 0, 0);
    if (!view) {
        CloseHandle(map);
        CloseHandle(file);
        return MapStatus::cannotMapView;
    }
    mapping.view = static_cast<const unsigned char*>(view);
    mapping.fileSize = uint64_t(size.QuadPart);
    mapping.fileHandle = file;
    mapping.mappingHandle = map;
    return MapStatus::ok;
}

void unmapFile(FileMapping& mapping) {
    if (mapping.view) UnmapViewOfFile(mapping.view);
    if (mapping.mappingHandle) CloseHandle(mapping.mappingHandle);
    if (mapping.fileHandle) CloseHandle(mapping.fileHandle);
    mapping = {};
}

} // namespace platform
