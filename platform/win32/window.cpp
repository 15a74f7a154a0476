// The Win32 main window: creation (DPI awareness, class, DWM attributes, size), the window
// procedure that fills platform::input, message pumping and waiting, the cross-thread wake-up,
// the custom frame's hit testing, and the frame callback that draws during the system's modal
// loops (live resize and move, native dialogs).
//
// Index: State / Display facts / Window procedure / Creation and destruction / Loop and
// commands.
#include "platform/window.h"

#include "platform/input.h"
#include "platform/system.h"
#include "platform/win32/window_internal.h"
#include "platform/window_rules.h"

#include <dwmapi.h>
#include <ole2.h>
#include <timeapi.h>
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <atomic>

namespace platform {

namespace {

//~ State

constexpr wchar_t className[] = L"KavroOndrelLauncherWindow";
// WM_APP starts the range left to applications, so this number cannot collide with a system
// message.
constexpr UINT wakeMessage = WM_APP + 1;
// Sizing and native dialogs share this id: SetTimer with an id already running on the window
// replaces its interval instead of adding a second timer.
constexpr UINT_PTR frameTimer = 1;
constexpr UINT modalFrameMs = 100;
// DWM attributes newer than the toolchain's headers.
constexpr DWORD dwmUseImmersiveDarkMode = 20;
constexpr DWORD dwmWindowCornerPreference = 33;
constexpr DWORD dwmBorderColor = 34;
constexpr DWORD dwmCornerRound = 2;

// waitForEvents hands the portable time-out straight to the Win32 wait, so "without limit" has to
// be the same number on both sides.
static_assert(waitForever == INFINITE);

// State of the single window. Apart from the atomic hwnd the fields are plain, so they belong to
// the thread that created the window and pumps its messages.
struct WindowState {
    HCURSOR cursors[3] = {};
    std::atomic<HWND> hwnd{nullptr}; // read by wake() on any thread
    // Holds the one reference from createDropTarget, released in destroyWindow.
    IDropTarget* dropTarget = nullptr;
    FrameCallback frameCallback = nullptr;
    bool inFrameCallback = false;
    int32_t minWidth = 0, minHeight = 0; // logical pixels
    HitRegions hitRegions;
    bool sizeMoveActive = false;
    bool modalDialogActive = false;
    // True while a leave notification is pending for the client area or the frame. Windows cancels
    // the request once it has fired, so the leave messages clear the flag and the next move asks
    // again.
    bool mouseTracking = false, ncTracking = false;
    bool maxButtonPressed = false;
    // First half of a surrogate pair, kept between two WM_CHAR messages; 0 means none is waiting.
    uint16_t pendingHighSurrogate = 0;
    ClickMemory clicks;
    bool oleInitialised = false, timerPeriodSet = false, classRegistered = false;
    bool dpiAwarenessSet = false;
};
WindowState window;

// Draws one frame from inside the window procedure. The callback may itself cause messages that
// lead back here, for example WM_SIZE or WM_PAINT, and inFrameCallback turns those nested calls
// into nothing.
void runFrameCallback() {
    if (!window.frameCallback || window.inFrameCallback || input.minimised) return;
    window.inFrameCallback = true;
    window.frameCallback();
    window.inFrameCallback = false;
}

//~ Display facts

UINT windowDpi(HWND hwnd) {
    // Without a window the unscaled 96 DPI is assumed; a failed query returns 0 and is raised to
    // 96 too, so callers never scale by less than 1.
    const UINT dpi = hwnd ? GetDpiForWindow(hwnd) : 96;
    return dpi < 96 ? 96 : dpi;
}

// The resize border thickness: SM_CXFRAME + SM_CXPADDEDBORDER at the window's DPI.
int32_t resizeBorder(HWND hwnd, bool vertical) {
    const UINT dpi = windowDpi(hwnd);
    return GetSystemMetricsForDpi(vertical ? SM_CYFRAME : SM_CXFRAME, dpi) +
           GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi);
}

float readRefreshHz(HWND hwnd) {
    HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return 60;
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    if (!EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode)) return 60;
    // Drivers report 0 or 1 for "the hardware's default rate", which is no usable frequency, so
    // both become 60.
    return mode.dmDisplayFrequency > 1 ? float(mode.dmDisplayFrequency) : 60.0f;
}

// Animations count as on when the setting cannot be read; a missing theme value is light.
void readSystemSettings() {
    BOOL animations = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0)) animations = TRUE;
    input.reducedMotion = !animations;
    DWORD light = 1, size = sizeof(light);
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    input.darkMode = status == ERROR_SUCCESS && light == 0;
    // Milliseconds to seconds, the unit mouseButton compares with: 500 becomes 0.5.
    input.doubleClickTime = float(GetDoubleClickTime()) / 1000.0f;
}

void readClientSize(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    input.width = r.right - r.left;
    input.height = r.bottom - r.top;
    input.maximised = IsZoomed(hwnd) != FALSE;
}

// For messages that carry screen coordinates, as the non-client ones do. The signed GET_X_LPARAM
// matters because monitors left of or above the primary one have negative coordinates.
POINT screenToClient(HWND hwnd, LPARAM lParam) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(hwnd, &p);
    return p;
}

LRESULT hitCodeOf(HitCode code) {
    switch (code) {
    case HitCode::Client: return HTCLIENT;
    case HitCode::Caption: return HTCAPTION;
    case HitCode::MaxButton: return HTMAXBUTTON;
    case HitCode::Left: return HTLEFT;
    case HitCode::Right: return HTRIGHT;
    case HitCode::Top: return HTTOP;
    case HitCode::Bottom: return HTBOTTOM;
    case HitCode::TopLeft: return HTTOPLEFT;
    case HitCode::TopRight: return HTTOPRIGHT;
    case HitCode::BottomLeft: return HTBOTTOMLEFT;
    case HitCode::BottomRight: return HTBOTTOMRIGHT;
    }
    // Reached just for a value outside the enumeration. The switch has no default, so compilers
    // can warn when a new HitCode is not handled.
    return HTCLIENT;
}

void trackLeave(HWND hwnd, bool nonClient) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE | (nonClient ? TME_NONCLIENT : 0);
    track.hwndTrack = hwnd;
    // The flag is set on success alone, so after a failure the next move tries again.
    if (TrackMouseEvent(&track)) (nonClient ? window.ncTracking : window.mouseTracking) = true;
}

//~ Window procedure

// As of the message being handled (GetKeyState follows the messages taken, not the keyboard).
Modifiers heldModifiers() {
    return Modifiers{(GetKeyState(VK_CONTROL) & 0x8000) != 0, (GetKeyState(VK_SHIFT) & 0x8000) != 0,
                     (GetKeyState(VK_MENU) & 0x8000) != 0};
}

void clientButton(HWND hwnd, int button, bool isDown, LPARAM lParam) {
    // With the capture, moves and the release still arrive when the pointer is dragged out of the
    // window.
    if (isDown) SetCapture(hwnd);
    mouseButton(input, window.clicks, button, isDown, float(GET_X_LPARAM(lParam)),
                float(GET_Y_LPARAM(lParam)), now());
    // Asked after mouseButton, since buttonHeld also looks at events still waiting for a later
    // frame. With left and right down, releasing left keeps the capture until right is up as well.
    if (!isDown && !buttonHeld(input, 0) && !buttonHeld(input, 1) && !buttonHeld(input, 2))
        ReleaseCapture();
}

// Cases that return have dealt with the message; those that break also get the system's default
// handling. Messages arrive while CreateWindowExW is still running, before window.hwnd is stored,
// so most cases use the hwnd parameter.
LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    InputState& in = input;
    switch (message) {
    case WM_SIZE:
        readClientSize(hwnd);
        in.minimised = wParam == SIZE_MINIMIZED;
        in.needsRedraw = true;
        // The system's sizing loop keeps the program's own loop from running, so the new size is
        // drawn here. in.minimised is set first because runFrameCallback tests it.
        if (window.sizeMoveActive && wParam != SIZE_MINIMIZED) runFrameCallback();
        return 0;
    case WM_ACTIVATE:
        in.active = LOWORD(wParam) != WA_INACTIVE;
        in.needsRedraw = true;
        break;
    case WM_KILLFOCUS: releaseAllInput(); break; // nothing is reported as released
    case WM_PAINT:
        // Marks the window as painted; otherwise Windows would go on producing WM_PAINT. Outside
        // the modal loops the drawing is left to the main loop through needsRedraw.
        ValidateRect(hwnd, nullptr);
        in.needsRedraw = true;
        if (window.sizeMoveActive || window.modalDialogActive) runFrameCallback();
        return 0;
    case WM_CLOSE:
        // Returning 0 keeps the default handling from destroying the window; closing is just a
        // request that the program's loop acts on.
        in.closeRequested = true;
        in.needsRedraw = true;
        return 0;
    // Nonzero says the background is erased, so nothing is painted between two frames.
    case WM_ERASEBKGND: return 1;
    case WM_SETTINGCHANGE:
        readSystemSettings();
        in.needsRedraw = true;
        break;
    case WM_SETCURSOR:
        // Over the frame the default handling picks the resize arrows.
        if (LOWORD(lParam) == HTCLIENT) {
            const int32_t kind = currentCursor();
            SetCursor(window.cursors[kind >= 0 && kind < 3 ? kind : 0]);
            return TRUE;
        }
        break;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        const int32_t dpi = int32_t(windowDpi(window.hwnd.load()));
        // Logical to physical pixels: a minimum width of 920 at 144 DPI gives 920 * 144 / 96 =
        // 1380.
        info->ptMinTrackSize.x = minTrackSize(window.minWidth, dpi);
        info->ptMinTrackSize.y = minTrackSize(window.minHeight, dpi);
        return 0;
    }
    case WM_NCCALCSIZE:
        if (!wParam) break;
        if (IsZoomed(hwnd)) {
            // Maximised, the window hangs over the monitor's edges by the frame thickness.
            auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            const int32_t cx = resizeBorder(hwnd, false), cy = resizeBorder(hwnd, true);
            params->rgrc[0].left += cx;
            params->rgrc[0].right -= cx;
            params->rgrc[0].top += cy;
            params->rgrc[0].bottom -= cy;
        }
        // Leaving the proposed rectangle unchanged makes the whole window client area, which
        // removes the standard frame. WM_NCHITTEST then has to supply the resize borders and
        // caption.
        return 0;
    case WM_NCHITTEST: {
        const POINT p = screenToClient(hwnd, lParam);
        // The answer also decides which messages follow: over MaxButton, Caption and the borders
        // the mouse arrives as WM_NC messages instead of client ones, hence the cases below.
        return hitCodeOf(hitTest(float(p.x), float(p.y), in.width, in.height, IsZoomed(hwnd),
                                 resizeBorder(hwnd, false), window.hitRegions));
    }
    case WM_NCACTIVATE:
        in.active = wParam != FALSE;
        in.needsRedraw = true;
        return DefWindowProcW(hwnd, message, wParam, -1); // no repaint of a system frame
    case WM_NCMOUSEMOVE:
        if (wParam == HTMAXBUTTON) {
            const POINT p = screenToClient(hwnd, lParam);
            // The page draws the maximise button itself, so moves over it are passed on as
            // ordinary pointer moves to keep its hover state working.
            movePointer(in, float(p.x), float(p.y));
            if (!window.ncTracking) trackLeave(hwnd, true);
            return 0;
        }
        // From the maximise button to the caption the pointer stays in the frame and no leave
        // message comes, so the page is told here. While client tracking is pending, WM_MOUSELEAVE
        // does it instead.
        if (in.inside && !window.mouseTracking) pointerLeft(in);
        break;
    case WM_NCLBUTTONDOWN:
    // In the frame the second press of a pair comes as a double-click message whatever the class
    // styles. It is treated as a plain press, and mouseButton does the counting.
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTMAXBUTTON) {
            // Handled here: the system would draw its own classic button over the frame.
            window.maxButtonPressed = true;
            const POINT p = screenToClient(hwnd, lParam);
            mouseButton(in, window.clicks, 0, true, float(p.x), float(p.y), now());
            return 0;
        }
        break;
    case WM_NCLBUTTONUP:
        if (wParam == HTMAXBUTTON) {
            window.maxButtonPressed = false;
            const POINT p = screenToClient(hwnd, lParam);
            mouseButton(in, window.clicks, 0, false, float(p.x), float(p.y), now());
            return 0;
        }
        if (window.maxButtonPressed) { // released elsewhere in the frame: abandoned
            window.maxButtonPressed = false;
            // Clears the held state without setting released, so the page sees no completed click.
            abandonPress(in, 0);
        }
        break;
    case WM_NCMOUSELEAVE:
        window.ncTracking = false;
        if (window.maxButtonPressed) { // abandoned, not released
            window.maxButtonPressed = false;
            abandonPress(in, 0);
        }
        // If the client area is already being tracked, the pointer just crossed from the frame
        // into the page and has not left the window. WM_MOUSELEAVE makes the mirrored check.
        if (!window.mouseTracking) pointerLeft(in);
        break;
    case WM_MOUSEMOVE:
        if (!window.mouseTracking) trackLeave(hwnd, false);
        movePointer(in, float(GET_X_LPARAM(lParam)), float(GET_Y_LPARAM(lParam)));
        return 0;
    case WM_MOUSELEAVE:
        window.mouseTracking = false;
        if (!window.ncTracking) pointerLeft(in);
        return 0;
    case WM_LBUTTONDOWN: clientButton(hwnd, 0, true, lParam); return 0;
    case WM_RBUTTONDOWN: clientButton(hwnd, 1, true, lParam); return 0;
    case WM_MBUTTONDOWN: clientButton(hwnd, 2, true, lParam); return 0;
    case WM_LBUTTONUP: clientButton(hwnd, 0, false, lParam); return 0;
    case WM_RBUTTONUP: clientButton(hwnd, 1, false, lParam); return 0;
    case WM_MBUTTONUP: clientButton(hwnd, 2, false, lParam); return 0;
    // A wheel notch is 120 units, and the rules divide by that: a delta of -60 from a fine-grained
    // wheel adds -0.5.
    case WM_MOUSEWHEEL: wheelTurned(in, GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    case WM_KEYDOWN: keyEvent(in, uint32_t(wParam), true, heldModifiers()); return 0;
    case WM_SYSKEYDOWN: // Alt+F4 still works
        keyEvent(in, uint32_t(wParam), true, heldModifiers());
        break;
    case WM_KEYUP: keyEvent(in, uint32_t(wParam), false, heldModifiers()); return 0;
    case WM_SYSKEYUP: keyEvent(in, uint32_t(wParam), false, heldModifiers()); break;
    // One UTF-16 unit per message. For a character above 0xFFFF, 0xD83D is stored first, then
    // 0xDE00 completes it: 0x10000 + 0x3D * 1024 + 0x200 = 0x1F600.
    case WM_CHAR: typeUnit(in, window.pendingHighSurrogate, uint16_t(wParam)); return 0;
    case WM_SYSCOMMAND:
        // Alt or F10 alone would enter menu mode; Alt+Space (a character) opens the menu.
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0) return 0;
        break;
    case WM_TIMER:
        if (wParam != frameTimer) break;
        runFrameCallback();
        return 0;
    case WM_ENTERSIZEMOVE:
        // Moving sends no WM_SIZE, so the timer keeps frames coming. At 60 Hz the interval is 16
        // ms; 144 Hz gives 6, which SetTimer raises to its 10 ms minimum.
        SetTimer(hwnd, frameTimer, frameTimerMs(in.refreshHz), nullptr);
        window.sizeMoveActive = true;
        return 0;
    case WM_EXITSIZEMOVE:
        KillTimer(hwnd, frameTimer);
        window.sizeMoveActive = false;
        in.refreshHz = readRefreshHz(hwnd); // it may be on another monitor now
        return 0;
    case WM_DPICHANGED: {
        // 144 DPI gives 1.5. Set before SetWindowPos, which sends WM_SIZE at once and may draw a
        // frame that needs the new scale.
        in.scale = float(HIWORD(wParam)) / 96.0f;
        const RECT* r = reinterpret_cast<const RECT*>(lParam);
        // The rectangle Windows suggests keeps the window's apparent size and its place under the
        // pointer when it is dragged between monitors.
        SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        in.refreshHz = readRefreshHz(hwnd);
        in.needsRedraw = true;
        return 0;
    }
    // Posted by wake(). The message itself ends the wait; during a native dialog the program's
    // loop is not running, so the frame is drawn here.
    case wakeMessage:
        in.needsRedraw = true;
        if (window.modalDialogActive) runFrameCallback();
        return 0;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

//~ Creation and destruction

bool createWindow(const std::string& title, int32_t width, int32_t height, int32_t minWidth,
                  int32_t minHeight, std::string& error) {
    //- Clock, DPI awareness (per monitor v2, else the older system-wide one), OLE, 1 ms timer.
    now();
    // Awareness belongs to the process and has to be chosen before its first window. destroyWindow
    // leaves this flag set, so creating a window again does not repeat the call.
    if (!window.dpiAwarenessSet) {
        if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
            SetProcessDPIAware();
        window.dpiAwarenessSet = true;
    }
    // RegisterDragDrop needs OLE on this thread. "Already initialised" counts as success as well
    // and also has to be balanced by OleUninitialize.
    window.oleInitialised = SUCCEEDED(OleInitialize(nullptr));
    window.timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
    // Stored before CreateWindowExW, which already sends WM_GETMINMAXINFO.
    window.minWidth = minWidth;
    window.minHeight = minHeight;

    //- Class: no class styles (double clicks are counted here), no cursor, no background.
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = wc.hIcon;
    wc.lpszClassName = className;
    // A class left registered under this name is accepted. On failure destroyWindow undoes just
    // the steps that have succeeded so far.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error = "RegisterClassExW failed";
        destroyWindow();
        return false;
    }
    window.classRegistered = true;
    // The index is the cursor kind of showCursorNow. These are shared system cursors and must not
    // be destroyed.
    window.cursors[0] = LoadCursorW(nullptr, IDC_ARROW);
    window.cursors[1] = LoadCursorW(nullptr, IDC_HAND);
    window.cursors[2] = LoadCursorW(nullptr, IDC_IBEAM);

    const std::wstring wideTitle = toWide(title);
    // 800 x 600 is provisional: the DPI is known once the window exists, and the real size is set
    // below. Without WS_VISIBLE it stays hidden until showWindow.
    HWND hwnd = CreateWindowExW(WS_EX_APPWINDOW | WS_EX_NOREDIRECTIONBITMAP, className,
                                wideTitle.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 800, 600, nullptr, nullptr, instance, nullptr);
    if (!hwnd) {
        error = "CreateWindowExW failed";
        destroyWindow();
        return false;
    }
    // Has to come before setDarkTitleBar, which does nothing without a window.
    window.hwnd.store(hwnd);

    //- Display facts and theme.
    input.scale = float(windowDpi(hwnd)) / 96.0f;
    input.refreshHz = readRefreshHz(hwnd);
    readSystemSettings();
    const DWORD corner = dwmCornerRound;
    // The result is ignored: a Windows version that does not know the attribute refuses it and
    // keeps its own corners.
    DwmSetWindowAttribute(hwnd, dwmWindowCornerPreference, &corner, sizeof(corner));
    setDarkTitleBar(input.darkMode);
    // The order is left, right, top, bottom, so this extends the frame by one pixel at the top,
    // enough for DWM to keep the window's shadow although the standard frame is gone.
    const MARGINS margins{0, 0, 1, 0};
    DwmExtendFrameIntoClientArea(hwnd, &margins);

    //- Size in the work area, centred; the frame change applies the custom frame at once.
    HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor && GetMonitorInfoW(monitor, &info)) {
        const RECT& work = info.rcWork;
        const int32_t workW = work.right - work.left, workH = work.bottom - work.top;
        // Scaled, then limited to the work area: 1100 at scale 1.5 is 1650, and in a work area
        // 1920 wide the left margin becomes (1920 - 1650) / 2 = 135.
        const int32_t w = std::min(workW, int32_t(float(width) * input.scale));
        const int32_t h = std::min(workH, int32_t(float(height) * input.scale));
        SetWindowPos(hwnd, nullptr, work.left + (workW - w) / 2, work.top + (workH - h) / 2, w, h,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    readClientSize(hwnd);

    //- Files dropped on the window; it works without them when registration fails.
    window.dropTarget = createDropTarget();
    // A successful registration takes its own reference, which RevokeDragDrop gives back; the one
    // in window.dropTarget stays ours.
    RegisterDragDrop(hwnd, window.dropTarget);
    return true;
}

// Also cleans up after a creation that failed half-way. Each step is guarded by its handle or flag
// and resets it, so a second call does nothing more. The order matters: the window goes before its
// class, and OLE closes after the drop target is released.
void destroyWindow() {
    // Cleared first, so that wake() on another thread and the messages DestroyWindow sends find no
    // window.
    HWND hwnd = window.hwnd.exchange(nullptr);
    if (hwnd) {
        RevokeDragDrop(hwnd);
        DestroyWindow(hwnd);
    }
    if (window.dropTarget) window.dropTarget->Release();
    window.dropTarget = nullptr;
    if (window.classRegistered) UnregisterClassW(className, GetModuleHandleW(nullptr));
    window.classRegistered = false;
    if (window.timerPeriodSet) timeEndPeriod(1);
    window.timerPeriodSet = false;
    if (window.oleInitialised) OleUninitialize();
    window.oleInitialised = false;
    window.sizeMoveActive = window.modalDialogActive = false;
    window.mouseTracking = window.ncTracking = window.maxButtonPressed = false;
    window.pendingHighSurrogate = 0;
}

void showWindow() {
    HWND hwnd = window.hwnd.load();
    if (!hwnd) return;
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
}

void* windowHandle() {
    return window.hwnd.load();
}

//~ Loop and commands

void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit message is noted, not dispatched, and the loop goes on to empty the queue.
            input.closeRequested = true;
            continue;
        }
        // Turns key presses into WM_CHAR messages, which this same loop then picks up; without it
        // no text would be typed.
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // After the queue is empty, so a key handled above has priority: settleModifiers leaves the
    // modifiers alone when a key press has already set them, even if Ctrl was released in the same
    // batch.
    settleModifiers(input, heldModifiers());
}

void waitForEvents(double seconds) {
    // MWMO_INPUTAVAILABLE: input that an earlier PeekMessage already saw still ends the wait.
    MsgWaitForMultipleObjectsEx(0, nullptr, waitTimeoutMs(seconds), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
}

void wake() {
    HWND hwnd = window.hwnd.load();
    // Posting returns at once, where sending would block the caller until the UI thread answered.
    // needsRedraw is set by the window procedure, so the calling thread does not touch input.
    if (hwnd) PostMessageW(hwnd, wakeMessage, 0, 0);
}

void setFrameCallback(FrameCallback callback) {
    window.frameCallback = callback;
}

void setHitRegions(const HitRegions& regions) {
    window.hitRegions = regions;
}

void setDarkTitleBar(bool dark) {
    HWND hwnd = window.hwnd.load();
    if (!hwnd || input.captionDark == int32_t(dark)) return;
    input.captionDark = int32_t(dark);
    const BOOL on = dark ? TRUE : FALSE;
    DwmSetWindowAttribute(hwnd, dwmUseImmersiveDarkMode, &on, sizeof(on));
    // COLORREF is 0x00BBGGRR, blue first: 0xE0D0F2 means red F2, green D0, blue E0.
    const COLORREF border = dark ? 0x2C2828 : 0xE0D0F2;
    DwmSetWindowAttribute(hwnd, dwmBorderColor, &border, sizeof(border));
}

void minimizeWindow() {
    if (HWND hwnd = window.hwnd.load()) ShowWindow(hwnd, SW_MINIMIZE);
}

void toggleMaximize() {
    if (HWND hwnd = window.hwnd.load()) ShowWindow(hwnd, IsZoomed(hwnd) ? SW_RESTORE : SW_MAXIMIZE);
}

void bringToFront() {
    HWND hwnd = window.hwnd.load();
    if (!hwnd) return;
    // SetForegroundWindow alone would leave a minimised window minimised.
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    SetForegroundWindow(hwnd);
}

void showCursorNow(int32_t kind) {
    // WM_SETCURSOR comes with mouse movement, so this shows a new cursor while the pointer rests.
    // An unknown kind is ignored here, whereas WM_SETCURSOR falls back to the arrow.
    if (window.hwnd.load() && kind >= 0 && kind < 3) SetCursor(window.cursors[kind]);
}

void beginModalDialog() {
    // The dialog's own loop dispatches this window's messages too, so the timer reaches windowProc
    // while the caller is blocked. Pair each call with endModalDialog, which stops the timer.
    window.modalDialogActive = true;
    if (HWND hwnd = window.hwnd.load()) SetTimer(hwnd, frameTimer, modalFrameMs, nullptr);
}

void endModalDialog() {
    if (HWND hwnd = window.hwnd.load()) KillTimer(hwnd, frameTimer);
    window.modalDialogActive = false;
}

IDropTarget* windowDropTarget() {
    return window.hwnd.load() ? window.dropTarget : nullptr;
}

} // namespace platform
