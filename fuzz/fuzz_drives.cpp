// libFuzzer target: the disc tool's listing of optical drives, taken in by the task's end and
// made into the disc step's rows.
#include "launcher/app.h"
#include "screens/setup/setup.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using launcher::Json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Json answer = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    launcher::App app;
    app.scriptsMissing = "fuzz"; // the task's end starts no doctor run
    app.task = std::make_unique<launcher::Task>();
    app.task->kind = "rip_list";
    app.task->result = answer;
    app.finishTask(*app.task);

    size_t seen = 0;
    for (const Json* drives : {static_cast<const Json*>(&app.drives), &answer.get("drives")})
        for (const screens::DriveRow& row : screens::driveRows(*drives))
            seen += row.name.size() + row.subtitle.size() + row.usable;
    return seen == size_t(-1);
}
