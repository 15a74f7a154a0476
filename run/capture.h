// Options of the automation run (--screenshot and its companions), built from the arguments,
// the numbered screenshot paths and the screenshot writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace launcher {

struct CaptureOptions {
    std::string screenshot;   // --screenshot: the final screenshot; base of the numbered ones
    std::string screen;       // --screen, or --step's entry
    std::string demo;         // --demo
    std::string then;         // --then: screen value applied at `at`
    std::string action;       // --action: "build", "packs" or "ondrelplay"
    std::string iso;          // --iso
    std::string pickBuildDir; // --pick-build-dir
    std::string theme;        // --theme: "light", else dark
    std::string game;         // --game
    double wait = 3;          // earliest virtual time of the final screenshot
    double every = 0;         // interval of numbered screenshots; 0 none
    double at = 1;            // virtual time of the then step
    double clock = 0;         // scene clock for the screens
    double playFor = 20;      // seconds of play before the automated stop
    int32_t frames = 0;       // consecutive frame screenshots; 0 none
    int32_t width = 1100, height = 700; // logical size
    float scale = 1.0f;                 // never below 0.5

    // The screenshot path with "-%03d" of the number before the file name's extension, or
    // appended when the file name has none.
    std::string numberedShotPath(int32_t number) const;
};

CaptureOptions captureOptionsFromArgs(const std::vector<std::string>& args);

// Reads back the last rendered frame and writes it as PNG; prints "screenshot: PATH (T s)" or
// "error: could not save PATH". True when the file was written.
bool saveScreenshot(const std::string& path);

} // namespace launcher
