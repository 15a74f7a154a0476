// The stand-in's reader: opened with O_NONBLOCK (a FIFO without a writer opens at once, a
// device does not wait for a carrier), checked with fstat on the open descriptor, so what is
// checked is what is read.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

ReadStatus readRegularFile(const std::filesystem::path& path, uint64_t maxBytes,
                           std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return ReadStatus::cannotOpen;
    struct stat st {};
    ReadStatus status = ReadStatus::ok;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        status = ReadStatus::notRegular;
    else if (uint64_t(st.st_size) > maxBytes)
        status = ReadStatus::tooLarge;
    if (status == ReadStatus::ok) {
        bytes.reserve(size_t(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                status = ReadStatus::cannotRead;
                break;
            }
            if (got == 0) break;
            if (bytes.size() + size_t(got) > maxBytes) {
                status = ReadStatus::tooLarge;
                break;
            }
            bytes.append(buffer, size_t(got));
        }
    }
    ::close(fd);
    if (status != ReadStatus::ok) bytes.clear();
    return status;
}

} // namespace platform
