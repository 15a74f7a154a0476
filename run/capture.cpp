/*
 * Turns the argument list into one CaptureOptions value and writes rendered frames to disk. The
 * options are filled once, with defaults staying where an argument is absent; the capture loop
 * then asks them for numbered paths and hands each path to saveScreenshot. A frame must have been
 * rendered before that call, and the time it prints is frameState's virtual clock.
 */
#include "run/capture.h"

#include "base/paths.h"
#include "base/png.h"
#include "platform/renderer.h"
#include "run/frame_driver.h"
#include "run/main.h"

#include <cstdio>
#include <cstdlib>

namespace launcher {

namespace {

// The position is the --step number, 0 to 6; the bound in captureOptionsFromArgs must change with
// the length.
const char* const stepScreens[] = {"setup:folder", "setup:disc",     "setup:tools", "setup:game",
                                   "sheet:saves",  "sheet:settings", "sheet:help"};

// An absent option keeps the default, but text that is no number gives 0.
void readNumber(const std::vector<std::string>& args, const char* name, double& value) {
    std::string text = optionValue(args, name);
    if (!text.empty()) value = std::atof(text.c_str());
}

} // namespace

CaptureOptions captureOptionsFromArgs(const std::vector<std::string>& args) {
    CaptureOptions o;
    o.screenshot = optionValue(args, "--screenshot");
    o.screen = optionValue(args, "--screen");
    std::string step = optionValue(args, "--step");
    if (!step.empty()) {
        // As unsigned, -1 becomes a huge value, so the one comparison rejects both ends. A valid
        // step replaces --screen.
        unsigned index = unsigned(std::atoi(step.c_str()));
        if (index < 7) o.screen = stepScreens[index];
    }
    o.demo = optionValue(args, "--demo");
    o.theme = optionValue(args, "--theme");
    o.then = optionValue(args, "--then");
    o.action = optionValue(args, "--action");
    o.iso = optionValue(args, "--iso");
    o.pickBuildDir = optionValue(args, "--pick-build-dir");
    o.game = optionValue(args, "--game");
    readNumber(args, "--wait", o.wait);
    readNumber(args, "--play-for", o.playFor);
    readNumber(args, "--every", o.every);
    readNumber(args, "--clock", o.clock);
    readNumber(args, "--at", o.at);
    std::string frames = optionValue(args, "--frames");
    if (!frames.empty()) o.frames = std::atoi(frames.c_str());
    std::string scale = optionValue(args, "--scale");
    if (!scale.empty()) {
        float value = float(std::atof(scale.c_str()));
        o.scale = value > 0.5f ? value : 0.5f;
    }
    std::string size = optionValue(args, "--size");
    // Fields are filled from the left: "1280" alone sets the width and keeps the height of 700.
    if (!size.empty()) std::sscanf(size.c_str(), "%dx%d", &o.width, &o.height);
    return o;
}

std::string CaptureOptions::numberedShotPath(int32_t number) const {
    char suffix[16];
    // Three digits are a minimum: 7 gives "-007", 9000 gives "-9000".
    std::snprintf(suffix, sizeof suffix, "-%03d", int(number));
    // Only a dot inside the file name's own part counts: "out.d/shot" has no extension.
    size_t nameStart = screenshot.find_last_of("/\\");
    // For "out.d/shot" the name starts at 6 and the dot is at 3, so the suffix goes at the end.
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = screenshot.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return screenshot + suffix;
    return screenshot.substr(0, dot) + suffix + screenshot.substr(dot);
}

bool saveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    // A failed read-back stops here, so no file is written from empty pixels.
    bool saved = platform::readFramePixels(rgba, width, height) &&
                 writePng(pathFromUtf8(path), width, height, rgba.data());
    if (saved)
        std::printf("screenshot: %s (%.1f s)\n", path.c_str(), frameState.virtualNow);
    else
        std::fprintf(stderr, "error: could not save %s\n", path.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    return saved;
}

} // namespace launcher
