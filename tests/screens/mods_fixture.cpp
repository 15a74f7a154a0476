/*
 * Puts the mods page into a known state, draws it or sends Enter to one of its widgets, and reads
 * back the command lines its tasks ran with. Page state and two environment variables are reset
 * before and after a test, because both outlive the fixture object. A test fills app.mods from a
 * JSON text, then draws with page() or press(). For command lines, recordTasks() has to come
 * before the action that starts a task, waitForTaskEnd() after it and recorded() last, since the
 * two recording methods share record.jsonl under root.
 */
#include "tests/screens/mods_fixture.h"

#include "base/paths.h"
#include "platform/input.h"
#include "screens/sheets/mods_actions.h"
#include "screens/sheets/sheet_bodies.h"
#include "tests/launcher/app_support.h"
#include "ui/context.h"

namespace screenstest {

namespace {

// Every kind of mod: imported with sizes and a won conflict, kept in place with a missing
// folder original and an entry without a slot, kept in place and fine but losing a conflict,
// and turned off with a file and a data entry.
const char* everyKindListing = R"json({
 "loader": true, "enabled": 3,
 "mods": [
  {"id": "hotrod", "name": "Hot rod pack", "enabled": true, "storage": "copy",
   "source": "hotrod.zip", "stored": 3145728, "converted": 819200, "sources": ["hotrod.zip"],
   "notes": ["Made for Kavro III"],
   "entries": [
    {"kind": "handling", "family": "vehicle", "pcName": "SLMCAR", "targetName": "Sedan",
     "target": 0, "index": 0, "changes": "mass, traction", "matchText": "matched by likeness",
     "match": "similar", "slotClass": "car", "state": "applied", "conflict": true,
     "wins": true, "others": ["Van mod"],
     "fields": [{"name": "mass", "value": "1500", "stock": "1200"},
                {"name": "lights", "value": "2", "stock": "2"}],
     "applied": ["mass 1500 (was 1200)", "lights 2"], "skipped": ["suspension", "extras"]},
    {"kind": "model", "family": "vehicle", "pcName": "Banshee", "targetName": "Van",
     "target": 1, "index": 1, "changes": "body, wheels", "matchText": "picked by you",
     "state": "skipped", "applied": ["model: no wheel dummy found"]}]},
  {"id": "guns", "name": "Gun pack", "enabled": true, "storage": "in_place",
   "places": ["D:/Mods/guns"], "original": "missing", "missing": ["guns.dat", "m4.dff"],
   "sources": ["guns.dat", "m4.dff"], "stored": 512,
   "entries": [
    {"kind": "weapon", "family": "weapon", "pcName": "M4", "targetName": "", "index": 0,
     "changes": "range, rate"},
    {"kind": "model", "family": "weapon", "pcName": "M4 model", "targetName": "Rifle",
     "target": 102, "index": 1, "changes": "looks", "matchText": "by name",
     "state": "missing"}]},
  {"id": "vanmod", "name": "Van mod", "enabled": true, "storage": "in_place",
   "places": ["D:/Mods/van.zip"], "original": "ok", "stored": 2048,
   "entries": [
    {"kind": "handling", "family": "vehicle", "pcName": "Van", "targetName": "Sedan",
     "target": 0, "index": 0, "changes": "mass", "matchText": "by name", "conflict": true,
     "wins": false, "others": ["Hot rod pack"]}]},
  {"id": "old", "name": "Old textures", "enabled": false, "storage": "copy",
   "source": "old.txd", "stored": 4096,
   "entries": [
    {"kind": "replace", "pcName": "hud.txd", "targetName": "hud.txd", "target": 3,
     "index": 0, "changes": "the HUD"},
    {"kind": "other", "pcName": "data", "targetName": "x", "target": 2, "index": 1,
     "off": true}]}],
 "weaponSlots": [{"id": 0, "label": "Pistol", "class": "gun", "modelId": 100},
                 {"id": 1, "label": "Shotgun", "class": "gun", "modelId": 101},
                 {"id": 2, "label": "Rifle", "class": "gun", "modelId": 102}],
 "vehicleSlots": [{"id": 0, "label": "Sedan", "class": "car"},
                  {"id": 1, "label": "Van", "class": "car"},
                  {"id": 7, "label": "Bike", "class": "bike"}],
 "slots": [
  {"kind": "handling", "targetName": "Sedan", "conflict": true, "winner": "hotrod",
   "by": [{"enabled": true, "name": "Van mod", "mod": "vanmod", "entry": 0},
          {"enabled": true, "name": "Hot rod pack", "mod": "hotrod", "entry": 0}]},
  {"kind": "model", "targetName": "Van", "resolved": true, "winner": "hotrod",
   "by": [{"enabled": true, "name": "Hot rod pack", "mod": "hotrod", "entry": 1},
          {"enabled": true, "name": "Gun pack", "off": true, "mod": "guns", "entry": 1}]},
  {"kind": "replace", "targetName": "hud.txd",
   "by": [{"enabled": false, "name": "Old textures", "mod": "old", "entry": 0}]}],
 "conflicts": [{}],
 "applied": "3 mods, 4 lines applied", "appliedTime": 1700000000
})json";

} // namespace

void Mods::SetUp() {
    Sheets::SetUp();
    // The page keeps its state in a module-level object, so without this a test would start with
    // what the one before it left.
    screens::modsState = screens::ModsPageState{};
    testsupport::setEnv("ARO_MODS_PICK", "");
    testsupport::setEnv("ARO_MODS_SHOW_VALUES", "");
}

// Undoes the set-up in reverse: the page's own state goes first, while the base fixture still
// stands.
void Mods::TearDown() {
    screens::modsState = screens::ModsPageState{};
    testsupport::setEnv("ARO_MODS_PICK", "");
    testsupport::setEnv("ARO_MODS_SHOW_VALUES", "");
    Sheets::TearDown();
}

void Mods::page() {
    // Set again on each call, before the drawing, so a test about the page asking for its listing
    // has to draw without this helper.
    screens::state.modsRequested = true;
    ui.frame([this] { screens::modsPage(app, area); });
}

// Enter goes to the focused widget, so the id must be the one the page computes inside its index
// scopes; idAt() builds such ids.
void Mods::press(uint64_t id) {
    ui::requestFocus(id);
    ui::context.focusVisible = true;
    screens::state.modsRequested = true;
    ui.pressKey(platform::keyEnter, [this] { screens::modsPage(app, area); });
}

// Edits a copy of the JSON text before parsing, so a call replaces app.mods whole and drops
// changes a test made to it earlier.
void Mods::everyKind(bool loaderOn) {
    std::string text = everyKindListing;
    // 14 is the length of "loader": true with its quotes and space. The listing must keep that
    // exact spelling: if find() returned npos, replace() would throw std::out_of_range.
    if (!loaderOn) text.replace(text.find("\"loader\": true"), 14, "\"loader\": false");
    // Inserted right after the first brace. The trailing comma relies on another member following,
    // and the game id goes in unescaped, so it must hold no quote or backslash.
    text.insert(text.find('{') + 1, "\"game\": \"" + app.gameId + "\", ");
    app.mods = launcher::Json::parse(text);
}

void Mods::recordTasks(const char* script) {
    app.scriptsMissing.clear();
    // Interpreter, recording script, output file, in that order. The path must stay the same as
    // the one recorded() reads.
    app.pythonCommand = {apptest::testPython().at(0),
                         launcher::pathToUtf8(testsupport::sourceDir() / script),
                         launcher::pathToUtf8(root / "record.jsonl")};
}

// Expects one JSON array per line. An empty file gives no lines, and a newline at the end adds no
// empty entry, because start then equals the text's size.
std::vector<Strings> Mods::recorded() {
    std::vector<Strings> lines;
    const std::string text = statetest::readFile(root / "record.jsonl");
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // On a last line without a newline, end is npos; the huge count is cut by substr() to what
        // is left of the text.
        const launcher::Json line = launcher::Json::parse(text.substr(start, end - start));
        Strings args;
        bool afterScript = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const std::string a = line.at(i).str();
            // Pushed before the check below, so the script's own name stays out while later
            // arguments ending in .py are kept: ["mods.py", "add", "x.py"] gives "add", "x.py". A
            // line without a script still adds an empty list.
            if (afterScript) args.push_back(a);
            if (a.size() > 3 && a.substr(a.size() - 3) == ".py") afterScript = true;
        }
        lines.push_back(args);
        // Needed because npos + 1 wraps to 0, which would start over at the first line and never
        // end.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Also true when no task was ever started, so start the task before waiting. The null check comes
// first to guard the access to finished.
bool Mods::waitForTaskEnd(double limit) {
    return apptest::tickUntil(
        app, [this] { return !app.task || app.task->finished; }, limit);
}

// An id depends on the scopes pushed when it is computed, so the order of the scopes matters. As
// many are popped as were pushed, which leaves the id stack as it was.
uint64_t idAt(std::initializer_list<int32_t> scopes, std::string_view label) {
    for (int32_t scope : scopes) ui::pushIndexId(scope);
    const uint64_t id = ui::getId(label);
    for (size_t i = 0; i < scopes.size(); ++i) ui::popId();
    return id;
}

} // namespace screenstest
