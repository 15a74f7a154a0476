/*
 * Reads the launcher's settings from key=value text into the App and writes them back. Reading
 * works on top of the values the App already holds: a key that is absent changes nothing, and
 * lines that can't be used are counted, with the first one described for the user. Writing builds
 * the whole text from the fields, so comments and unknown keys from the old file are not carried
 * over. Problems with the file itself end up in settingsMessage, and the program goes on with the
 * values it has.
 */
#include "launcher/settings.h"

#include "base/file_replace.h"
#include "base/paths.h"

#include <initializer_list>

namespace launcher {

namespace {

const char* const settingsFileName = "launcher.ini";

bool oneOf(const std::string& value, std::initializer_list<const char*> accepted) {
    for (const char* a : accepted)
        if (value == a) return true;
    return false;
}

// A key or line as it may be quoted in a message: printable ASCII, at most 40 bytes.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 40)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (text.size() > 40) out += "...";
    return out;
}

// Takes a string setting when the value is one of the accepted ones; else the field stays.
bool takeChoice(std::string& field, const std::string& value,
                std::initializer_list<const char*> accepted) {
    if (!oneOf(value, accepted)) return false;
    field = value;
    return true;
}

// A flag written as 0 or 1. Flags that are off by default are on only for "1"; those that are
// on by default are off only for "0". True when the value was one of the two digits.
bool takeFlag(bool& field, const std::string& value, bool onByDefault) {
    // The field is written even when the result is false. "yes" therefore switches check_updates
    // off and ondrel_save_sync on, and the line is still reported as not accepted.
    field = onByDefault ? value != "0" : value == "1";
    return value == "0" || value == "1";
}

} // namespace

// Lines are applied in order, so when a key comes twice the later accepted value wins.
SettingsReading applySettingsText(App& app, std::string_view text) {
    SettingsReading reading;
    // A UTF-8 byte order mark would otherwise stick to the first key and make it unknown, as trim
    // does not remove it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Held back until all lines are read, because the game line may come after ondrel_both. It
    // then counts only if the game in force is tmoId.
    bool both = false;
    size_t lineNumber = 0;
    // Counts each unused line but describes just the first. lineNumber is captured by reference,
    // so the text names the line being read at that moment.
    auto note = [&](const std::string& problem) {
        ++reading.unused;
        if (reading.firstProblem.empty())
            reading.firstProblem = "line " + std::to_string(lineNumber) + ": " + problem;
    };

    size_t pos = 0;
    while (pos < text.size()) {
        //- One line, split at LF; CR before it goes with the trimming
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line = trim(text.substr(pos, end - pos));
        // Steps past the LF. For "a=1\n" pos becomes 4, the size of the text, so a final LF adds
        // no extra line; without one pos goes one past the size, which also ends the loop.
        pos = end + 1;
        ++lineNumber;

        // Split at the first equals sign, so a value may contain more of them.
        size_t equals = line.find('=');
        if (equals == std::string::npos) {
            if (!line.empty() && line[0] != '#')
                note("not a setting (\"" + printable(line) + "\")");
            continue;
        }
        const std::string key = trim(std::string_view(line).substr(0, equals));
        const std::string value = trim(std::string_view(line).substr(equals + 1));

        //- Apply it; a string setting ignores a value it does not accept, a flag takes its default
        bool accepted = true;
        // Kept apart from accepted so that a wrong key and a wrong value get different messages.
        bool known = true;
        if (key == "after_launch")
            accepted = takeChoice(app.afterLaunch, value, {"stay", "close", "minimize"});
        else if (key == "opt")
            accepted = takeChoice(app.opt, value, {"", "none", "lto", "pgo"});
        else if (key == "check_updates")
            accepted = takeFlag(app.checkUpdates, value, false);
        else if (key == "theme")
            accepted = takeChoice(app.theme, value, {"dark", "light", "system"});
        else if (key == "reduce_motion")
            accepted = takeFlag(app.reduceMotion, value, false);
        else if (key == "ondrel_hero")
            accepted = takeChoice(app.hero, value, {"dovan", "city", "pell"});
        else if (key == "ondrel_save_sync")
            accepted = takeFlag(app.saveSync, value, true);
        else if (key == "ondrel_mission_border")
            accepted = takeChoice(app.missionBorder, value, {"fail", "block"});
        else if (key == "ondrel_one_program")
            accepted = takeFlag(app.oneProgram, value, false);
        else if (key == "game") {
            accepted = oneOf(value, {aroId, tmoId, ondrelId});
            if (accepted) {
                // The combined mode is not a game of its own: ondrelId is stored as tmoId plus the
                // combinedMode flag, and settingsText joins the two again. Either other id clears
                // the flag.
                app.gameId = value == aroId ? aroId : tmoId;
                app.combinedMode = value == ondrelId;
                app.gameChosen = true;
            }
        } else if (key == "ondrel_both")
            accepted = takeFlag(both, value, false);
        else
            known = false;

        if (!known)
            note("unknown key \"" + printable(key) + "\"");
        else if (!accepted)
            note("value of " + key + " not accepted (\"" + printable(value) + "\")");
        else
            ++reading.applied;
    }

    //- The older form of the combined mode
    if (both && !app.combinedMode && app.gameId == tmoId) app.combinedMode = true;
    return reading;
}

// The keys and the written forms must match those in applySettingsText, or a saved setting would
// be lost at the next start.
std::string settingsText(const App& app) {
    auto flag = [](bool on) { return on ? "1\n" : "0\n"; };
    std::string text = "# the launcher's own settings (the game's are in aro.ini)\n";
    text += "after_launch=" + app.afterLaunch + "\n";
    text += "opt=" + app.opt + "\n";
    // The literal is wrapped in a std::string because flag returns a plain pointer, and two
    // pointers can't be joined with +.
    text += std::string("check_updates=") + flag(app.checkUpdates);
    text += "theme=" + app.theme + "\n";
    text += std::string("reduce_motion=") + flag(app.reduceMotion);
    text += "ondrel_hero=" + app.hero + "\n";
    text += std::string("ondrel_save_sync=") + flag(app.saveSync);
    text += "ondrel_mission_border=" + app.missionBorder + "\n";
    text += std::string("ondrel_one_program=") + flag(app.oneProgram);
    // Left out until a game was chosen, so that at the next start loadState may still let the disc
    // that is found decide.
    if (app.gameChosen)
        text += "game=" + (app.combinedMode ? std::string(ondrelId) : app.gameId) + "\n";
    return text;
}

std::filesystem::path App::settingsPath() const {
    return buildFolder / settingsFileName;
}

void App::loadSettings() {
    settingsMessage.clear();
    const std::filesystem::path path = settingsPath();
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(path, ec);
    // No file is a normal case and gives no message. Any other status, an error included, goes on
    // to the read, which reports its own failure.
    if (status.type() == std::filesystem::file_type::not_found) return;
    std::string text;
    if (!readFileBytes(path, text)) {
        settingsMessage = pathToUtf8(path) + " can't be read: the settings keep their values and "
                                             "the file is left as it is";
        return;
    }
    SettingsReading reading = applySettingsText(*this, text);
    if (reading.unused > 0)
        settingsMessage = std::string(settingsFileName) + ": " + std::to_string(reading.unused) +
                          (reading.unused == 1 ? " line" : " lines") + " not used (" +
                          reading.firstProblem + ")";
}

// Does nothing when noSave is set. Only a failed write changes settingsMessage, so a message from
// loading survives a successful save.
void App::saveSettings() {
    if (noSave) return;
    std::error_code ignored;
    std::filesystem::create_directories(buildFolder, ignored);
    std::string error;
    if (!replaceFile(settingsPath(), settingsText(*this), error)) settingsMessage = error;
}

} // namespace launcher
