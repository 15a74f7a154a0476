// libFuzzer target: the backup tool's listing of saves and backups, taken in by the task's end
// as the App keeps it, then read as the saves sheet and the home page's card do.
#include "launcher/app.h"
#include "screens/home/home.h"
#include "screens/sheets/saves.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using launcher::Json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    launcher::App app;
    app.scriptsMissing = "fuzz"; // the task's end starts no doctor run
    app.task = std::make_unique<launcher::Task>();
    app.task->kind = "backup_list";
    app.task->result = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    app.finishTask(*app.task);

    size_t seen = screens::savesCardSubtitle(app).size();
    for (size_t i = 0; i < app.saves.size(); ++i) {
        const Json& save = app.saves.at(i);
        const int32_t slot = save.get("slot").int32();
        seen += screens::saveSlotPlayable(slot) + save.get("name").str().size() +
                screens::saveDetailLine(slot, save.get("time").num()).size() +
                save.get("shot").str().size();
    }
    for (size_t i = 0; i < app.backups.size(); ++i)
        seen += app.backups.at(i).get("name").str().size() +
                app.backups.at(i).get("saves").str().size();
    return seen == size_t(-1);
}
