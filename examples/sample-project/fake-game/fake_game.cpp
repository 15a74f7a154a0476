// A stand-in for the built game, for the sample project and the tests. It answers
// --dump-settings-json with a settings document, and otherwise "plays": it writes what it was
// given to standard output, opens a window (Windows) or waits for SIGTERM (Linux), and exits
// with the code its ini file or environment asks for.
//
// Controls (ini file next to the executable, or the environment, which wins):
//   fake_exit_code=N      FAKE_GAME_EXIT=N         exit code when closed or when time runs out
//   fake_ignore_close=1   FAKE_GAME_IGNORE_CLOSE=1 ignore the close request (must be killed)
//   fake_run_seconds=S    FAKE_GAME_RUN_SECONDS=S  end by itself after S seconds (0: never)
//   fake_settings_exit=N  FAKE_GAME_SETTINGS_EXIT=N exit code of --dump-settings-json
//   fake_settings_flood=N FAKE_GAME_SETTINGS_FLOOD=N that many 100-byte log lines before the
//                         settings document (-1: never ends)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <shellapi.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

// Cuts at the last separator of either kind: "C:\games\fake.exe" gives "C:\games", and a bare
// "fake" gives "." for the current folder.
std::string exeFolder(const char* argv0) {
    std::string path = argv0;
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A file that can't be opened gives an empty map, so every control then falls back to the
// environment or its default.
std::map<std::string, std::string> readIni(const std::string& file) {
    std::map<std::string, std::string> values;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode keeps the carriage return of a CRLF file, which would otherwise end up in
        // the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t equals = line.find('=');
        if (equals == std::string::npos || line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        // The cut is at the first equals sign and nothing is trimmed: "a=b=c" stores "b=c" under
        // "a", while "a = 1" stores under "a " with the space. A repeated key keeps its last
        // value.
        values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

// An environment variable set to empty counts as unset, but an empty value in the ini file is
// returned as it is and hides the fallback.
std::string control(const std::map<std::string, std::string>& ini, const char* key, const char* env,
                    const char* fallback) {
    const char* fromEnv = std::getenv(env);
    if (fromEnv && *fromEnv) return fromEnv;
    auto it = ini.find(key);
    return it == ini.end() ? fallback : it->second;
}

// puts adds the newline that brings the 99 characters to 100. Zero writes nothing, and a negative
// count never returns.
void flood(long long lines) {
    const std::string line(99, 'z');
    for (long long i = 0; lines < 0 || i < lines; ++i) std::puts(line.c_str());
}

// The plain line before the brace means the output as a whole is not JSON, so a reader has to find
// where the document starts. puts does no formatting, so "%d %%" comes out unchanged.
void dumpSettings() {
    std::puts("fake game 1.0: reading settings");
    std::puts("{");
    std::puts(R"( "settings": [
  {"key": "fps_limit", "type": "integer", "min": 30, "max": 240, "value": 60, "default": 60,
   "label": "Frame rate limit", "page": "Display", "section": "Speed", "format": "%d fps",
   "help": "Frames per second at most."},
  {"key": "vsync", "type": "toggle", "value": 1, "default": 1, "label": "Vertical sync",
   "page": "Display", "section": "Speed"},
  {"key": "window_mode", "type": "choice", "value": 0, "default": 0, "label": "Window mode",
   "page": "Display", "section": "Window",
   "choices": [{"value": 0, "label": "Windowed"}, {"value": 1, "label": "Borderless"},
               {"value": 2, "label": "Full screen"}]},
  {"key": "music_volume", "type": "integer", "min": 0, "max": 100, "value": 80, "default": 80,
   "label": "Music volume", "page": "Sound", "format": "%d %%"},
  {"key": "subtitles", "type": "toggle", "value": 0, "default": 1, "label": "Subtitles",
   "page": "Sound", "locked": false},
  {"key": "debug_overlay", "type": "toggle", "value": 0, "default": 0, "label": "Debug overlay",
   "page": "Advanced", "hidden": true},
  {"key": "render_scale", "type": "choice", "value": 2, "default": 2, "label": "Render scale",
   "page": "Advanced", "env": "ARO_RENDER_SCALE", "overridden": false,
   "choices": [{"value": 1, "label": "1x"}, {"value": 2, "label": "2x"}, {"value": 4, "label": "4x"}]},
  {"key": "jump", "type": "key", "value": 32, "default": 32, "label": "Jump", "page": "Controls"},
  {"key": "reset_controls", "type": "action", "label": "Reset the controls", "page": "Controls"}
 ]
})");
}

#ifdef _WIN32
// Set by main before the window is created and read by windowProc at each close request.
bool ignoreClose = false;

// DestroyWindow sends WM_DESTROY back here before it returns, and the quit message posted there
// ends runUntilClosed. An ignored close returns 0 without reaching DefWindowProcW, which would
// destroy the window.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        if (ignoreClose) return 0;
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The style lacks WS_VISIBLE and nothing shows the window later, so it stays hidden, yet as a
// top-level window it can still be sent WM_CLOSE.
HWND openWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"FakeGameWindow";
    RegisterClassW(&windowClass);
    return CreateWindowW(L"FakeGameWindow", L"Fake game", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200,
                         nullptr, nullptr, windowClass.hInstance, nullptr);
}

// The timer takes milliseconds, so 1.5 becomes 1500; zero or less sets none and leaves only the
// quit message. The timer works even when close requests are ignored.
void runUntilClosed(HWND window, double seconds) {
    if (seconds > 0) SetTimer(window, 1, UINT(seconds * 1000), nullptr);
    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 on an error, and the comparison ends the loop on
    // both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER) break;
        DispatchMessageW(&message);
    }
}
#else
// A volatile sig_atomic_t is what a signal handler may portably write, so the handler only sets
// this and the loop does the rest.
volatile std::sig_atomic_t closeRequested = 0;

void onTerm(int) {
    closeRequested = 1;
}

// Polls every 10 ms, so a request is noticed within about that time. The steady clock keeps the
// run time right when the system clock is changed.
void runUntilClosed(double seconds) {
    auto start = std::chrono::steady_clock::now();
    while (!closeRequested) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds > 0 && elapsed >= seconds) break;
    }
}
#endif

// The arguments as UTF-8 (on Windows from the wide command line, so any path survives).
std::vector<std::string> arguments(int argc, char** argv) {
    std::vector<std::string> args;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; i < count; ++i) {
        // Length -1 makes the count include the terminating null, so the string gets n - 1 bytes:
        // "aé" gives n = 4 and a 3-byte argument. The second call's null lands on the string's own
        // terminator.
        int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(size_t(n > 0 ? n - 1 : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
        args.push_back(arg);
    }
    // The pointers and their texts are one block, so a single LocalFree releases them all.
    LocalFree(wide);
#else
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
#endif
    return args;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args = arguments(argc, argv);
    std::string folder = exeFolder(args[0].c_str());
    auto ini = readIni(folder + "/aro.ini");
    // Only this flag alone selects the dump; with any further argument the program plays and takes
    // the first one as the disc.
    if (args.size() == 2 && args[1] == "--dump-settings-json") {
        flood(std::atoll(
            control(ini, "fake_settings_flood", "FAKE_GAME_SETTINGS_FLOOD", "0").c_str()));
        dumpSettings();
        return std::atoi(
            control(ini, "fake_settings_exit", "FAKE_GAME_SETTINGS_EXIT", "0").c_str());
    }
    // Base 0 also reads hexadecimal and octal: "0x10" is 16 and "010" is 8. A code such as
    // 0xC0000005 passes through unsigned and becomes the int -1073741819.
    int exitCode = int(
        std::strtoul(control(ini, "fake_exit_code", "FAKE_GAME_EXIT", "0").c_str(), nullptr, 0));
    // Only the exact text "1" turns this on; "true" does not.
    bool ignore = control(ini, "fake_ignore_close", "FAKE_GAME_IGNORE_CLOSE", "0") == "1";
    double seconds =
        std::atof(control(ini, "fake_run_seconds", "FAKE_GAME_RUN_SECONDS", "0").c_str());
#ifdef _WIN32
    ignoreClose = ignore;
    HWND window = openWindow();
#else
    // Installed before "ready" is printed, so a caller that waits for that line can't hit the
    // default action of SIGTERM.
    std::signal(SIGTERM, ignore ? SIG_IGN : onTerm);
#endif
    const char* slot = std::getenv("ARO_LOAD_SLOT");
    std::printf("fake game: disc=%s\n", args.size() > 1 ? args[1].c_str() : "");
    std::printf("fake game: slot=%s\n", slot ? slot : "");
    // The count check comes first because operator[] would insert a missing key.
    std::printf("fake game: iso setting=%s\n", ini.count("iso") ? ini["iso"].c_str() : "");
    for (const char* name : {"ONDREL_HERO", "ONDREL_SAVE_SYNC", "ONDREL_DW_MISSION_BORDER"}) {
        const char* value = std::getenv(name);
        if (value) std::printf("fake game: %s=%s\n", name, value);
    }
    std::puts("fake game: ready");
    // Output to a pipe is held in a buffer, so without this flush a waiting parent would not see
    // "ready" until the program ends.
    std::fflush(stdout);
#ifdef _WIN32
    runUntilClosed(window, seconds);
#else
    runUntilClosed(seconds);
#endif
    // Reached after a close, SIGTERM or the time limit, but not when the process is killed.
    std::printf("fake game: ending with code %d\n", exitCode);
    return exitCode;
}
