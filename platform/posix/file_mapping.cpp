#include "platform/file_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

// The descriptor is kept as fd + 1, so that descriptor 0 is not mistaken for "closed".
static void* handleFromFd(int fd) {
    return reinterpret_cast<void*>(intptr_t(fd) + 1);
}
static int fdFromHandle(void* handle) {
    return int(reinterpret_cast<intptr_t>(handle) - 1);
}

MapStatus mapFile(const std::filesystem::path& path, FileMapping& mapping) {
    mapping = {};
    // Without waiting: a FIFO or a device in the file's place is refused by fstat, not waited on.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return MapStatus::cannotOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return MapStatus::cannotMap;
    }
    void* view = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        ::close(fd);
        return MapStatus::cannotMapView;
    }
    ::madvise(view, size_t(st.st_size), MADV_RANDOM);
    mapping.view = static_cast<const unsigned char*>(view);
    mapping.fileSize = uint64_t(st.st_size);
    mapping.fileHandle = handleFromFd(fd);
    mapping.mappingHandle = view; // POSIX has no separate mapping object
    return MapStatus::ok;
}

void unmapFile(FileMapping& mapping) {
    if (mapping.view) ::munmap(const_cast<unsigned char*>(mapping.view), size_t(mapping.fileSize));
    if (mapping.fileHandle) ::close(fdFromHandle(mapping.fileHandle));
    mapping = {};
}

} // namespace platform
