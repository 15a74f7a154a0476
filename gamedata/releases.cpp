// The table of supported releases. The boot executables' digests are configuration
// (KOL_ARO_BOOT_SHA1, KOL_TMO_BOOT_SHA1 in the build's cache), empty unless set.
#include "gamedata/disc_identify.h"
#include "gamedata/game_ids.h"

#ifndef KOL_ARO_BOOT_SHA1
#define KOL_ARO_BOOT_SHA1 ""
#endif
#ifndef KOL_TMO_BOOT_SHA1
#define KOL_TMO_BOOT_SHA1 ""
#endif

namespace launcher {

const std::array<SupportedRelease, 2> supportedReleases = {{
    {aroId, "SLUS_292.17", KOL_ARO_BOOT_SHA1, "Kavro: Sollara Ondrel - USA (SLUS-29217) v1.00"},
    {tmoId, "SLUS_291.04", KOL_TMO_BOOT_SHA1, "Kavro: Tesmire Ondrel - USA (SLUS-29104) v1.01"},
}};

namespace {
std::span<const SupportedRelease> activeReleases = supportedReleases;
}

void setActiveReleases(std::span<const SupportedRelease> releases) {
    activeReleases = releases;
}

DiscCheck identifyDisc(const std::filesystem::path& path) {
    return identifyDisc(path, activeReleases);
}

} // namespace launcher
