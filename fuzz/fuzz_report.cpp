// libFuzzer target: the texts made from a tool's report. The doctor's report as the set-up
// steps, the build line and the home page read it; and the same document as the result of a
// finished task of each kind, as the task page's outcome card reads it.
#include "launcher/app.h"
#include "launcher/task_kinds.h"
#include "screens/formatting.h"
#include "screens/home/home.h"
#include "screens/step_states.h"
#include "screens/task_view.h"

#include <cstddef>
#include <cstdint>
#include <string>

using launcher::Json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Json report = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    launcher::App app;
    app.report = report;
    app.otherReport = report;
    app.reportReady = true;
    size_t seen = app.nextStep().size() + app.needsBuild("tmo") + app.needsBuild("aro") +
                  app.toolsMissing() + screens::cpuTooOld(app) +
                  screens::buildInfoLine(app, 1.7e9).size() +
                  screens::updateBuildTooltip(app).size() + screens::setupCardSubtitle(app).size();
    for (int32_t step = 0; step < 4; ++step)
        seen += size_t(screens::stepState(app, step)) + screens::stepStatusText(app, step).size();

    for (const launcher::TaskKind& kind : launcher::taskKinds) {
        launcher::Task task;
        task.kind = std::string(kind.kind);
        task.title = "Fuzz";
        task.result = report;
        task.finished = true;
        task.endTime = 42;
        for (screens::TaskOutcome outcome : {screens::TaskDone, screens::TaskStopped}) {
            seen += screens::taskDoneText(task, outcome, 42).size() +
                    screens::taskHeader(app, task, outcome).eyebrow.size() +
                    screens::taskButtons(app, task, outcome).size();
        }
    }
    return seen == size_t(-1);
}
