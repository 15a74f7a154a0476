// Doctor runs: tools/doctor.py checks the PC and the project for a game and prints its report
// as one JSON line. One run for the current game, one for the second city in the combined
// mode; App::tick polls both. The report-derived questions the pages ask live here too.
#include "launcher/app.h"
#include "launcher/report_cache.h"
#include "launcher/tool_scripts.h"

namespace launcher {

namespace {

// The last line that begins with "{" and reads whole as JSON; its index in found.
Json pickReport(const std::vector<std::string>& lines, size_t& found) {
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

void takeLinesInto(platform::Process& process, std::vector<std::string>& lines) {
    for (std::string& line : process.takeLines()) lines.push_back(std::move(line));
}

// Starts one doctor run into its record and line list; on failure the record is released and
// the start's message is in error.
bool startDoctorRun(const App& app, const std::string& id,
                    std::unique_ptr<platform::Process>& process, std::vector<std::string>& lines,
                    std::string& error) {
    process = std::make_unique<platform::Process>();
    lines.clear();
    if (process->start(app.doctorArgs(id), toolProcessOptions(app.gameFolder, ToolRun::doctor),
                       error))
        return true;
    process.reset();
    return false;
}

// Follows one doctor run: the lines so far; true once it has ended, with every line taken and
// the record released.
bool doctorRunEnded(std::unique_ptr<platform::Process>& process, std::vector<std::string>& lines) {
    takeLinesInto(*process, lines);
    if (process->running()) return false;
    takeLinesInto(*process, lines);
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
    if (!doctorProcess || !doctorRunEnded(doctorProcess, doctorLines)) return;

    //- The report is the last JSON object line; the exit code is not consulted.
    size_t index = 0;
    Json found = pickReport(doctorLines, index);
    checkError.clear();
    if (index < doctorLines.size()) {
        report = found;
        std::string ignored; // an unwritable cache only costs the next start its quick answer
        writeReportCache(gameBuildDir(), doctorLines[index], ignored);
    } else {
        report = Json();
        checkError = "tools/doctor.py failed";
        size_t first = doctorLines.size() > 12 ? doctorLines.size() - 12 : 0;
        for (size_t i = first; i < doctorLines.size(); ++i) checkError += "\n" + doctorLines[i];
    }
    doctorRunning = false;
    reportReady = true;
    reportFromCache = false;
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
    if (!otherDoctorProcess || !doctorRunEnded(otherDoctorProcess, otherDoctorLines)) return;
    size_t index = 0;
    otherReport = pickReport(otherDoctorLines, index);
    otherDoctorRunning = false;
    otherReportReady = true;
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
