// libFuzzer target: a mods listing as the mods page reads it. Whatever the tool answers, every
// text the page derives from it is made without a crash or undefined behaviour (a number out
// of every range included).
#include "base/json.h"
#include "screens/sheets/mods_listing.h"

#include <cstddef>
#include <cstdint>
#include <string>

using launcher::Json;

// The size or value of each result goes into one sum that decides the return value, so the
// compiler can't drop the calls as unused. The loops follow the document's nesting: mods with
// their entries, then slots with their contributors.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The parse's success isn't asked for: malformed input gives a Null value, and the lookups
    // below must cope with that as they do with a real listing.
    const Json listing = Json::parse(text);
    const bool loaderOn = screens::modsLoaderOn(listing);
    size_t seen = screens::installedLabel(listing).size() + screens::modifiedLabel(listing).size() +
                  screens::localTimeText(listing.get("appliedTime").num()).size();

    // The lists are held in locals because the loops take references to their elements.
    const Json mods = screens::listedMods(listing);
    for (size_t i = 0; i < mods.size(); ++i) {
        const Json& mod = mods.at(i);
        seen += screens::formatModSize(mod.get("stored").num()).size() +
                screens::formatModSize(mod.get("converted").num()).size() +
                screens::joinTexts(mod.get("places")).size() +
                screens::joinTexts(mod.get("missing")).size();
        const Json entries = mod.get("entries").elementsOf(Json::ObjectKind);
        for (size_t j = 0; j < entries.size(); ++j) {
            const Json& entry = entries.at(j);
            // The role is looked up from the very text made here, so each status that entryStatus
            // can produce also passes through entryStatusRole.
            const std::string status = screens::entryStatus(mod, entry, loaderOn);
            seen += status.size() + size_t(screens::entryStatusRole(status)) +
                    screens::shownPcName(entry).size() + screens::entryCanMove(entry) +
                    std::string(screens::kindPill(entry.get("kind").str()).label).size() +
                    size_t(screens::entryTarget(entry)) +
                    size_t(screens::highlightedSlotFor(listing, entry));
        }
    }
    const Json slots = listing.get("slots").elementsOf(Json::ObjectKind);
    for (size_t i = 0; i < slots.size(); ++i) {
        const Json& slot = slots.at(i);
        seen += screens::contributorsText(slot).size() + screens::winnerName(slot).size();
        const Json by = screens::contributors(slot);
        for (size_t j = 0; j < by.size(); ++j) seen += screens::contributorOffered(slot, by.at(j));
    }
    // The raw input serves a second time, as a pick's text. substr cuts at the end of the input,
    // so fewer than 256 bytes are fine.
    const screens::ModsPick pick = screens::parseModsPick(std::string(text.substr(0, 256)));
    seen += pick.mod.size() + size_t(pick.entry);
    return seen == size_t(-1);
}
