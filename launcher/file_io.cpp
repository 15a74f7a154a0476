/*
 * Reads and writes whole files so that callers never see half a result. Reading fills the caller's
 * text only after the stream has ended without an error. Writing goes to a sibling ".tmp" file,
 * which is checked and then renamed over the target.
 */
#include "launcher/file_io.h"

#include "launcher/paths.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace launcher {

ReadOutcome readWholeFile(const std::filesystem::path& path, std::string& text,
                          std::string& error) {
    text.clear();
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return ReadOutcome::Missing;
    std::ifstream in(path, std::ios::binary);
    // On some platforms a directory opens as a stream without error, so it is tested separately.
    if (!in || std::filesystem::is_directory(status)) {
        error = "Could not read " + pathToUtf8(path);
        return ReadOutcome::Unreadable;
    }
    // Collected in a local first, so text stays empty if the read breaks off.
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "Could not read " + pathToUtf8(path);
        return ReadOutcome::Unreadable;
    }
    text = std::move(data);
    return ReadOutcome::Read;
}

bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes,
                         std::string& error) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    std::error_code ignored;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) out.write(bytes.data(), std::streamsize(bytes.size()));
        if (out) out.flush();
        bool written = bool(out);
        // Closed before the size test and the rename: closing can still report a write error, and
        // Windows may refuse to rename an open file.
        out.close();
        if (!written || out.fail()) {
            std::filesystem::remove(temporary, ignored);
            error = "Could not write " + pathToUtf8(path);
            return false;
        }
    }
    // The copy must be complete before it replaces the old file.
    if (std::filesystem::file_size(temporary, ignored) != bytes.size()) {
        // A failed size query lands here too, as it returns the largest uintmax_t value.
        std::filesystem::remove(temporary, ignored);
        error = "Could not write " + pathToUtf8(path);
        return false;
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, path, renameError);
    if (renameError) {
        std::filesystem::remove(temporary, ignored);
        error = "Could not write " + pathToUtf8(path) + " - is the folder read-only?";
        return false;
    }
    return true;
}

} // namespace launcher
