/*
 * Reads a file into one string, and replaces a file through a temporary one: write, close, compare
 * the size, rename. The target path is touched only by the rename, and a failure after the
 * temporary file was opened removes that file again.
 */
#include "launcher/whole_file.h"

#include "launcher/paths.h"
#include "platform/system.h"

#include <fstream>
#include <sstream>

namespace launcher {

std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::string();
    std::ostringstream bytes;
    // An empty file sets failbit on bytes, not on file; the result is still an empty string.
    bytes << file.rdbuf();
    return file.bad() ? std::string() : bytes.str();
}

bool writeWholeFile(const std::filesystem::path& path, const std::string& bytes,
                    std::string& error) {
    std::filesystem::path temporary = path;
    // The process id keeps two running launchers from writing to the same temporary file.
    temporary += ".tmp" + std::to_string(platform::processId());
    std::error_code ignored;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            error = "cannot write " + pathToUtf8(temporary);
            return false;
        }
        file.write(bytes.data(), std::streamsize(bytes.size()));
        file.flush();
        file.close();
        // Stream error flags stick, so this one test covers the write, the flush and the close.
        if (file.fail()) {
            error = "cannot write " + pathToUtf8(temporary);
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    // The check: the temporary file holds every byte before it takes the old one's place.
    std::error_code sizeError;
    uintmax_t written = std::filesystem::file_size(temporary, sizeError);
    if (sizeError || written != bytes.size()) {
        error = "cannot write " + pathToUtf8(temporary) + " (the file is incomplete)";
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, path, renameError);
    if (renameError) {
        error = "cannot replace " + pathToUtf8(path) + " (" + renameError.message() + ")";
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

} // namespace launcher
