// The mods listing's readers and the page's derived texts.
#include "screens/sheets/mods_listing.h"

#include "base/tool_numbers.h"
#include "ui/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace screens {

using launcher::Json;

bool modsLoaderOn(const Json& listing) {
    const Json& loader = listing.get("loader");
    // Only a real boolean can switch the loader off: "loader": 0 or "loader": "off" still reads as
    // on, as does a listing without the key.
    return loader.kind != Json::Boolean || loader.boolean;
}

int32_t entryTarget(const Json& entry) {
    const Json& target = entry.get("target");
    return target.kind == Json::Number ? target.int32() : -1;
}

std::string formatModSize(double bytes) {
    // Tested before anything is compared or printed, so the formatting below works only on a
    // plausible number.
    if (!launcher::plausibleSize(bytes)) return "unknown size";
    char text[48];
    // 1572864 bytes gives "1.5 MB". One byte under the limit, 1048575, stays in KB and rounds up
    // to "1024 KB", and 300 bytes is raised from 0.29 to "1 KB".
    if (bytes >= 1048576.0)
        std::snprintf(text, sizeof text, "%.1f MB", bytes / 1048576.0);
    else
        std::snprintf(text, sizeof text, "%.0f KB", std::max(bytes / 1024.0, 1.0));
    return text;
}

std::string joinTexts(const Json& array, const char* separator) {
    // Filtering comes first so that the index test below counts only texts: ["a", 3, "b"] gives
    // "a, b" with no doubled separator.
    const Json texts = array.elementsOf(Json::String);
    std::string out;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i) out += separator;
        out += texts.at(i).text;
    }
    return out;
}

Json listedMods(const Json& listing) {
    return listing.get("mods").objectsWith("id", Json::String);
}

Json contributors(const Json& slot) {
    return slot.get("by").elementsOf(Json::ObjectKind);
}

std::string shownPcName(const Json& entry) {
    const std::string name = entry.get("pcName").str();
    return name == "SLMCAR" ? "this car" : name;
}

bool entryCanMove(const Json& entry) {
    const std::string family = entry.get("family").str();
    return family == "vehicle" || family == "weapon";
}

// The order of the tests is the precedence, and the first match decides. entryStatusRole picks the
// colour from the first words of these texts, so rewording a beginning can change its colour.
std::string entryStatus(const Json& mod, const Json& entry, bool loaderOn) {
    if (!loaderOn) return "the loader is off";
    const bool enabled = mod.get("enabled").isTrue();
    std::string status;
    const std::string state = entry.get("state").str();
    if (!enabled) {
        status = "off";
    } else if (entry.get("off").isTrue()) {
        status = "set aside: another mod has this slot";
    } else if (entryTarget(entry) < 0) {
        status = "not used until you pick a slot";
    } else if (state == "missing") {
        status = "skipped until its original is found";
    } else if (state == "applied") {
        status = "applied at the last start";
    } else if (state == "skipped") {
        status = "skipped at the last start";
        // Only the part after the first ": " is kept as the reason: "a.dff: no match" becomes
        // "skipped at the last start: no match". Without that separator the status stays bare.
        const std::string first = entry.get("applied").at(0).str();
        const size_t colon = first.find(": ");
        if (colon != std::string::npos) status += ": " + first.substr(colon + 2);
    } else {
        status = "applies at the next start";
    }
    // For an enabled mod a conflict replaces whatever was chosen above, even "set aside" or
    // "skipped". A disabled mod keeps "off".
    if (entry.get("conflict").isTrue() && enabled)
        status = std::string(entry.get("wins").isTrue() ? "conflict: wins over "
                                                        : "conflict: loses to ") +
                 joinTexts(entry.get("others")) + " (settle it under What is modified)";
    return status;
}

int32_t entryStatusRole(const std::string& status) {
    // rfind with position 0 can match only at the start, so this is a prefix test. "applies at the
    // next start" does not begin with "applied" and stays muted, as do "off" and "set aside".
    const auto begins = [&](const char* prefix) { return status.rfind(prefix, 0) == 0; };
    if (begins("skipped") || begins("not used") || begins("conflict")) return ui::role::warning;
    if (begins("applied")) return ui::role::success;
    return ui::role::muted;
}

KindPill kindPill(const std::string& kind) {
    if (kind == "handling") return {"DRIVES", ui::role::success};
    if (kind == "weapon") return {"FIRES", ui::role::warning};
    if (kind == "model") return {"LOOKS", ui::role::accent};
    if (kind == "replace") return {"FILE", ui::role::textSecondary};
    // An unknown or empty kind ends here, so the caller gets a drawable label for any input.
    return {"DATA", ui::role::textSecondary};
}

std::string installedLabel(const Json& listing) {
    const size_t count = listedMods(listing).size();
    if (count == 0) return "INSTALLED";
    // An on-count that cannot be right (negative, not finite, more than the mods) is unknown.
    const double enabled = listing.get("enabled").num();
    // A NaN fails the first comparison and gives "?". The range test also guards the integer cast,
    // which drops a fraction: 2.7 is shown as 2.
    const std::string on =
        enabled >= 0 && enabled <= double(count) ? std::to_string(int64_t(enabled)) : "?";
    return "INSTALLED  \xC2\xB7  " + on + " OF " + std::to_string(count) + " ON";
}

std::string modifiedLabel(const Json& listing) {
    const size_t conflicts = listing.get("conflicts").elementsOf(Json::ObjectKind).size();
    if (conflicts == 0) return "WHAT IS MODIFIED";
    return "WHAT IS MODIFIED  \xC2\xB7  " + std::to_string(conflicts) +
           (conflicts == 1 ? " CONFLICT" : " CONFLICTS");
}

std::string contributorsText(const Json& slot) {
    std::string out;
    const Json by = contributors(slot);
    for (size_t i = 0; i < by.size(); ++i) {
        const Json& c = by.at(i);
        if (!c.get("enabled").isTrue()) continue;
        // Tests the text and not the index, because a disabled first contributor is skipped and
        // would otherwise leave a leading comma.
        if (!out.empty()) out += ", ";
        out += c.get("name").str();
        if (c.get("off").isTrue()) out += " (set aside)";
    }
    return out.empty() ? "(mods off)" : out;
}

std::string winnerName(const Json& slot) {
    const std::string winner = slot.get("winner").str();
    std::string name;
    const Json by = contributors(slot);
    // There is no early exit, so a later match overwrites an earlier one. The kind test keeps a
    // contributor without a text "mod" from matching an empty winner.
    for (size_t i = 0; i < by.size(); ++i)
        if (by.at(i).get("mod").kind == Json::String && by.at(i).get("mod").text == winner)
            name = by.at(i).get("name").str();
    return name;
}

bool contributorOffered(const Json& slot, const Json& contributor) {
    if (!contributor.get("enabled").isTrue()) return false;
    if (slot.get("conflict").isTrue()) return true;
    if (!slot.get("resolved").isTrue()) return false;
    const Json& mod = contributor.get("mod");
    // The winner is recognised only when both ids are texts. A settled slot without a text
    // "winner" therefore offers each enabled contributor.
    return !(mod.kind == Json::String && slot.get("winner").kind == Json::String &&
             mod.text == slot.get("winner").text);
}

Json familySlots(const Json& listing, const std::string& family) {
    // Any family other than "vehicle", the empty one included, reads the weapon slots.
    return listing.get(family == "vehicle" ? "vehicleSlots" : "weaponSlots")
        .objectsWith("id", Json::Number);
}

int32_t highlightedSlotFor(const Json& listing, const Json& entry) {
    const std::string family = entry.get("family").str();
    const Json slots = familySlots(listing, family);
    const bool model = entry.get("kind").str() == "model" && family == "weapon";
    const int32_t target = entryTarget(entry);
    int32_t highlighted = -1;
    for (size_t i = 0; i < slots.size(); ++i) {
        const Json& slot = slots.at(i);
        // A weapon's model is matched by "modelId", but the slot's "id" is what is returned, since
        // the picker compares its rows by "id".
        if (slot.get(model ? "modelId" : "id").int32() == target)
            highlighted = slot.get("id").int32();
    }
    return highlighted;
}

ModsPick parseModsPick(const std::string& value) {
    ModsPick pick;
    const size_t first = value.find(':');
    const size_t last = value.rfind(':');
    // Equal positions mean a single colon. "a:3:vehicle" gives mod "a", entry 3 and family
    // "vehicle"; in "a:3:x:vehicle" the middle is "3:x" and the entry is still 3.
    if (first == std::string::npos || last == first) return pick;
    pick.ok = true;
    pick.mod = value.substr(0, first);
    pick.family = value.substr(last + 1);
    const std::string middle = value.substr(first + 1, last - first - 1);
    int64_t n = 0;
    // Clamping at each digit keeps n at INT32_MAX or below, so the next multiplication fits in 64
    // bits and the cast afterwards loses nothing, however long the number is.
    for (size_t i = 0; i < middle.size() && middle[i] >= '0' && middle[i] <= '9'; ++i)
        n = std::min<int64_t>(n * 10 + (middle[i] - '0'), INT32_MAX);
    pick.entry = static_cast<int32_t>(n);
    return pick;
}

std::string localTimeText(double seconds) {
    std::time_t t = 0;
    if (!launcher::timeFromSeconds(seconds, t)) return {};
    // localtime may return null and hands out a shared static buffer, so the result is checked and
    // formatted at once and not kept.
    const std::tm* local = std::localtime(&t);
    if (!local) return {};
    char text[64];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local) == 0) return {};
    return text;
}

} // namespace screens
