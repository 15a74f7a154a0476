/*
 * Stores a doctor report as a file and brings it back as the current one. readReportCache judges
 * only the form of the file; acceptCachedReport then checks that the content suits the current
 * game. Each refusal gives its reason in why and leaves the app's state unchanged.
 */
#include "launcher/report_cache.h"

#include "base/file_replace.h"
#include "base/paths.h"
#include "launcher/app.h"

namespace launcher {

std::filesystem::path reportCachePath(const std::filesystem::path& gameBuildDir) {
    return gameBuildDir / "launcher_state.json";
}

bool writeReportCache(const std::filesystem::path& gameBuildDir, const std::string& reportLine,
                      std::string& error) {
    // A failure here is not reported by itself; the result of replaceFile decides.
    std::error_code ignored;
    std::filesystem::create_directories(gameBuildDir, ignored);
    return replaceFile(reportCachePath(gameBuildDir), reportLine + "\n", error);
}

Json readReportCache(const std::filesystem::path& gameBuildDir, std::string& why) {
    std::filesystem::path path = reportCachePath(gameBuildDir);
    std::string text;
    std::error_code ec;
    // Only a file that exists but can't be read stops here; a missing one goes on to the next
    // check.
    if (!readFileBytes(path, text) && std::filesystem::exists(path, ec)) {
        why = pathToUtf8(path) + " can't be read: ignored";
        return Json();
    }
    if (trim(text).empty()) {
        why = pathToUtf8(path) + " is missing or empty";
        return Json();
    }
    bool ok = false;
    Json value = Json::parse(text, &ok);
    if (!ok) {
        why = pathToUtf8(path) + " is damaged (not one JSON value): ignored";
        return Json();
    }
    if (!value.isObject()) {
        why = pathToUtf8(path) + " holds no report object: ignored";
        return Json();
    }
    why.clear();
    return value;
}

bool App::acceptCachedReport(std::string& why) {
    Json cached = readReportCache(gameBuildDir(), why);
    if (!cached.isObject()) return false;
    std::string id = cached.get("game").get("id").str();
    // A report without a game id counts as one for aroId.
    if (id.empty()) id = aroId;
    if (cached.get("next").str().empty()) {
        why = "the cached report gives no next step: ignored";
        return false;
    }
    if (id != gameId) {
        why = "the cached report is for the game " + id + ": ignored";
        return false;
    }
    current.report = cached;
    reportReady = true;
    // Makes saveGameState mark the report as not fresh, so it isn't shown as ready when the game
    // is switched back to.
    reportFromCache = true;
    return true;
}

} // namespace launcher
