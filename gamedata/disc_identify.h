// Disc identification: whether a file is a usable image of one of the two supported releases,
// proved by the SHA-1 of its boot executable. Called by the App at start-up, by the disc choice,
// the headless command line and the self-test; also the games' short display titles.
#pragma once

#include "gamedata/disc_check.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace launcher {

struct SupportedRelease {
    const char* gameId;
    const char* bootFile;       // upper case, as the table of releases writes it
    const char* expectedDigest; // 40 lower-case hex digits; empty when not configured
    const char* releaseTitle;
};

// The two releases, searched in this order; the digests come from the build configuration.
extern const std::array<SupportedRelease, 2> supportedReleases;

// A boot executable is a few megabytes; a directory record may claim up to 4 GiB. Above this
// size nothing is hashed: the disc is an unsupported build whose message names the size.
constexpr uint64_t maxBootFileBytes = 64ull << 20;

// Never throws; the image is closed again before it returns.
DiscCheck identifyDisc(const std::filesystem::path& path,
                       std::span<const SupportedRelease> releases);
// Against the active table: the configured releases, unless a test put its own in place.
DiscCheck identifyDisc(const std::filesystem::path& path);
void setActiveReleases(std::span<const SupportedRelease> releases);

const char* gameTitle(const std::string& gameId);
std::string bootFileFromSystemCnf(std::string_view text);
const char* otherReleaseName(std::string_view upperBootFile);

} // namespace launcher
