// The built game's own settings: asked from the game (--dump-settings-json), validated against
// the document it prints, and written into its ini file keeping every other line. One instance
// per process, owned by the game-settings page; UI thread only. The query is followed as a task
// is: a bounded share of its output per poll, kept within a task log's bounds (an answer over
// them ends the query with its message), and 20 s at most.
#pragma once

#include "base/child_run.h"
#include "base/json.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace launcher {

// The only files the game's answer may have the launcher open or write: an existing regular
// file whose name ends in ".ini" (any letter case).
bool isIniFile(const std::filesystem::path& path);

struct GameSettings {
    Json schema;        // the settings document; an object when loaded
    std::string status; // "" loaded or asking; "missing"; else the last error
    std::filesystem::path exePath;
    std::filesystem::path iniPath;
    // The running query: its process (null when none), its output lines in order, and the
    // deadline of its time limit (platform::now(), not the App's clock).
    ChildRun query;
    std::filesystem::file_time_type exeTime = std::filesystem::file_time_type::min();
    std::map<std::string, int32_t> values;

    bool asking() const { return query.process != nullptr; }

    void reload(const std::filesystem::path& exe, bool force);
    void poll();
    int32_t value(const std::string& key) const;
    bool set(const std::string& key, int32_t newValue, std::string& error);
    bool resetToDefaults(const std::vector<std::string>& keys, std::string& error);
    // Refused unless the ini file is an existing .ini file, or the default aro.ini beside the
    // executable (created when missing).
    bool writeIni(const std::map<std::string, int32_t>& changes, std::string& error);

    // Takes the finished query's output: cuts the document out and accepts or refuses it.
    void loadOutput(const std::vector<std::string>& lines, int32_t exitCode);
};

} // namespace launcher
