// The launcher's one top-level window with its own frame: creation, the message loop and the
// wait, the cross-thread wake-up, the hit regions the title bar hands over each frame, the
// window state commands and the frame callback that draws during the system's modal loops.
// Win32 in platform/win32/window.cpp; an off-screen stand-in in platform/posix/window.cpp.
// The clock (platform::now, platform::sleepSeconds) is in platform/system.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A rectangle in client pixels: x, y, width, height (the same fields as ui::Rect).
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

// What the title bar hands over each frame; hit testing uses only the last set given.
struct HitRegions {
    Rect caption;             // the draggable title bar
    Rect maxButton;           // the page's maximise button, reported as the system's one
    std::vector<Rect> noDrag; // controls inside the caption that take clicks
};

// Logical pixels (the launcher passes 1100, 700, 920, 600). Creates the window hidden and
// fills the display facts of platform::input (width, height, scale, refreshHz, theme).
// False with "RegisterClassExW failed" or "CreateWindowExW failed".
bool createWindow(const std::string& title, int32_t width, int32_t height, int32_t minWidth,
                  int32_t minHeight, std::string& error);
void showWindow();
// Revokes the drop target, destroys the window and releases what creation set up.
void destroyWindow();
// The native window handle (HWND on Windows), null without a window. Always null in the POSIX
// stand-in, whose window is off-screen (the renderer then draws to its own target).
void* windowHandle();

// Dispatches every queued message; a quit message sets input.closeRequested. Then samples
// Ctrl, Shift and Alt into input.
void pumpMessages();
// Sleeps until input or a message arrives or the time-out passes; negative waits without
// limit (see waitTimeoutMs in platform/window_rules.h).
void waitForEvents(double seconds);
// Any thread: ends the UI thread's wait. Nothing without a window.
void wake();

// Drawn while the system runs its own loop (sizing, moving, a native dialog); never re-entered.
using FrameCallback = void (*)();
void setFrameCallback(FrameCallback callback);

void setHitRegions(const HitRegions& regions);
// Dark or light caption and border; applied only when it changes; nothing without a window.
void setDarkTitleBar(bool dark);
void minimizeWindow();
// Restores a maximised window, maximises any other.
void toggleMaximize();
// Restores a minimised window, then makes it the foreground window.
void bringToFront();

// Back end hook of platform::setCursor: shows the cursor kind now (0 arrow, 1 hand, 2 I-beam).
void showCursorNow(int32_t kind);

} // namespace platform
