/*
 * Checks the target, writes a temporary file beside it, compares the size and renames, in that
 * order, so the old contents are untouched until the last step. Each failing exit of replaceFile
 * goes through the local fail, which sets the optional step and the message together. Once the
 * temporary file has been opened, a failing exit also tries to remove it.
 */
#include "base/file_replace.h"

#include "base/paths.h"
#include "platform/regular_file.h"

#include <fstream>
#include <system_error>

namespace launcher {

bool readFileBytes(const std::filesystem::path& path, std::string& bytes) {
    return platform::readRegularFile(path, maxReadFileBytes, bytes) == platform::ReadStatus::ok;
}

bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& error,
                 ReplaceStep* failedAt) {
    const std::string name = pathToUtf8(path);
    auto fail = [&](ReplaceStep step, std::string message) {
        if (failedAt) *failedAt = step;
        error = std::move(message);
        return false;
    };

    //- An existing file that cannot be read stays as it is
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(path, ec);
    // ec may be set for a path that is merely missing; that is an ordinary creation and goes on.
    if (ec && status.type() != std::filesystem::file_type::not_found) {
        return fail(ReplaceStep::Refused, "cannot examine " + name + ": " + ec.message());
    }
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_regular_file(status)) {
            return fail(ReplaceStep::Refused, name + " is not a file: left as it is");
        }
        std::ifstream probe(path, std::ios::binary);
        if (!probe) {
            return fail(ReplaceStep::Refused, "cannot read " + name + ": left as it is");
        }
        // On an error file_size returns the largest value and sets ec, so both cases end here. A
        // file of exactly maxReadFileBytes passes.
        if (std::filesystem::file_size(path, ec) > maxReadFileBytes || ec) {
            return fail(ReplaceStep::Refused,
                        "cannot read " + name + " (too large for this file): left as it is");
        }
    }

    //- Write the temporary file beside it, flushed and checked
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return fail(ReplaceStep::Write, "cannot write " + pathToUtf8(temp));
        }
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.flush();
        bool written = out.good();
        // Closing can fail by itself, so the stream is asked again afterwards. It also releases
        // the file before the removal or the rename, which Windows can refuse while a file is
        // open.
        out.close();
        if (!written || out.fail()) {
            std::filesystem::remove(temp, ec);
            return fail(ReplaceStep::Write,
                        "cannot write " + pathToUtf8(temp) + " (is the drive full?)");
        }
    }
    std::error_code sizeError;
    if (std::filesystem::file_size(temp, sizeError) != bytes.size() || sizeError) {
        std::filesystem::remove(temp, ec);
        return fail(ReplaceStep::Write, "cannot write " + pathToUtf8(temp) + ": it came out short");
    }

    //- Rename it over the old file
    std::error_code renameError;
    std::filesystem::rename(temp, path, renameError);
    if (renameError) {
        std::filesystem::remove(temp, ec);
        return fail(ReplaceStep::Rename, "cannot replace " + name + ": " + renameError.message());
    }
    return true;
}

} // namespace launcher
