/*
 * Decides whether a file is a disc image the game can use, in steps that run from cheap to costly:
 * file, extension, ISO directory, SYSTEM.CNF, table of releases, and last the SHA-1 of the boot
 * executable. The first step that fails returns a DiscCheck with its code and a message for the
 * user, so each later step can rely on those before it. The boot file name read from SYSTEM.CNF
 * picks the release's row, and that row supplies the executable to look up, the game id and the
 * digest to compare.
 */
#include "gamedata/disc_identify.h"

#include "base/paths.h"
#include "gamedata/game_ids.h"
#include "gamedata/iso_image.h"
#include "gamedata/sha1.h"

#include <algorithm>

namespace launcher {

namespace {

// Changes the 26 ASCII letters only, so the bytes of multi-byte UTF-8 characters stay as they are
// and the locale plays no part.
std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

std::string asciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// From the last dot of the file name, dot included; empty when there is none.
std::string lowerExtension(const std::filesystem::path& path) {
    std::string name = pathToUtf8(path.filename());
    size_t dot = name.rfind('.');
    // "Game.ISO" gives ".iso" and "a.tar.gz" gives ".gz". A file named just ".iso" gives ".iso"
    // too, where std::filesystem's extension() would be empty.
    return dot == std::string::npos ? std::string() : asciiLower(name.substr(dot));
}

// The refusal for a file whose extension names another format; null for any other extension.
const char* refuseByExtension(const std::string& ext, std::string& message) {
    // Goes by the name alone, before the file is opened. The extension must be in lower case
    // already, as lowerExtension returns it.
    if (ext == ".bin" || ext == ".cue" || ext == ".img" || ext == ".mdf" || ext == ".nrg") {
        message = "this is a " + ext +
                  " image; the game reads .iso files only. Convert it to .iso first (for a PS2 "
                  "DVD the .bin is usually an ISO already: try renaming it to .iso)";
    } else if (ext == ".chd") {
        message = "this is a .chd; the game reads .iso files only. Convert it with chdman: "
                  "chdman extractdvd -i game.chd -o game.iso";
    } else if (ext == ".cso" || ext == ".zso") {
        message = "this is a compressed " + ext +
                  "; the game reads .iso files only. Decompress it first (maxcso --decompress)";
    } else if (ext == ".zip" || ext == ".7z" || ext == ".rar" || ext == ".gz") {
        message = "this is an archive; extract the .iso from it first (7-Zip can open all of "
                  "these)";
    } else {
        // The message stays untouched here. A file with an unknown extension or none goes on, and
        // its content decides.
        return nullptr;
    }
    return "not_iso";
}

// Streams the entry's bytes from the mapping into the hash; the part the directory records
// beyond the end of the image counts as zeros. No buffer of the file's size is made.
std::string digestOf(const IsoImage& image, const IsoEntry& entry) {
    constexpr uint64_t chunk = 1u << 20;
    // Widened before the multiplication: a 32-bit sector number times the sector size can pass 4
    // GiB.
    const uint64_t start = uint64_t(entry.extent) * IsoImage::sectorSize;
    Sha1 hasher;
    uint64_t done = 0;
    while (done < entry.size) {
        auto part = image.bytes(start + done, std::min<uint64_t>(chunk, entry.size - done));
        // An empty part means the offset is at or past the end of the image. Without the break,
        // done would stop growing and the loop would never end.
        if (part.empty()) break;
        hasher.update(part.data(), part.size());
        done += part.size();
    }
    // An entry of 5000 bytes with only 3000 inside the image is hashed as those 3000 and then 2000
    // zeros; a complete entry adds none.
    hasher.updateZeros(entry.size - done);
    return hasher.finishHex();
}

} // namespace

const char* gameTitle(const std::string& gameId) {
    // Every id other than tmoId gets the first game's title, the combined mode's id included.
    return gameId == tmoId ? "Tesmire Ondrel" : "Sollara Ondrel";
}

const char* otherReleaseName(std::string_view upperBootFile) {
    // The comparison is exact, so the caller must pass the name in upper case. An empty result
    // means the release isn't known by name.
    return upperBootFile == "SLES_593.06" ? "the European release of Sollara Ondrel" : "";
}

std::string bootFileFromSystemCnf(std::string_view text) {
    size_t key = text.find("BOOT2");
    if (key == std::string_view::npos) return {};
    // In "BOOT2 = cdrom0:\SLES_593.06;1" this stops at the colon, the loop below steps over the
    // colon and the backslash, and the name ends before the semicolon: "SLES_593.06". A line with
    // neither separator gives an empty name.
    size_t start = text.find_first_of(":\\", key);
    if (start == std::string_view::npos) return {};
    while (start + 1 < text.size() && (text[start] == ':' || text[start] == '\\')) ++start;
    size_t end = text.find_first_of("\n\r ;", start);
    // With no end mark the name runs to the end of the text; npos as the count means just that.
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

DiscCheck identifyDisc(const std::filesystem::path& path,
                       std::span<const SupportedRelease> releases) {
    //- File
    std::error_code ec;
    // The error_code overload keeps a failing lookup from throwing. A folder is reported as not
    // found as well.
    if (!std::filesystem::is_regular_file(std::filesystem::status(path, ec)) || ec)
        return DiscCheck("not_found", "file not found: " + pathToUtf8(path), "");

    //- Extension
    std::string message;
    if (const char* code = refuseByExtension(lowerExtension(path), message))
        return DiscCheck(code, std::move(message), "");

    //- Image
    IsoImage image;
    if (!image.open(path))
        return DiscCheck("not_iso", "not a readable ISO image (" + image.error + ")", "");

    //- SYSTEM.CNF
    std::string bootFile;
    IsoEntry cnf;
    // The size limit comes before the allocation, since a directory record may claim up to 4 GiB.
    if (image.find("SYSTEM.CNF", cnf) && !cnf.directory && cnf.size < 4096) {
        std::string text(cnf.size, '\0');
        if (image.read(uint64_t(cnf.extent) * IsoImage::sectorSize, cnf.size, text.data()))
            bootFile = bootFileFromSystemCnf(text);
    }
    // Also reached when SYSTEM.CNF is too large, reaches past the end of the image or has no
    // usable BOOT2 line.
    if (bootFile.empty()) return DiscCheck("not_ps2", "not a PS2 game disc (no SYSTEM.CNF)", "");

    //- Release
    const std::string upper = asciiUpper(bootFile);
    auto row = std::find_if(releases.begin(), releases.end(),
                            [&](const SupportedRelease& r) { return upper == r.bootFile; });
    if (row == releases.end()) {
        std::string name = otherReleaseName(upper);
        if (name.empty()) name = "another game";
        return DiscCheck("other_release",
                         "this disc is " + name + " (" + bootFile +
                             "). Supported: Kavro: Sollara Ondrel (USA, SLUS-29217) and Kavro: "
                             "Tesmire Ondrel (USA, SLUS-29104)",
                         bootFile);
    }

    //- Boot executable
    IsoEntry boot;
    if (!image.find(row->bootFile, boot) || boot.directory)
        return DiscCheck(
            "not_ps2", std::string(row->bootFile) + " is missing from the image (a damaged copy?)",
            bootFile);

    //- Digest
    DiscCheck check;
    check.bootFile = bootFile;
    // Set before the size and digest checks, so an unsupported build still tells which game it is.
    check.gameId = row->gameId;
    if (boot.size > maxBootFileBytes) {
        check.code = "unsupported_build";
        check.message = "an unsupported build of the game's executable (its directory records " +
                        std::to_string(boot.size) +
                        " bytes, far more than any boot executable): a modified or damaged copy?";
        return check;
    }
    const std::string digest = digestOf(image, boot);
    if (digest == row->expectedDigest) {
        // The one place where ok becomes true; every other way out leaves it false.
        check.ok = true;
        check.code = "ok";
        check.message = row->releaseTitle;
    } else {
        check.code = "unsupported_build";
        check.message = "an unsupported build of the game's executable (sha1 " + digest +
                        "): a modified or damaged copy?";
    }
    return check;
}

} // namespace launcher
