// Doctor runs: tools/doctor.py checks the PC and the project for a game and prints its report
// as one JSON line. One run for the current game, one for the second city in the combined
// mode; App::tick polls both and keeps their output within the task output's bounds. The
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

// At most maxBytes of the child's lines (overhead included) into the bounded log.
void takeLinesInto(platform::Process& process, LineLog& log, size_t maxBytes) {
    for (std::string& line : process.takeLines(maxBytes)) keepLine(log, std::move(line));
}

// Starts one doctor run into its record and line log; on failure the record is released and
// the start's message is in error.
bool startDoctorRun(const App& app, const std::string& id,
                    std::unique_ptr<platform::Process>& process, LineLog& log, std::string& error) {
    process = std::make_unique<platform::Process>();
    log = LineLog();
    if (process->start(app.doctorArgs(id), toolProcessOptions(app.gameFolder, ToolRun::doctor),
                       error))
        return true;
    process.reset();
    return false;
}

// Follows one doctor run as a task is followed: a tick takes at most taskTickBytes of its
// output (outputWaiting asks for the next frame at once when more waits); true once it has
// ended, with every line taken and the record released.
bool doctorRunEnded(App& app, std::unique_ptr<platform::Process>& process, LineLog& log) {
    takeLinesInto(*process, log, taskTickBytes);
    if (process->running()) {
        app.outputWaiting = app.outputWaiting || process->hasLines();
        return false;
    }
    takeLinesInto(*process, log, SIZE_MAX);
    process.reset();
    return true;
}

} // namespace

std::vector<std::string> App::doctorArgs(const std::string& id) const {
    return pythonScriptCommand(pythonCommand, {toolScript("doctor.py"), "--json", "--game", id});
}

void App::runDoctor() {
    if (doctorProcess) return;
    if (!scriptsMissing.empty()) {
        report = Json();
        checkError = scriptsMissing;
        reportReady = true;
        return;
    }
    std::string error;
    if (startDoctorRun(*this, gameId, doctorProcess, doctorLines, error)) {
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
    if (!doctorProcess || !doctorRunEnded(*this, doctorProcess, doctorLines)) return;

    //- The report is the last JSON object line; the exit code is not consulted.
    size_t index = 0;
    const std::deque<std::string>& lines = doctorLines.lines;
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
    doctorLines = LineLog();
    doctorRunning = false;
    reportReady = true;
    reportFromCache = false;
    recheckBuiltFiles();
}

void App::checkOtherCity(bool useCache) {
    if (otherDoctorProcess || !scriptsMissing.empty() || pythonCommand.empty()) return;
    if (useCache && !otherReportReady) {
        std::string ignored;
        Json cached = readReportCache(buildFolder, ignored);
        if (cached.isObject() && cached.get("game").get("id").str() == aroId) otherReport = cached;
    }
    std::string error;
    if (startDoctorRun(*this, aroId, otherDoctorProcess, otherDoctorLines, error)) {
        otherDoctorRunning = true;
        return;
    }
    otherReportReady = true;
}

void App::pollOtherDoctor() {
    if (!otherDoctorProcess || !doctorRunEnded(*this, otherDoctorProcess, otherDoctorLines)) return;
    size_t index = 0;
    otherReport = pickReport(otherDoctorLines.lines, index);
    otherDoctorLines = LineLog();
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
