// The mods listing's readers and the texts the page derives from it: loader and targets as the
// tool may send them, sizes, every rule of an entry's status, the section labels, the
// conflict rows, ARO_MODS_PICK and the slot picker's highlight.
#include "screens/sheets/mods_listing.h"
#include "tests/support/json_text.h"
#include "ui/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace screenstest {
namespace {

using launcher::Json;

Json json(const char* text) {
    return testsupport::parsedJson(text);
}

// Both readers fall back to a default on an odd shape. The loader counts as on unless the value is
// a real false, so 0, "off" and null leave it on; a target that is no number becomes -1.
TEST(ModsListing, LoaderTargetsAndFlagsAsTheToolMaySendThem) {
    struct Case {
        const char* listing;
        bool loaderOn;
    } loaders[] = {
        {"null", true},
        {"[]", true},
        {"{}", true},
        {R"({"loader": true})", true},
        {R"({"loader": false})", false},
        {R"({"loader": 0})", true},
        {R"({"loader": "off"})", true},
        {R"({"loader": null})", true},
    };
    for (const Case& c : loaders)
        EXPECT_EQ(screens::modsLoaderOn(json(c.listing)), c.loaderOn) << c.listing;

    struct Target {
        const char* entry;
        // -1 means no slot. Fractions are cut, 7.9 to 7, the string "3" is not converted, and a
        // negative number such as -2 comes through unchanged.
        int32_t target;
    } targets[] = {
        {"{}", -1},
        {R"({"target": 0})", 0},
        {R"({"target": 7.9})", 7},
        {R"({"target": "3"})", -1},
        {R"({"target": -2})", -2},
        {"[]", -1},
    };
    for (const Target& t : targets)
        EXPECT_EQ(screens::entryTarget(json(t.entry)), t.target) << t.entry;

    // A mod's "enabled" given as a number or a string counts as off.
    const Json entry = json(R"({"target": 1, "state": "applied"})");
    // The entry has a slot and was applied, so the mod's flag alone decides here. A missing flag,
    // the {} case, counts as off too.
    for (const char* mod : {R"({"enabled": 1})", R"({"enabled": "true"})", "{}"})
        EXPECT_EQ(screens::entryStatus(json(mod), entry, true), "off") << mod;
    // The same entry under a real true, which shows that the texts above came from the flag and
    // not from the entry.
    EXPECT_EQ(screens::entryStatus(json(R"({"enabled": true})"), entry, true),
              "applied at the last start");
    // "off" and "conflict" as numbers are not set.
    EXPECT_EQ(screens::entryStatus(json(R"({"enabled": true})"),
                                   json(R"({"target": 1, "off": 1, "conflict": "yes"})"), true),
              "applies at the next start");
}

// Below 1048576 bytes the text is in whole KB, never less than 1; from there on it is MB with one
// decimal. The unit is chosen before rounding, so 1048575 bytes, 1023.999 KB, reads "1024 KB" and
// not "1.0 MB". 1.25 MB is an exact tie and comes out as 1.2.
TEST(ModsListing, Sizes) {
    struct Case {
        double bytes;
        const char* text;
    } cases[] = {
        {0, "1 KB"},
        {512, "1 KB"},
        {1024, "1 KB"},
        {800 * 1024, "800 KB"},
        {1048575, "1024 KB"},
        {1048576, "1.0 MB"},
        {3 * 1048576.0, "3.0 MB"},
        {1.25 * 1048576, "1.2 MB"},
        // Sizes no disc can have.
        {-1, "unknown size"},
        {std::nan(""), "unknown size"},
        {INFINITY, "unknown size"},
        {1e47, "unknown size"},
    };
    for (const Case& c : cases) EXPECT_EQ(screens::formatModSize(c.bytes), c.text) << c.bytes;
}

// Several cases satisfy more than one rule, to pin the order. Loader off beats mod off, and both
// beat a conflict. A conflict is reported even without a target. Set aside and a missing slot both
// come before the state, so an entry marked "applied" can still read "not used until you pick a
// slot".
TEST(ModsListing, EntryStatusByTheFirstRuleThatHolds) {
    const Json on = json(R"({"enabled": true})"), off = json(R"({"enabled": false})");
    struct Case {
        // Points at one of the two values above, which therefore have to outlive the table.
        const Json* mod;
        bool loaderOn;
        const char* entry;
        // A skipped entry's reason is what follows the first ": " of its applied text. "lights: no
        // dummy: left" gives "no dummy: left", while "lights:none" has no colon with a space and
        // gives no reason.
        const char* status;
        int32_t role;
    } cases[] = {
        // The loader off wins over everything, also over a conflict.
        {&on, false, R"({"target": 1, "conflict": true, "others": ["B"]})", "the loader is off",
         ui::role::muted},
        {&off, false, R"({"target": 1})", "the loader is off", ui::role::muted},
        {&off, true, R"({"target": 1, "conflict": true, "others": ["B"]})", "off", ui::role::muted},
        {&on, true, R"({"target": 1, "off": true, "state": "applied"})",
         "set aside: another mod has this slot", ui::role::muted},
        {&on, true, R"({"state": "applied"})", "not used until you pick a slot", ui::role::warning},
        {&on, true, R"({"target": -1})", "not used until you pick a slot", ui::role::warning},
        {&on, true, R"({"target": 0, "state": "missing"})", "skipped until its original is found",
         ui::role::warning},
        {&on, true, R"({"target": 0, "state": "applied"})", "applied at the last start",
         ui::role::success},
        {&on, true, R"({"target": 0, "state": "skipped", "applied": ["lights: no dummy: left"]})",
         "skipped at the last start: no dummy: left", ui::role::warning},
        {&on, true, R"({"target": 0, "state": "skipped", "applied": ["lights:none"]})",
         "skipped at the last start", ui::role::warning},
        {&on, true, R"({"target": 0, "state": "skipped"})", "skipped at the last start",
         ui::role::warning},
        {&on, true, R"({"target": 0, "state": "new"})", "applies at the next start",
         ui::role::muted},
        {&on, true, R"({"target": 0, "conflict": true, "wins": true, "others": ["B", "C"]})",
         "conflict: wins over B, C (settle it under What is modified)", ui::role::warning},
        {&on, true, R"({"conflict": true, "others": ["B"]})",
         "conflict: loses to B (settle it under What is modified)", ui::role::warning},
    };
    for (const Case& c : cases) {
        const std::string status = screens::entryStatus(*c.mod, json(c.entry), c.loaderOn);
        EXPECT_EQ(status, c.status) << c.entry;
        // The role is worked out from the status text alone, so a change of wording in
        // entryStatus() can change the colour as well.
        EXPECT_EQ(screens::entryStatusRole(status), c.role) << c.entry;
    }
}

TEST(ModsListing, LabelsPillsAndNames) {
    EXPECT_EQ(screens::installedLabel(Json()), "INSTALLED");
    EXPECT_EQ(screens::installedLabel(json(R"({"mods": [], "enabled": 0})")), "INSTALLED");
    const std::string three = R"("mods": [{"id": "a"}, {"id": "b"}, {"id": "c"}])";
    // The on-count is read from the listing's "enabled" and not from the mods, which carry no flag
    // here. \xC2\xB7 is the middle dot in UTF-8; the space after it also ends the hex escape,
    // which would otherwise swallow a following hex digit.
    EXPECT_EQ(screens::installedLabel(json(("{" + three + R"(, "enabled": 2})").c_str())),
              "INSTALLED  \xC2\xB7  2 OF 3 ON");
    // A count given as a string is not converted and reads as 0.
    EXPECT_EQ(screens::installedLabel(json(R"({"mods": [{"id": "a"}], "enabled": "1"})")),
              "INSTALLED  \xC2\xB7  0 OF 1 ON");
    EXPECT_EQ(screens::modifiedLabel(json(R"({"conflicts": []})")), "WHAT IS MODIFIED");
    // Exactly one conflict takes the singular, and none leaves the bare heading.
    EXPECT_EQ(screens::modifiedLabel(json(R"({"conflicts": [{}]})")),
              "WHAT IS MODIFIED  \xC2\xB7  1 CONFLICT");
    EXPECT_EQ(screens::modifiedLabel(json(R"({"conflicts": [{}, {}]})")),
              "WHAT IS MODIFIED  \xC2\xB7  2 CONFLICTS");

    // Kinds match by exact spelling: "Model" with a capital falls back to DATA just as an empty
    // kind does.
    struct Pill {
        const char* kind;
        const char* label;
        int32_t role;
    } pills[] = {
        {"handling", "DRIVES", ui::role::success}, {"weapon", "FIRES", ui::role::warning},
        {"model", "LOOKS", ui::role::accent},      {"replace", "FILE", ui::role::textSecondary},
        {"", "DATA", ui::role::textSecondary},     {"Model", "DATA", ui::role::textSecondary}};
    for (const Pill& p : pills) {
        // STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(screens::kindPill(p.kind).label, p.label);
        EXPECT_EQ(screens::kindPill(p.kind).role, p.role) << p.kind;
    }

    // The replacement is also case-sensitive, so the lower-case name is shown as it is.
    EXPECT_EQ(screens::shownPcName(json(R"({"pcName": "SLMCAR"})")), "this car");
    EXPECT_EQ(screens::shownPcName(json(R"({"pcName": "slmcar"})")), "slmcar");
    // The family decides whether an entry can move, and it too must match exactly: an empty one or
    // "Vehicle" does not qualify.
    EXPECT_TRUE(screens::entryCanMove(json(R"({"family": "weapon", "kind": "model"})")));
    EXPECT_FALSE(screens::entryCanMove(json(R"({"family": ""})")));
    EXPECT_FALSE(screens::entryCanMove(json(R"({"family": "Vehicle"})")));
    // Elements that are not strings are left out together with their separator.
    EXPECT_EQ(screens::joinTexts(json(R"(["a", 2, "c"])")), "a, c");
}

TEST(ModsListing, ConflictRows) {
    // Covers an open conflict with four contributors: plain, mod off, set aside, and one whose
    // "enabled" is 1 and so does not count as on.
    const Json conflict = json(R"({"conflict": true, "winner": "b", "by": [
        {"enabled": true, "name": "A", "mod": "a", "entry": 0},
        {"enabled": false, "name": "Off", "mod": "x", "entry": 0},
        {"enabled": true, "name": "B", "off": true, "mod": "b", "entry": 2},
        {"enabled": 1, "name": "Num", "mod": "n", "entry": 0}]})");
    // A contributor set aside stays in the text with a mark, while those whose mod is off are
    // dropped.
    EXPECT_EQ(screens::contributorsText(conflict), "A, B (set aside)");
    EXPECT_EQ(screens::winnerName(conflict), "B");
    // In the order of "by". While the conflict is open the current winner B is offered too, unlike
    // in the settled slot below.
    const bool inConflict[] = {true, false, true, false};
    for (size_t j = 0; j < 4; ++j)
        EXPECT_EQ(screens::contributorOffered(conflict, conflict.get("by").at(j)), inConflict[j])
            << j;

    const Json settled = json(R"({"resolved": true, "winner": "b", "by": [
        {"enabled": true, "name": "A", "mod": "a"}, {"enabled": true, "name": "B", "mod": "b"},
        {"enabled": false, "name": "B old", "mod": "b"}]})");
    // The winner is looked up by mod id, and "b" occurs twice. The later entry gives the name even
    // though its mod is off.
    EXPECT_EQ(screens::winnerName(settled), "B old") << "the last contributor of the winner";
    EXPECT_TRUE(screens::contributorOffered(settled, settled.get("by").at(0)));
    // Once settled, choosing the winner again would change nothing, so B is not offered while A
    // still is.
    EXPECT_FALSE(screens::contributorOffered(settled, settled.get("by").at(1)));
    const Json plain = json(R"({"by": [{"enabled": false, "name": "A"}]})");
    // With no contributor switched on, a fixed text stands in for the empty list of names.
    EXPECT_EQ(screens::contributorsText(plain), "(mods off)");
    EXPECT_EQ(screens::winnerName(plain), "");
    // Being switched on is not enough: the slot must also be in conflict or settled.
    EXPECT_FALSE(screens::contributorOffered(json(R"({"by": []})"),
                                             json(R"({"enabled": true, "mod": "a"})")));
}

// The id ends at the first ':' and the family starts after the last one; what lies between is read
// as a leading number. "a:b:3:weapon" leaves "b:3", which starts with no digit and gives 0. Fewer
// than two colons make the value invalid, and a number too large for int32_t stops at 2147483647.
TEST(ModsListing, ModsPickValues) {
    struct Case {
        const char* value;
        bool ok;
        const char* mod;
        int32_t entry;
        const char* family;
    } cases[] = {
        {"hotrod:2:vehicle", true, "hotrod", 2, "vehicle"},
        {"a:b:3:weapon", true, "a", 0, "weapon"},  // the first ':' ends the id
        {"m:12x:weapon", true, "m", 12, "weapon"}, // the leading number
        {"m::", true, "m", 0, ""},
        {"m:x:y:z", true, "m", 0, "z"},
        {"m:2", false, "", 0, ""},
        {"nothing", false, "", 0, ""},
        {"", false, "", 0, ""},
        {"m:99999999999:vehicle", true, "m", 2147483647, "vehicle"},
    };
    for (const Case& c : cases) {
        const screens::ModsPick pick = screens::parseModsPick(c.value);
        EXPECT_EQ(pick.ok, c.ok) << c.value;
        // For a refused value just the ok flag is tested; the other columns of those rows are
        // fillers.
        if (!c.ok) continue;
        EXPECT_EQ(pick.mod, c.mod) << c.value;
        EXPECT_EQ(pick.entry, c.entry) << c.value;
        EXPECT_EQ(pick.family, c.family) << c.value;
    }
}

// The result is a slot's id, or -1 when none matches. Target 101 of a weapon model matches the
// modelId of slots 1 and 2, and the later one is returned. With kind "weapon" the same 101 is
// compared with the ids 0 to 2 and finds nothing.
TEST(ModsListing, HighlightRule) {
    // 101 is both a weapon modelId and a vehicle id, so looking in the wrong list would give a
    // different answer.
    const Json listing = json(R"({
        "weaponSlots": [{"id": 0, "modelId": 100}, {"id": 1, "modelId": 101},
                        {"id": 2, "modelId": 101}],
        "vehicleSlots": [{"id": 5}, {"id": 101}, {"id": 5}]})");
    struct Case {
        const char* entry;
        int32_t highlighted;
    } cases[] = {
        // A weapon's model compares the model slots; the last match wins.
        {R"({"family": "weapon", "kind": "model", "target": 101})", 2},
        {R"({"family": "weapon", "kind": "weapon", "target": 1})", 1},
        {R"({"family": "weapon", "kind": "weapon", "target": 101})", -1},
        // A vehicle's model compares the ids.
        {R"({"family": "vehicle", "kind": "model", "target": 101})", 101},
        {R"({"family": "vehicle", "kind": "handling", "target": 5})", 5},
        {R"({"family": "vehicle", "kind": "handling"})", -1},
        // Any other family offers the weapon slots.
        {R"({"family": "boat", "target": 0})", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screens::highlightedSlotFor(listing, json(c.entry)), c.highlighted) << c.entry;
}

TEST(ModsListing, LocalTime) {
    // Time zone of the run: compare with the C library's own rendering.
    const std::time_t zero = 0;
    // The format yields 16 characters for a four-digit year, well within the buffer. If it did not
    // fit, strftime() would leave the contents unspecified.
    char expected[64];
    std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M", std::localtime(&zero));
    EXPECT_EQ(screens::localTimeText(0), expected);
    // 1e16 fits a 64-bit integer but lies some 317 million years ahead, so the accepted range is
    // narrower than the integer's.
    for (double never : {std::nan(""), double(INFINITY), 1e300, -1e300, 1e16})
        EXPECT_EQ(screens::localTimeText(never), "") << never;
}

// A mod counts as a row if it is an object with an id, a conflict if it is an object, even an
// empty one, and a slot if its id is a number. Rows and counts have to follow the same rule, or a
// heading would disagree with the list under it.
TEST(ModsListing, ElementsOfAnotherShapeAreNeitherRowsNorCounted) {
    const Json listing = json(R"({"mods": [{"id": "a"}, 3, "b", {"name": "no id"}, null],
        "enabled": 1, "conflicts": [{}, 1, "x"],
        "vehicleSlots": [{"id": 4}, 7, {"id": "5"}, {"id": 6, "label": "Van"}]})");
    EXPECT_EQ(screens::listedMods(listing).size(), 1u);
    // The total is the one usable mod and not the five elements of the array.
    EXPECT_EQ(screens::installedLabel(listing), "INSTALLED  \xC2\xB7  1 OF 1 ON");
    EXPECT_EQ(screens::modifiedLabel(listing), "WHAT IS MODIFIED  \xC2\xB7  1 CONFLICT");
    const Json slots = screens::familySlots(listing, "vehicle");
    // ASSERT stops the test here, because the next check reads the second slot. Ids 4 and 6
    // remain; the bare 7 and the string id "5" are dropped.
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots.at(1).get("label").str(), "Van");
    EXPECT_EQ(screens::highlightedSlotFor(listing, json(R"({"family": "vehicle", "target": 6})")),
              6);

    const Json slot = json(R"({"conflict": true, "winner": "a", "by": [
        "A", {"enabled": true, "name": "A", "mod": "a"}, 2]})");
    // The string "A" is dropped although it equals a contributor's name; a contributor must be an
    // object.
    EXPECT_EQ(screens::contributors(slot).size(), 1u);
    EXPECT_EQ(screens::contributorsText(slot), "A");

    // An on-count that cannot be right is unknown, not a huge or negative number.
    for (const char* enabled : {"-1", "2", "1e300"})
        EXPECT_EQ(
            screens::installedLabel(json(
                (std::string(R"({"mods": [{"id": "a"}], "enabled": )") + enabled + "}").c_str())),
            "INSTALLED  \xC2\xB7  ? OF 1 ON")
            << enabled;
}

} // namespace
} // namespace screenstest
