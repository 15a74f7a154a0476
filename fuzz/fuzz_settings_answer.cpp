// libFuzzer target: the game's answer to --dump-settings-json, as lines and an exit code (the
// first byte), cut into its document and read by the game-settings page's rules: headings,
// groups, the shown values and the sliders' maths. Nothing is written (no setting is set).
#include "gamedata/game_settings.h"
#include "screens/sheets/game_settings.h"
#include "screens/sheets/setting_rows.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using launcher::Json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no exit code, and size - 1 below would wrap round to the
    // largest size_t.
    if (size == 0) return 0;
    // The signed cast yields negative codes too: byte 0xFF becomes -1. Zero and non-zero codes
    // lead loadOutput to different messages when it refuses the document.
    const int32_t exitCode = int8_t(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> lines;
    // Cuts as the launcher does: "a", LF, LF, "b" gives "a", an empty line and "b", and a final LF
    // adds no line.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == text.npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }

    launcher::GameSettings settings;
    // The paths are set by hand instead of through reload, which would look for the file and start
    // it.
    settings.exePath = "/kol-fuzz/no-such-game/tmo.exe";
    settings.iniPath = settings.exePath.parent_path() / "aro.ini";
    settings.loadOutput(lines, exitCode);
    size_t seen = settings.status.size() + settings.iniPath.native().size();

    const Json items = settings.schema.get("settings").elementsOf(Json::ObjectKind);
    for (size_t i = 0; i < items.size(); ++i) {
        const Json& item = items.at(i);
        // A key that isn't among the values gives 0, so the value may lie outside the item's own
        // range.
        const int32_t value = settings.value(item.get("key").str());
        const int32_t lo = item.get("min").int32(), hi = item.get("max").int32();
        seen += screens::settingHeading(item).size() + size_t(screens::settingGroupOf(item)) +
                screens::formatSettingValue(item, value).size() +
                screens::firstSentence(item.get("help").str()).size();
        // The document may state a minimum above its maximum; the slider functions are called for
        // ordered ranges only.
        if (lo <= hi) {
            seen += size_t(screens::sliderStep(lo, hi)) +
                    size_t(screens::sliderValueAt(lo, hi, 0.37f)) +
                    size_t(screens::sliderNudge(lo, hi, value, value % 2 == 0));
            const float along = screens::sliderFraction(lo, hi, value);
            // Written as a negation so that NaN traps as well: each comparison with NaN is false.
            if (!(along >= 0 && along <= 1)) __builtin_trap();
        }
        const Json choices = item.get("choices").elementsOf(Json::ObjectKind);
        for (size_t c = 0; c < choices.size(); ++c)
            seen += screens::formatSettingValue(item, choices.at(c).get("value").int32()).size();
    }
    return seen == size_t(-1);
}
