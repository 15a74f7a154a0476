// The mods listing as the mods page reads it: lenient readers of the tool's JSON with their
// defaults, and the texts and colours the page derives from it (sizes, entry states, labels,
// the slot picker's highlight). Pure functions of the listing; nothing here draws.
#pragma once

#include "base/json.h"

#include <cstdint>
#include <string>

namespace screens {

// The mod loader is on: the listing's "loader" unless it is a boolean false; no listing: on.
bool modsLoaderOn(const launcher::Json& listing);
// An entry's slot: its "target" as a whole number, -1 when missing or not a number.
int32_t entryTarget(const launcher::Json& entry);
// "3.0 MB" from 1 MiB on, else whole KB, at least "1 KB"; "unknown size" for a size that is
// negative, not finite or beyond any real disc.
std::string formatModSize(double bytes);
// The texts of an array joined with ", " (elements that are not texts are left out).
std::string joinTexts(const launcher::Json& array, const char* separator = ", ");
// The PC name as shown: "this car" for the mod manager's package car.
std::string shownPcName(const launcher::Json& entry);
// The entry can go into another slot of its family ("vehicle" or "weapon").
bool entryCanMove(const launcher::Json& entry);
// What the game did or will do with an entry; the loader off wins over everything.
std::string entryStatus(const launcher::Json& mod, const launcher::Json& entry, bool loaderOn);
// The status text's palette role: warning, success or muted by how it begins.
int32_t entryStatusRole(const std::string& status);

struct KindPill {
    const char* label;
    int32_t role;
};
KindPill kindPill(const std::string& kind);

// The listing's lists as the page reads them, only the elements of their shape: the mods
// (objects with a text "id") and a modified slot's contributors (objects).
launcher::Json listedMods(const launcher::Json& listing);
launcher::Json contributors(const launcher::Json& slot);

// "INSTALLED  ·  2 OF 3 ON", or "INSTALLED" without mods; "?" for an on-count below 0, above
// the number of mods or not finite.
std::string installedLabel(const launcher::Json& listing);
// "WHAT IS MODIFIED  ·  1 CONFLICT", or without the count when there are none.
std::string modifiedLabel(const launcher::Json& listing);
// Who changes a modified slot: the enabled contributors' names, "(mods off)" when none.
std::string contributorsText(const launcher::Json& slot);
// The name of the last contributor whose "mod" is the slot's "winner"; empty when none.
std::string winnerName(const launcher::Json& slot);
// The contributor gets a prefer button: in a conflict every enabled one, when settled every
// enabled one but the winner, else none.
bool contributorOffered(const launcher::Json& slot, const launcher::Json& contributor);

// The family's slots (objects with a number "id"). The slot the picker marks for an entry: the
// last of them whose "id" (or "modelId" for a weapon's model) equals the entry's target; -1
// when none.
launcher::Json familySlots(const launcher::Json& listing, const std::string& family);
int32_t highlightedSlotFor(const launcher::Json& listing, const launcher::Json& entry);

// ARO_MODS_PICK: "MOD:ENTRY:FAMILY", the first ':' ending the id, the last one starting the
// family; ok only with two colons or more. The entry is the leading decimal number, else 0.
struct ModsPick {
    bool ok = false;
    std::string mod;
    int32_t entry = 0;
    std::string family;
};
ModsPick parseModsPick(const std::string& value);

// The local time "%Y-%m-%d %H:%M" of seconds since 1970; empty when it cannot be converted
// (not finite, or too far from 1970 for a time_t).
std::string localTimeText(double seconds);

} // namespace screens
