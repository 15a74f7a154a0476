// The headless command line: --check, --build and --play (with --stop-after) on the console,
// each ending with an exit code. The two scripts run attached to the launcher's own standard
// handles; --play starts the game the way the Play button does and can stop it after a while.
#include "base/paths.h"
#include "launcher/app.h"
#include "launcher/tool_scripts.h"
#include "platform/system.h"
#include "run/main.h"
#include "run/self_test.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace launcher {

namespace {

constexpr double packsPollSeconds = 0.02;
constexpr double stopPollSeconds = 0.05;

size_t listLength(const Json& value) {
    return value.size(); // 0 for anything that is not an array
}

int runPlay(App& app, const std::vector<std::string>& args) {
    if (!app.discCheck.ok) {
        std::fprintf(stderr, "error: no disc: %s\n", app.discCheck.message.c_str());
        return 2;
    }

    //- The packs each city takes from the other game's disc, before the game starts
    if (app.canMakePacks()) {
        app.makePacks();
        while (app.task && app.task->kind == "packs" && !app.task->finished) {
            app.tick(platform::now());
            platform::sleepSeconds(packsPollSeconds);
        }
        std::printf("ondrel packs: %d made, %d current, %d failed%s%s\n",
                    int(listLength(app.packs.get("built"))),
                    int(listLength(app.packs.get("current"))),
                    int(listLength(app.packs.get("failed"))), app.packsNotice.empty() ? "" : ": ",
                    app.packsNotice.c_str());
    }

    std::string error;
    if (!app.play(error, 0)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    std::printf("playing %s; the game's output: %s\n", app.gameTitle(),
                pathToUtf8(app.gameLog).c_str());
    std::fflush(stdout);

    //- Without --stop-after: the game's own exit code, no tick meanwhile
    std::string stopAfter = optionValue(args, "--stop-after");
    if (stopAfter.empty()) return app.gameProcess->wait();

    //- With it: ask for the stop after S seconds, tick until the end is seen
    double seconds = std::atof(stopAfter.c_str());
    double t0 = platform::now();
    double stopTime = 0;
    bool asked = false, killed = false;
    while (app.gameRunning) {
        double t = platform::now();
        if (t >= t0 + seconds && !asked) {
            app.stopGame(t); // the last tick may be long past: the grace starts now
            std::printf("stop game asked after %.1f s\n", t - t0);
            std::fflush(stdout);
            asked = true;
            stopTime = t;
        }
        app.tick(t);
        if (app.gameKilled) killed = true;
        platform::sleepSeconds(stopPollSeconds);
    }
    std::printf("game ended %.1f s after the stop%s (exit code %d)\n", platform::now() - stopTime,
                killed ? ", killed by the launcher" : "", int(app.gameExitCode));
    std::fflush(stdout);
    return 0;
}

} // namespace

int runCommandLine(const std::vector<std::string>& args) {
    attachConsole(args);

    //- The App, the game and the disc
    App app;
    app.noSave = false;
    std::string error;
    if (!app.init(error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    std::string game = optionValue(args, "--game");
    if (!game.empty() && !app.switchGame(game)) {
        std::fprintf(stderr, "error: unknown game %s (aro, tmo, ondrel)\n", game.c_str());
        return 1;
    }
    // A relative --iso names a file in the launcher's working folder: made absolute before it
    // is identified, handed to the scripts and the game (which run elsewhere) or stored.
    std::string iso = optionValue(args, "--iso");
    if (!iso.empty()) {
        std::filesystem::path given = pathFromUtf8(iso);
        std::error_code ec;
        std::filesystem::path absolute = std::filesystem::absolute(given, ec);
        app.chooseDisc(ec ? given : absolute, false);
    }

    //- The command: the first of these anywhere in the list
    int code = 1;
    if (hasFlag(args, "--check")) {
        std::vector<std::string> command = app.toolCommand("doctor.py");
        command.insert(command.end(), {"--game", app.gameId});
        code = runToolAttached(command, app);
    } else if (hasFlag(args, "--build")) {
        std::vector<std::string> command = app.toolCommand("build.py");
        command.insert(command.end(), {"--game", app.gameId, "--recompile-if-needed"});
        if (app.discCheck.ok) command.push_back(pathToUtf8(app.disc));
        code = runToolAttached(command, app);
    } else if (hasFlag(args, "--play")) {
        code = runPlay(app, args);
    } else if (hasFlag(args, "--self-test")) {
        code = runSelfTest(app, !iso.empty());
    } else {
        std::fputs("usage: KavroOndrelLauncher [--check | --build | --play | --self-test] "
                   "[--iso PATH] [--out FILE]\n",
                   stderr);
        code = 1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    return code;
}

} // namespace launcher
