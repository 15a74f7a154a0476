/*
 * Asks the game's executable for its settings, keeps the answer and writes changed values to the
 * ini file. reload clears the old state and starts the game as a child process; poll must then be
 * called repeatedly, until it hands the finished output to loadOutput, which fills schema, values
 * and iniPath or leaves the reason in status. set and resetToDefaults take their items from schema
 * and both save through writeIni, which updates values only once the file is replaced.
 */
#include "gamedata/game_settings.h"

#include "base/file_replace.h"
#include "base/paths.h"
#include "platform/system.h"

#include <iterator>
#include <system_error>

namespace launcher {

namespace {

constexpr double queryTimeLimit = 20.0;

std::string fileName(const std::filesystem::path& path) {
    return pathToUtf8(path.filename());
}

// The first item of the document's "settings" with exactly this key, or null.
const Json& findItem(const Json& schema, const std::string& key) {
    const Json& settings = schema.get("settings");
    for (size_t i = 0; i < settings.size(); ++i)
        if (settings.at(i).get("key").str() == key) return settings.at(i);
    return jsonNull();
}

// The range of an integer includes both ends: with min 0 and max 10, 10 is taken and 11 refused. A
// type other than these three takes no value at all.
bool valueAllowed(const Json& item, int32_t value) {
    std::string type = item.get("type").str();
    if (type == "integer")
        return item.get("min").int32() <= value && value <= item.get("max").int32();
    if (type == "toggle") return value == 0 || value == 1;
    if (type == "choice") {
        const Json& choices = item.get("choices");
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices.at(i).get("value").int32() == value) return true;
    }
    return false;
}

// Splits at LF; a CR before the LF stays; a final LF makes no empty last line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

bool isIniFile(const std::filesystem::path& path) {
    return isRegularFile(path) && hasExtension(path, ".ini");
}

void GameSettings::reload(const std::filesystem::path& exe, bool force) {
    std::error_code ec;
    std::filesystem::file_time_type time = std::filesystem::last_write_time(exe, ec);
    // A missing file gets a fixed time, so as long as it stays missing the check below sees no
    // change; once it appears, its real time differs and the game is asked.
    if (ec) time = std::filesystem::file_time_type::min();

    if (!force && exe == exePath) {
        // A running query isn't started again. exeTime was taken before that query began, so if
        // the game is rebuilt meanwhile, the first reload after the query's end notices it.
        if (asking()) return;
        // A failure counts as an answer too: it isn't retried until the executable's time changes
        // or force is set.
        if ((schema.isObject() || !status.empty()) && time == exeTime) return;
    }

    //- Reset
    query = ChildRun();
    schema = Json();
    values.clear();
    status.clear();
    exePath = exe;
    // The default, which holds unless the game's answer names another file.
    iniPath = exe.parent_path() / "aro.ini";
    exeTime = time;

    if (!std::filesystem::is_regular_file(exe, ec)) {
        status = "missing";
        return;
    }

    //- Ask the game
    platform::ProcessOptions options;
    // The same folder from which loadOutput takes a relative ini path in the answer.
    options.workDir = exe.parent_path();
    options.killOnJobClose = true;
    std::string error;
    if (!startChild(query, {pathToUtf8(exe), "--dump-settings-json"}, options, error)) {
        status = "Could not start " + fileName(exe) + ": " + error;
        return;
    }
    query.deadline = platform::now() + queryTimeLimit;
}

void GameSettings::poll() {
    //- A share of the output, as a task's; a line beyond the log's bounds ends the query.
    bool outputWaiting = false, overflowed = false;
    int32_t code = -1;
    const ChildStep step =
        stepChild(query, taskTickBytes, outputWaiting, code, [&](std::string&& line) {
            // Only a mark is set here, because stepChild is still working on the query while it
            // calls back; the query is replaced after it returns. Later lines of the same step are
            // dropped.
            if (overflowed || !logHasRoom(query.log, line.size()))
                overflowed = true;
            else
                keepLine(query.log, std::move(line));
        });
    // Tested before the step's result, so an answer over the bounds is refused even if the child
    // ended in this very poll.
    if (overflowed) {
        query = ChildRun(); // ends the child, if it still runs
        status = fileName(exePath) + " printed more than " + std::to_string(taskLogLines) +
                 " lines or " + std::to_string(taskLogBytes >> 20) +
                 " MB when asked for its settings";
        return;
    }
    if (step == ChildStep::timedOut) {
        query = ChildRun();
        status = fileName(exePath) + " gave no answer about its settings";
        return;
    }
    if (step != ChildStep::ended) return;
    const std::vector<std::string> lines(std::make_move_iterator(query.log.lines.begin()),
                                         std::make_move_iterator(query.log.lines.end()));
    // The strings were moved out above, so the log holds only emptied lines and is replaced.
    query.log = LineLog();
    loadOutput(lines, code);
}

void GameSettings::loadOutput(const std::vector<std::string>& lines, int32_t exitCode) {
    //- The document starts at the first line whose first character is "{"
    std::string text;
    bool inDocument = false;
    for (const std::string& line : lines) {
        // Lines printed before the document are skipped. Everything after its first line is kept,
        // so text that follows the document reaches the parser too.
        if (!inDocument && !line.empty() && line[0] == '{') inDocument = true;
        if (inDocument) text += line + "\n";
    }
    bool ok = false;
    Json document = Json::parse(text, &ok);
    // A document without a filled settings list is refused like a malformed one. The exit code
    // isn't consulted here: an accepted document counts even when the code isn't 0.
    if (ok && document.get("settings").size() > 0) {
        schema = document;
        std::string ini = document.get("ini").str();
        if (!ini.empty()) {
            // A relative path is the game's own: it is taken from the executable's folder.
            std::filesystem::path named = pathFromUtf8(ini);
            // With the game in /games, "cfg/aro.ini" becomes /games/cfg/aro.ini. The path is only
            // noted here; writeIni decides whether the file may be written.
            iniPath = named.is_absolute() ? named : exePath.parent_path() / named;
        }
        const Json& settings = document.get("settings");
        for (size_t i = 0; i < settings.size(); ++i)
            values[settings.at(i).get("key").str()] = settings.at(i).get("value").int32();
        return;
    }
    schema = Json();
    values.clear();
    if (exitCode != 0)
        status = fileName(exePath) + " ended with code " + std::to_string(exitCode) +
                 " when asked for its settings: build the game again (this build may be older "
                 "than the launcher)";
    else
        status = fileName(exePath) + " doesn't list its settings: build the game again";
}

int32_t GameSettings::value(const std::string& key) const {
    auto it = values.find(key);
    // An unknown key reads as 0, which a caller can't tell from a stored 0.
    return it == values.end() ? 0 : it->second;
}

bool GameSettings::set(const std::string& key, int32_t newValue, std::string& error) {
    const Json& item = findItem(schema, key);
    // Also the case while no document is loaded, since the schema is then Null and holds no items.
    if (item.kind == Json::Null) {
        error = "The game has no setting " + key;
        return false;
    }
    if (!valueAllowed(item, newValue)) {
        error =
            "The game doesn't take " + std::to_string(newValue) + " for " + item.get("label").str();
        return false;
    }
    // Nothing to change counts as success and leaves the file alone; a missing ini file isn't
    // created for it.
    if (value(key) == newValue) return true;
    return writeIni({{key, newValue}}, error);
}

bool GameSettings::resetToDefaults(const std::vector<std::string>& keys, std::string& error) {
    // The changes are gathered first so that the file is replaced once, with all of them or none.
    // Keys the schema doesn't list are passed over without an error.
    std::map<std::string, int32_t> changes;
    const Json& settings = schema.get("settings");
    for (size_t i = 0; i < settings.size(); ++i) {
        const Json& item = settings.at(i);
        std::string key = item.get("key").str();
        bool listed = false;
        for (const std::string& k : keys) listed = listed || k == key;
        if (!listed) continue;
        int32_t defaultValue = item.get("default").int32();
        if (value(key) != defaultValue) changes[key] = defaultValue;
    }
    if (changes.empty()) return true;
    return writeIni(changes, error);
}

bool GameSettings::writeIni(const std::map<std::string, int32_t>& changes, std::string& error) {
    //- The file the game's answer names must be a settings file that is there already (never a
    //  program, a script or a new file elsewhere); only the default one may be made.
    std::error_code exists;
    // True only when the lookup worked and found nothing. If it failed, the file doesn't count as
    // missing, so it is never taken for one that may be created.
    const bool missing = !std::filesystem::exists(iniPath, exists) && !exists;
    const bool defaultIni = iniPath == exePath.parent_path() / "aro.ini";
    if (!(isIniFile(iniPath) || (defaultIni && missing))) {
        error = "The change is not saved: " + pathToUtf8(iniPath) +
                " is not the game's settings file (an .ini file that is there already)";
        return false;
    }

    //- Read the file: only a missing file reads as empty; an unreadable one is not replaced
    std::string text;
    if (!missing && !readFileBytes(iniPath, text)) {
        error = "Could not read " + pathToUtf8(iniPath) + ": it is left as it is";
        return false;
    }
    std::vector<std::string> lines = splitLines(text);

    //- Replace the lines of the changed keys, append the others in key order
    std::map<std::string, bool> written;
    for (std::string& line : lines) {
        // The trimmed copy serves only to find the key; lines that aren't replaced keep their own
        // spacing and comments.
        std::string trimmed = trim(line);
        if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';') continue;
        size_t equals = trimmed.find('=');
        if (equals == std::string::npos) continue;
        std::string key = trim(std::string_view(trimmed).substr(0, equals));
        auto change = changes.find(key);
        if (change == changes.end()) continue;
        // The whole line is rewritten: "  volume = 3" with a new value of 5 becomes "volume=5". If
        // a key stands on several lines, each of them gets the new value.
        line = key + "=" + std::to_string(change->second);
        written[key] = true;
    }
    for (const auto& [key, newValue] : changes)
        if (!written.count(key)) lines.push_back(key + "=" + std::to_string(newValue));

    //- Write whole, LF line ends, final LF
    std::string out;
    for (std::string& line : lines) {
        // splitLines leaves the CR of a CRLF file on its lines. Without this, kept lines would end
        // in CRLF and rewritten ones in LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out += line;
        out += '\n';
    }
    std::error_code ignored;
    // An error here needs no message of its own: without the folder, the write below fails and
    // reports it.
    std::filesystem::create_directories(iniPath.parent_path(), ignored);
    ReplaceStep failedAt = ReplaceStep::Write;
    std::string detail;
    if (!replaceFile(iniPath, out, detail, &failedAt)) {
        error = "Could not write " + pathToUtf8(iniPath);
        if (failedAt == ReplaceStep::Rename) error += " - is the folder read-only?";
        return false;
    }
    // Done last, so after a failed write value() still returns the old values.
    for (const auto& [key, newValue] : changes) values[key] = newValue;
    return true;
}

} // namespace launcher
