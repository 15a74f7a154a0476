// Doctor runs: tools/doctor.py checks the PC and the project for a game and prints its report
// as one JSON line. One run for the current game, one for the second city in the combined
// mode; App::tick polls both. The report-derived questions the pages ask live here too.
#include "launcher/app.h"
#include "launcher/report_cache.h"
#include "launcher/tool_scripts.h"

namespace launcher {

namespace {

platform::ProcessOptions doctorOptions(const std::filesystem::path& gameFolder) {
    return toolProcessOptions(gameFolder, ToolRun::doctor);
}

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
    doctorProcess = std::make_unique<platform::Process>();
    doctorLines.clear();
    std::string error;
    if (doctorProcess->start(doctorArgs(gameId), doctorOptions(gameFolder), error)) {
        doctorRunning = true;
        return;
    }
    // The check has its answer, the start error, so the pages can show it.
    doctorProcess.reset();
    report = Json();
    checkError = error;
    doctorRunning = false;
    reportReady = true;
    reportFromCache = false;
}

void App::pollDoctor() {
    if (!doctorProcess) return;
    takeLinesInto(*doctorProcess, doctorLines);
    if (doctorProcess->running()) return;
    takeLinesInto(*doctorProcess, doctorLines);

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
    doctorProcess.reset();
}

void App::checkOtherCity(bool useCache) {
    if (otherDoctorProcess || !scriptsMissing.empty() || pythonCommand.empty()) return;
    if (useCache && !otherReportReady) {
        std::string ignored;
        Json cached = readReportCache(buildFolder, ignored);
        if (cached.isObject() && cached.get("game").get("id").str() == "aro") otherReport = cached;
    }
    otherDoctorProcess = std::make_unique<platform::Process>();
    otherDoctorLines.clear();
    std::string error;
    if (otherDoctorProcess->start(doctorArgs("aro"), doctorOptions(gameFolder), error)) {
        otherDoctorRunning = true;
        return;
    }
    otherDoctorProcess.reset();
    otherReportReady = true;
}

void App::pollOtherDoctor() {
    if (!otherDoctorProcess) return;
    takeLinesInto(*otherDoctorProcess, otherDoctorLines);
    if (otherDoctorProcess->running()) return;
    takeLinesInto(*otherDoctorProcess, otherDoctorLines);
    size_t index = 0;
    otherReport = pickReport(otherDoctorLines, index);
    otherDoctorRunning = false;
    otherReportReady = true;
    otherDoctorProcess.reset();
}

bool App::needsBuild(const std::string& id) const {
    const Json& r = id == "aro" ? otherReport : report;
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
