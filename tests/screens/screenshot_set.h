// The screenshot set: every --screen value with the --demo variants that change what it shows,
// the game settings page of a built game, and the combined home page (--game ondrel) under each
// of its scenarios, each in the dark and the light theme at scale 1 and 1.5, and the file name
// each picture is kept under (the same in both builds, so the comparison pairs them by name).
#pragma once

#include <iterator>
#include <string>
#include <vector>

namespace shots {

struct Shot {
    std::string screen, demo, theme, scale;
    std::string game;     // --game, empty for the launcher's own choice
    std::string fileName; // without the extension
    // In a project copy whose game is built, shot once the game has told its settings (the
    // final screenshot) rather than on the first frame.
    bool built = false;
};

inline std::vector<Shot> everyShot() {
    struct Scenario {
        const char *screen, *demo;
        const char* game = nullptr;
        bool built = false;
    };
    static const Scenario pages[] = {
        {"home", ""},
        {"home", "update"},
        {"home", "playing"},
        {"home", "gameerror"},
        {"home", "stale"},
        {"task", ""},
        {"task", "count"},
        {"task", "link"},
        {"task", "firstlink"},
        {"task", "error"},
        {"task", "done"},
        {"task", "ondrelbuild"},
        {"task", "updated"},
        {"setup", ""},
        {"setup:folder", ""},
        {"setup:disc", ""},
        {"setup:tools", ""},
        {"setup:game", ""},
        {"sheet:saves", ""},
        {"sheet:settings", ""},
        {"sheet:settings", "update"},
        {"sheet:settings", "updated"},
        {"sheet:help", ""},
        {"sheet:mods", ""},
        {"sheet:game", ""},
        {"sheet:folder", ""},
        {"dialog:restore", ""},
        {"dialog:quit", ""},
        {"dialog:cancel", ""},
        {"dialog", ""},
        {"dialog:folder", ""},
        {"gallery", ""},
    };
    std::vector<Scenario> scenarios(std::begin(pages), std::end(pages));
    scenarios.push_back({"sheet:game", "", nullptr, true});
    for (const char* demo : {"ondreltmo", "ondreldiscs", "ondrelnone", "ondrelready"})
        scenarios.push_back({"home", demo, "ondrel"});
    std::vector<Shot> all;
    for (const char* theme : {"dark", "light"})
        for (const char* scale : {"1", "1.5"})
            for (const Scenario& s : scenarios) {
                std::string name = s.screen;
                for (char& c : name)
                    if (c == ':') c = '_';
                if (*s.demo) name += std::string("-") + s.demo;
                if (s.built) name += "-built";
                name += std::string("-") + theme + (std::string(scale) == "1" ? "-x1" : "-x1.5");
                all.push_back(
                    {s.screen, s.demo, theme, scale, s.game ? s.game : "", name, s.built});
            }
    return all;
}

} // namespace shots
