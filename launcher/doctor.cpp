// Doctor runs: tools/doctor.py checks the PC and the project for a game and prints its report
// as one JSON line. One run for the current game, one for the second city in the combined
// mode; App::tick steps both as it steps a task, within the same bounds. The
// report-derived questions the pages ask live here too.
#include "launcher/app.h"
#include "launcher/report_cache.h"
#include "launcher/tool_scripts.h"

#include <cstdint>

namespace launcher {

namespace {

// The last line that begins with "{" and reads whole as JSON; its index in found.
Json pickReport(const std::deque<std::string>& lines, size_t& found) {
    for (size_t i = lines.size(); i-- > 0;) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] != '{') continue;
        bool ok = false;
        Json value = Json::parse(line, &ok);
        if (!ok) continue;
        found = i;
        return value;
    }
    found = lines.size();
    return Json();
}

// Follows one doctor run as a task is followed; true once it has ended, with every line in its
// log and the record released.
bool doctorRunEnded(App& app, ChildRun& run) {
    int32_t ignored = 0; // the exit code is not consulted
    return stepChild(run, taskTickBytes, app.outputWaiting, ignored) == ChildStep::ended;
}

} // namespace

std::vector<std::string> App::doctorArgs(const std::string& id) const {
    return pythonScriptCommand(pythonCommand, {toolScript("doctor.py"), "--json", "--game", id});
}

void App::runDoctor() {
    if (doctor.process) return;
    if (!scriptsMissing.empty()) {
        report = Json();
        checkError = scriptsMissing;
        reportReady = true;
        return;
    }
    std::string error;
    if (startChild(doctor, doctorArgs(gameId), toolProcessOptions(gameFolder, ToolRun::doctor),
                   error)) {
        doctorRunning = true;
        return;
    }
    // The check has its answer, the start error, so the pages can show it.
    report = Json();
    checkError = error;
    doctorRunning = false;
    reportReady = true;
    reportFromCache = false;
}

void App::pollDoctor() {
    if (!doctorRunEnded(*this, doctor)) return;

    //- The report is the last JSON object line; the exit code is not consulted.
    size_t index = 0;
    const std::deque<std::string>& lines = doctor.log.lines;
    Json found = pickReport(lines, index);
    checkError.clear();
    if (index < lines.size()) {
        report = found;
        std::string ignored; // an unwritable cache only costs the next start its quick answer
        writeReportCache(gameBuildDir(), lines[index], ignored);
    } else {
        report = Json();
        checkError = "tools/doctor.py failed";
        size_t first = lines.size() > 12 ? lines.size() - 12 : 0;
        for (size_t i = first; i < lines.size(); ++i) checkError += "\n" + lines[i];
    }
    doctor.log = LineLog();
    doctorRunning = false;
    reportReady = true;
    reportFromCache = false;
    recheckBuiltFiles();
}

void App::checkOtherCity(bool useCache) {
    if (otherDoctor.process || !scriptsMissing.empty() || pythonCommand.empty()) return;
    if (useCache && !otherReportReady) {
        std::string ignored;
        Json cached = readReportCache(buildFolder, ignored);
        if (cached.isObject() && cached.get("game").get("id").str() == aroId) otherReport = cached;
    }
    std::string error;
    if (startChild(otherDoctor, doctorArgs(aroId), toolProcessOptions(gameFolder, ToolRun::doctor),
                   error)) {
        otherDoctorRunning = true;
        return;
    }
    otherReportReady = true;
}

void App::pollOtherDoctor() {
    if (!doctorRunEnded(*this, otherDoctor)) return;
    size_t index = 0;
    otherReport = pickReport(otherDoctor.log.lines, index);
    otherDoctor.log = LineLog();
    otherDoctorRunning = false;
    otherReportReady = true;
    recheckBuiltFiles();
}

bool App::needsBuild(const std::string& id) const {
    const Json& r = id == aroId ? otherReport : report;
    if (!r.isObject()) return true;
    return !(r.get("build").get("built").isTrue() && r.get("build").get("current").isTrue());
}

bool App::toolsMissing() const {
    if (!report.isObject()) return false;
    return !(report.get("compiler").get("ok").isTrue() &&
             report.get("downloads").get("ok").isTrue());
}

std::string App::nextStep() const {
    if (!discCheck.ok) return "disc";
    if (reportReady && !doctorRunning && !report.isObject()) return "recheck";
    std::string next = report.get("next").str();
    if (next == "disc") return reportReady ? "build" : std::string();
    return next;
}

} // namespace launcher
