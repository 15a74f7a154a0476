// The whole product as a user sees it: the real launcher's automation run writes one screenshot
// per scenario (every page, step, sheet and dialog, with the demo variants), in the dark and the
// light theme, at scale 1 and 1.5, into the artefacts' screens folder. Natively the CPU
// rasteriser draws them, under Wine Direct3D 11; the native comparison test sets the two side
// by side afterwards. Each run shoots its first frame with the launcher's reduced-motion option
// on, so that entrances are complete and the picture does not depend on how fast frames come;
// a warm-up run per project copy leaves the doctor's report in the cache, so every first frame
// shows the same checked state. The game settings page of a built game is shot in a copy of its
// own, built from the fixture disc, once the game has told its settings (the final screenshot).
#include "base/file_replace.h"
#include "base/paths.h"
#include "base/png.h"
#include "tests/launcher/sample_copy.h"
#include "tests/screens/screenshot_set.h"
#include "tests/support/files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr const char* exeName = "KavroOndrelLauncher.exe";
#else
constexpr const char* exeName = "KavroOndrelLauncher";
#endif

// A project copy with the launcher beside it and the reduced-motion option, its game built
// from the fixture disc when asked; the warm-up run waits for a fresh doctor report, which the
// launcher keeps in its cache.
fs::path makeProject(const fs::path& root, int32_t index, bool built, std::string& error) {
    const fs::path project = root / ("project-" + std::to_string(index));
    tasktest::copySampleProject(project);
    fs::copy_file(testsupport::launcherExe(), project / exeName);
    fs::create_directories(project / "build");
    if (!launcher::replaceFile(project / "build" / "launcher.ini", "reduce_motion=1\n", error))
        return {};
    if (built) {
        const fs::path disc = testsupport::hostPath(KOL_DISC_IMAGES) / "tmo.iso";
        const int rc = testsupport::runProgram({launcher::pathToUtf8(project / exeName), "--build",
                                                "--iso", launcher::pathToUtf8(disc), "--out",
                                                launcher::pathToUtf8(project / "build.txt")});
        if (rc != 0) {
            error = "the build ended with " + std::to_string(rc) + ": " +
                    testsupport::readFile(project / "build.txt");
            return {};
        }
    }
    const int rc =
        testsupport::runProgram({launcher::pathToUtf8(project / exeName), "--screenshot",
                                 launcher::pathToUtf8(project / "warm-up.png"), "--wait", "0",
                                 "--out", launcher::pathToUtf8(project / "warm-up.txt")});
    if (rc != 0) {
        error = "the warm-up run ended with " + std::to_string(rc);
        return {};
    }
    return project;
}

TEST(Screenshots, EveryScenarioInBothThemesAtBothScales) {
    const fs::path dir = testsupport::hostPath(KOL_ARTIFACTS_DIR) / "screens";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path root = testsupport::freshTempDir("kol-screenshots");

    // Six copies share the first-frame shots; one built copy takes the built game's in turn.
    const std::vector<shots::Shot> all = shots::everyShot();
    std::vector<size_t> plain, built;
    for (size_t i = 0; i < all.size(); ++i) (all[i].built ? built : plain).push_back(i);
    const int32_t workers = 6;
    std::vector<fs::path> projects;
    for (int32_t i = 0; i <= workers; ++i) {
        std::string error;
        projects.push_back(makeProject(root, i, i == workers, error));
        ASSERT_FALSE(projects.back().empty()) << error;
    }

    std::atomic<size_t> nextPlain{0}, nextBuilt{0};
    std::mutex failuresLock;
    std::vector<std::string> failures;
    auto work = [&](const fs::path& project, const std::vector<size_t>& queue,
                    std::atomic<size_t>& next) {
        for (size_t k = next++; k < queue.size(); k = next++) {
            const shots::Shot& shot = all[queue[k]];
            // The first frame's shot is numbered ("-000"); the final one takes the path as it is.
            const fs::path base = project / (shot.fileName + ".png");
            const fs::path written = shot.built ? base : project / (shot.fileName + "-000.png");
            std::vector<std::string> args = {launcher::pathToUtf8(project / exeName),
                                             "--screenshot",
                                             launcher::pathToUtf8(base),
                                             "--theme",
                                             shot.theme,
                                             "--scale",
                                             shot.scale,
                                             "--out",
                                             launcher::pathToUtf8(project / "run.txt")};
            if (shot.built)
                args.insert(args.end(), {"--wait", "0"});
            else
                args.insert(args.end(), {"--frames", "1"});
            if (!shot.screen.empty()) args.insert(args.end(), {"--screen", shot.screen});
            if (!shot.demo.empty()) args.insert(args.end(), {"--demo", shot.demo});
            if (!shot.game.empty()) args.insert(args.end(), {"--game", shot.game});
            std::error_code ec;
            int rc = -1;
            int32_t w = 0, h = 0;
            std::vector<uint8_t> rgba;
            bool loaded = false;
            // A run that never got going (under a loaded Wine a start can fail outright, -1),
            // or whose check could not start its Python (Wine has failed such a start with an
            // internal error while the set's launchers start at once), is tried once more.
            bool checkUnstarted = false;
            for (int attempt = 0; attempt < 2 && ((!loaded && rc == -1) || checkUnstarted);
                 ++attempt) {
                fs::remove(written, ec);
                rc = testsupport::runProgram(args);
                loaded = launcher::loadPng(written, w, h, rgba);
                checkUnstarted =
                    testsupport::readFile(project / "run.txt").find("check: cannot start") !=
                    std::string::npos;
            }
            const int32_t expectW = shot.scale == std::string("1.5") ? 1650 : 1100;
            const int32_t expectH = shot.scale == std::string("1.5") ? 1050 : 700;
            std::string problem;
            if (!loaded)
                problem = "no picture";
            else if (w != expectW || h != expectH)
                problem = "wrong size";
            // A finished failed build gives exit code 1 by design; anything else is a fault.
            else if (rc != 0 && !(rc == 1 && shot.demo == "error"))
                problem = "exit code";
            if (!problem.empty()) {
                std::lock_guard<std::mutex> hold(failuresLock);
                failures.push_back(shot.fileName + ": " + problem + " (" + std::to_string(rc) +
                                   ")");
                continue;
            }
            fs::copy_file(written, dir / (shot.fileName + ".png"),
                          fs::copy_options::overwrite_existing, ec);
        }
    };
    std::vector<std::thread> threads;
    for (int32_t i = 0; i < workers; ++i)
        threads.emplace_back(work, projects[size_t(i)], std::cref(plain), std::ref(nextPlain));
    threads.emplace_back(work, projects.back(), std::cref(built), std::ref(nextBuilt));
    for (std::thread& t : threads) t.join();

    for (const std::string& f : failures) ADD_FAILURE() << f;
    std::printf("screenshots: %zu of %zu written to %s\n", all.size() - failures.size(), all.size(),
                launcher::pathToUtf8(dir).c_str());
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

} // namespace
