// The real Win32 window under Wine + Xvfb: creation, input through window messages and through
// the system's queue, hit testing of the custom frame, caption drags, the minimum size, the
// wait and its wake-up, frames in modal loops, 2x scale and theme changes (in the second
// prefix), the file drop target, a native dialog's frames and the error box.
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/win32/window_internal.h"
#include "platform/window.h"
#include "platform/window_rules.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

platform::InputState& in = platform::input;

class Win32Window : public ::testing::Test {
  protected:
    void SetUp() override {
        in = platform::InputState{};
        std::string error;
        ASSERT_TRUE(platform::createWindow("Window test", 1100, 700, 920, 600, error)) << error;
        platform::pumpMessages();
        platform::beginInputFrame();
    }
    void TearDown() override {
        platform::setFrameCallback(nullptr);
        platform::destroyWindow();
        in = platform::InputState{};
    }
    static HWND hwnd() { return HWND(platform::windowHandle()); }
    static LRESULT send(UINT message, WPARAM w, LPARAM l) {
        return SendMessageW(hwnd(), message, w, l);
    }
    static LPARAM at(int x, int y) { return MAKELPARAM(x, y); }
    static LPARAM screenAt(int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd(), &p);
        return MAKELPARAM(p.x, p.y);
    }
    // Frames until no event waits (at most 8); the last frame's events stay to be read.
    static void settle() {
        for (int i = 0; i < 8 && !in.waiting.empty(); ++i) platform::beginInputFrame();
    }
    // A left click at (x, y) through its messages, then frames: the press comes in a frame of
    // its own (after its move), the release in the next. Returns the press's click count.
    static int clickAt(int x, int y) {
        send(WM_LBUTTONDOWN, MK_LBUTTON, at(x, y));
        send(WM_LBUTTONUP, 0, at(x, y));
        int count = 0;
        for (int i = 0; i < 4 && !in.pressed[0]; ++i) platform::beginInputFrame();
        EXPECT_TRUE(in.pressed[0] && in.down[0] && !in.released[0]);
        count = in.clickCount;
        platform::beginInputFrame();
        EXPECT_TRUE(in.released[0] && !in.down[0] && !in.pressed[0]);
        EXPECT_EQ(GetCapture(), nullptr) << "released with the last button";
        platform::beginInputFrame();
        return count;
    }
    static double waited(double timeout) {
        const auto start = std::chrono::steady_clock::now();
        platform::waitForEvents(timeout);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

TEST_F(Win32Window, CreatesAHiddenWindowWithItsOwnFrame) {
    ASSERT_NE(hwnd(), nullptr);
    wchar_t name[64] = {};
    GetClassNameW(hwnd(), name, 64);
    EXPECT_STREQ(name, L"KavroOndrelLauncherWindow");
    wchar_t title[64] = {};
    GetWindowTextW(hwnd(), title, 64);
    EXPECT_STREQ(title, L"Window test");
    EXPECT_FALSE(IsWindowVisible(hwnd()));
    EXPECT_EQ(in.scale, 1);
    EXPECT_EQ(in.width, 1100);
    EXPECT_EQ(in.height, 700);
    RECT outer{};
    GetWindowRect(hwnd(), &outer);
    EXPECT_EQ(outer.right - outer.left, 1100); // the client area is the whole window
    EXPECT_EQ(outer.bottom - outer.top, 700);
    EXPECT_FALSE(in.darkMode); // a fresh prefix has no theme value: light
    EXPECT_EQ(in.captionDark, 0);
    EXPECT_FLOAT_EQ(in.doubleClickTime, float(GetDoubleClickTime()) / 1000.0f);
    EXPECT_GT(in.refreshHz, 1);
}

TEST_F(Win32Window, InputArrivesThroughMessages) {
    //- Double click: the second press close by, the third starts anew; each press and release
    //  before one frame still reaches frames of their own.
    EXPECT_EQ(clickAt(100, 100), 1);
    EXPECT_EQ(clickAt(103, 100), 2);
    EXPECT_EQ(clickAt(103, 100), 1);
    EXPECT_EQ(in.mouseX, 103);

    //- Text: a surrogate pair is one code point; Backspace is a key, not text.
    send(WM_CHAR, 0xD83D, 1);
    send(WM_CHAR, 0xDE00, 1);
    send(WM_KEYDOWN, VK_BACK, 1);
    send(WM_CHAR, 8, 1);
    EXPECT_EQ(in.text, U"\U0001F600");
    EXPECT_TRUE(in.keyPressed[VK_BACK] && in.keyDown[VK_BACK]);
    send(WM_KEYUP, VK_BACK, 1);
    EXPECT_FALSE(in.keyDown[VK_BACK]);

    //- Wheel in notches.
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-240)), 0);
    EXPECT_FLOAT_EQ(in.wheel, -2);
    platform::beginInputFrame();

    //- Focus loss clears what is held without reporting releases.
    send(WM_KEYDOWN, 'A', 1);
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(10, 10));
    platform::beginInputFrame();
    send(WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(in.keyDown['A'] || in.down[0] || in.released[0]);

    //- Alt alone never enters menu mode (the calls return); the window stays on a close.
    EXPECT_EQ(send(WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
    send(WM_SYSKEYDOWN, VK_MENU, 0x20000001);
    send(WM_SYSKEYUP, VK_MENU, LPARAM(0xE0000001));
    EXPECT_FALSE(in.keyDown[VK_MENU]);
    EXPECT_EQ(send(WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(in.closeRequested);
    EXPECT_TRUE(IsWindow(hwnd()));
    platform::pumpMessages(); // nothing left that blocks
}

TEST_F(Win32Window, HitTestsTheFrameAndTheTitleBarRegions) {
    platform::HitRegions regions;
    regions.caption = {0, 0, 1100, 40};
    regions.maxButton = {1000, 0, 46, 40};
    regions.noDrag = {{900, 0, 50, 40}};
    platform::setHitRegions(regions);
    const int border =
        GetSystemMetricsForDpi(SM_CXFRAME, 96) + GetSystemMetricsForDpi(SM_CXPADDEDBORDER, 96);
    const int top = platform::topBorderBand(border);
    struct Case {
        int x, y;
        LRESULT code;
    };
    std::vector<Case> cases = {
        {500, 20, HTCAPTION}, {1010, 20, HTMAXBUTTON}, {920, 20, HTCLIENT},
        {500, 300, HTCLIENT}, {500, top, HTCAPTION},   {1099, 699, HTBOTTOMRIGHT},
    };
    if (border > 0) {
        cases.push_back({0, 300, HTLEFT});
        cases.push_back({500, top - 1, HTTOP});
        cases.push_back({0, 0, HTTOPLEFT});
    }
    for (const Case& c : cases)
        EXPECT_EQ(send(WM_NCHITTEST, 0, screenAt(c.x, c.y)), c.code) << c.x << "," << c.y;

    //- A press on the maximise region is an ordinary left press and release there (the press
    //  a frame after its move, the release a frame after the press) ...
    EXPECT_EQ(send(WM_NCLBUTTONDOWN, HTMAXBUTTON, screenAt(1010, 20)), 0);
    EXPECT_EQ(in.mouseX, 1010);
    platform::beginInputFrame();
    EXPECT_TRUE(in.pressed[0] && in.down[0]);
    send(WM_NCLBUTTONUP, HTMAXBUTTON, screenAt(1010, 20));
    EXPECT_TRUE(in.down[0]) << "the release waits for the next frame";
    platform::beginInputFrame();
    EXPECT_TRUE(in.released[0] && !in.down[0]);
    platform::beginInputFrame();
    //- ... and leaving it with the button held abandons the press.
    send(WM_NCLBUTTONDOWN, HTMAXBUTTON, screenAt(1010, 20));
    send(WM_NCMOUSELEAVE, 0, 0);
    EXPECT_TRUE(in.pressed[0]);
    platform::beginInputFrame();
    EXPECT_FALSE(in.down[0] || in.released[0]);
    EXPECT_FALSE(in.inside);
    //- So does a release over the caption: the left button does not stay held.
    send(WM_NCLBUTTONDOWN, HTMAXBUTTON, screenAt(1010, 20));
    send(WM_NCLBUTTONUP, HTCAPTION, screenAt(500, 20));
    settle();
    EXPECT_FALSE(in.down[0] || in.released[0]);
    EXPECT_TRUE(in.waiting.empty());
}

TEST_F(Win32Window, WindowCommandsThemeAndCursor) {
    platform::setHitRegions({});
    platform::setDarkTitleBar(true);
    EXPECT_EQ(in.captionDark, 1);
    platform::setDarkTitleBar(false);
    EXPECT_EQ(in.captionDark, 0);

    // The cursor kind last set answers the cursor query over the client area.
    platform::setCursor(1);
    EXPECT_EQ(send(WM_SETCURSOR, WPARAM(hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    platform::setCursor(0);

    platform::showWindow();
    EXPECT_TRUE(IsWindowVisible(hwnd()));

    //- Maximised: no sizing codes at the edges, and the client area is inset by the frame.
    platform::toggleMaximize();
    platform::pumpMessages();
    ASSERT_TRUE(IsZoomed(hwnd()));
    EXPECT_TRUE(in.maximised);
    RECT outer{}, client{};
    GetWindowRect(hwnd(), &outer);
    GetClientRect(hwnd(), &client);
    const int border =
        GetSystemMetricsForDpi(SM_CXFRAME, 96) + GetSystemMetricsForDpi(SM_CXPADDEDBORDER, 96);
    EXPECT_EQ(client.right, outer.right - outer.left - 2 * border);
    EXPECT_EQ(in.width, client.right);
    EXPECT_EQ(send(WM_NCHITTEST, 0, screenAt(0, 0)), HTCLIENT);
    EXPECT_EQ(send(WM_NCHITTEST, 0, screenAt(in.width - 1, in.height - 1)), HTCLIENT);
    platform::toggleMaximize();
    platform::pumpMessages();
    EXPECT_FALSE(IsZoomed(hwnd()));
    EXPECT_FALSE(in.maximised);

    platform::minimizeWindow();
    platform::pumpMessages();
    EXPECT_TRUE(IsIconic(hwnd()));
    EXPECT_TRUE(in.minimised);
    platform::bringToFront();
    platform::pumpMessages();
    EXPECT_FALSE(IsIconic(hwnd()));
    EXPECT_FALSE(in.minimised);

    // A quit message is a close request, not the end of the loop.
    PostQuitMessage(0);
    platform::pumpMessages();
    EXPECT_TRUE(in.closeRequested);
}

// Waits for and handles the window's messages for that many seconds.
void pumpFor(double seconds) {
    const double until = platform::now() + seconds;
    while (platform::now() < until) {
        platform::waitForEvents(until - platform::now());
        platform::pumpMessages();
    }
}

int callbackFrames = 0;
void countFrame() {
    ++callbackFrames;
    // A frame that causes a paint does not start another frame.
    SendMessageW(HWND(platform::windowHandle()), WM_PAINT, 0, 0);
}

TEST_F(Win32Window, DrawsThroughTheFrameCallbackInModalLoops) {
    callbackFrames = 0;
    platform::setFrameCallback(countFrame);
    send(WM_PAINT, 0, 0);
    send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1100, 700));
    EXPECT_EQ(callbackFrames, 0); // outside a modal loop the run loop draws

    //- Live resize: every size change, and the timer at the refresh interval.
    send(WM_ENTERSIZEMOVE, 0, 0);
    send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1100, 700));
    EXPECT_EQ(callbackFrames, 1);
    send(WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(callbackFrames, 1);
    send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1100, 700));
    EXPECT_EQ(callbackFrames, 2);
    pumpFor(0.3);
    EXPECT_GE(callbackFrames, 5);
    send(WM_EXITSIZEMOVE, 0, 0);
    const int afterLoop = callbackFrames;
    send(WM_PAINT, 0, 0);
    platform::sleepSeconds(0.05);
    platform::pumpMessages();
    EXPECT_EQ(callbackFrames, afterLoop);

    //- A native dialog: the wake-up message draws a frame too (a task's progress).
    platform::beginModalDialog();
    platform::wake();
    platform::pumpMessages();
    EXPECT_GE(callbackFrames, afterLoop + 1);
    platform::endModalDialog();
}

TEST_F(Win32Window, TakesTheNewScaleWhenTheDpiChanges) {
    RECT suggested{100, 50, 100 + 2200, 50 + 1400};
    send(WM_DPICHANGED, MAKEWPARAM(192, 192), LPARAM(&suggested));
    EXPECT_EQ(in.scale, 2);
    RECT outer{};
    GetWindowRect(hwnd(), &outer);
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 50);
}

// Input through the system's queue (SendInput), as the hardware gives it: the hit test, the
// client press, the wheel and Unicode typing with a surrogate pair.
TEST_F(Win32Window, InputThroughTheSystemQueue) {
    platform::showWindow();
    platform::pumpMessages();
    POINT p{300, 200};
    ClientToScreen(hwnd(), &p);
    SetCursorPos(p.x, p.y);
    pumpFor(0.1);
    platform::beginInputFrame();
    INPUT mouse[3] = {};
    for (INPUT& i : mouse) i.type = INPUT_MOUSE;
    mouse[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    mouse[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    mouse[2].mi.dwFlags = MOUSEEVENTF_WHEEL;
    mouse[2].mi.mouseData = DWORD(-WHEEL_DELTA);
    ASSERT_EQ(SendInput(3, mouse, sizeof(INPUT)), 3u);
    pumpFor(0.2);
    // One frame for the press, the next for the release and the wheel behind it.
    EXPECT_TRUE(in.pressed[0] && !in.released[0]);
    EXPECT_EQ(in.clickCount, 1);
    EXPECT_EQ(in.mouseX, 300);
    EXPECT_EQ(in.mouseY, 200);
    platform::beginInputFrame();
    EXPECT_TRUE(in.released[0] && !in.down[0]);
    EXPECT_FLOAT_EQ(in.wheel, -1);

    platform::beginInputFrame();
    const wchar_t units[] = {L'a', 0xD83D, 0xDE00};
    INPUT keys[6] = {};
    for (int k = 0; k < 3; ++k) {
        keys[2 * k].type = keys[2 * k + 1].type = INPUT_KEYBOARD;
        keys[2 * k].ki.wScan = keys[2 * k + 1].ki.wScan = WORD(units[k]);
        keys[2 * k].ki.dwFlags = KEYEVENTF_UNICODE;
        keys[2 * k + 1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    }
    ASSERT_EQ(SendInput(6, keys, sizeof(INPUT)), 6u);
    pumpFor(0.2);
    EXPECT_EQ(in.text, U"a\U0001F600");

    //- Modifiers: those held at the frame's last key press, else those held after the pump.
    INPUT shift{};
    shift.type = INPUT_KEYBOARD;
    shift.ki.wVk = VK_SHIFT;
    ASSERT_EQ(SendInput(1, &shift, sizeof(INPUT)), 1u);
    pumpFor(0.1);
    EXPECT_TRUE(in.shift && in.keyDown[VK_SHIFT]);
    EXPECT_FALSE(in.ctrl || in.alt);
    platform::beginInputFrame();
    shift.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &shift, sizeof(INPUT));
    pumpFor(0.1);
    EXPECT_FALSE(in.shift || in.keyDown[VK_SHIFT]);
    // Ctrl+Shift+F12 down and up again before a frame: the frame still sees the combination.
    platform::beginInputFrame();
    INPUT combination[6] = {};
    const WORD codes[3] = {VK_CONTROL, VK_SHIFT, VK_F12};
    for (int k = 0; k < 3; ++k) {
        combination[k].type = combination[5 - k].type = INPUT_KEYBOARD;
        combination[k].ki.wVk = combination[5 - k].ki.wVk = codes[k];
        combination[5 - k].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    ASSERT_EQ(SendInput(6, combination, sizeof(INPUT)), 6u);
    pumpFor(0.2);
    EXPECT_TRUE(in.keyPressed[VK_F12] && in.ctrl && in.shift);
    EXPECT_FALSE(in.keyDown[VK_F12] || in.keyDown[VK_CONTROL] || in.keyDown[VK_SHIFT]);
    platform::beginInputFrame();
    pumpFor(0.1);
    EXPECT_FALSE(in.ctrl || in.shift);

    //- A click on the page's maximise button is the page's: a press and a release there, and
    //  the system neither maximises nor draws a button of its own.
    platform::HitRegions regions;
    regions.caption = {0, 0, 1100, 40};
    regions.maxButton = {1000, 0, 46, 40};
    platform::setHitRegions(regions);
    POINT button{1010, 20};
    ClientToScreen(hwnd(), &button);
    SetCursorPos(button.x, button.y);
    pumpFor(0.1);
    platform::beginInputFrame();
    ASSERT_EQ(SendInput(2, mouse, sizeof(INPUT)), 2u);
    pumpFor(0.2);
    EXPECT_TRUE(in.pressed[0]);
    platform::beginInputFrame();
    EXPECT_TRUE(in.released[0] && !in.down[0]);
    EXPECT_EQ(in.mouseX, 1010);
    EXPECT_TRUE(in.inside);
    EXPECT_FALSE(IsZoomed(hwnd()));
}

// Dragging the caption moves the window in the system's move loop, which draws through the
// frame callback meanwhile.
TEST_F(Win32Window, CaptionDragMovesTheWindowAndKeepsDrawing) {
    callbackFrames = 0;
    platform::setFrameCallback(countFrame);
    platform::HitRegions regions;
    regions.caption = {0, 0, 1100, 40};
    platform::setHitRegions(regions);
    platform::showWindow();
    RECT before{};
    GetWindowRect(hwnd(), &before);
    POINT p{500, 20};
    ClientToScreen(hwnd(), &p);
    SetCursorPos(p.x, p.y);
    pumpFor(0.1);
    // The moves and the release come from another thread while the UI thread is in the loop.
    std::thread mover([p] {
        auto send = [](DWORD flags, LONG dx, LONG dy) {
            INPUT i{};
            i.type = INPUT_MOUSE;
            i.mi.dx = dx;
            i.mi.dy = dy;
            i.mi.dwFlags = flags;
            SendInput(1, &i, sizeof(i));
        };
        send(MOUSEEVENTF_LEFTDOWN, 0, 0);
        for (int step = 1; step <= 10; ++step) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            SetCursorPos(p.x + 6 * step, p.y + 4 * step);
            send(MOUSEEVENTF_MOVE, 0, 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        send(MOUSEEVENTF_LEFTUP, 0, 0);
    });
    pumpFor(0.8);
    mover.join();
    pumpFor(0.1);
    RECT after{};
    GetWindowRect(hwnd(), &after);
    EXPECT_EQ(after.left - before.left, 60);
    EXPECT_EQ(after.top - before.top, 40);
    EXPECT_GT(callbackFrames, 0);
    EXPECT_FALSE(in.pressed[0]); // the press went to the system's move, not to the page
}

TEST_F(Win32Window, MinimumTrackingSize) {
    MINMAXINFO info{};
    send(WM_GETMINMAXINFO, 0, LPARAM(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 920);
    EXPECT_EQ(info.ptMinTrackSize.y, 600);
}

TEST_F(Win32Window, WaitsForItsTimeOutAndWakesFromAnotherThread) {
    platform::pumpMessages();
    EXPECT_GE(waited(0.05), 0.045);

    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        platform::wake();
    });
    const double seconds = waited(30);
    waker.join();
    EXPECT_LT(seconds, 10.0);
    in.needsRedraw = false;
    platform::pumpMessages();
    EXPECT_TRUE(in.needsRedraw);

    // A message already seen by PeekMessage still ends the wait.
    platform::wake();
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_LT(waited(30), 10.0);
    platform::pumpMessages();
}

// Tests that change the prefix or need its 192 DPI: only in the second prefix of
// scripts/test-win, where no other test runs.
class Win32WindowOwnPrefix : public Win32Window {
  protected:
    void SetUp() override {
        const char* own = std::getenv("KOL_HIDPI_PREFIX");
        if (!own || std::strcmp(own, "1") != 0) GTEST_SKIP() << "runs in the 192 DPI prefix";
        Win32Window::SetUp();
    }
};

TEST_F(Win32WindowOwnPrefix, ScalesTwiceAtLogPixels192) {
    // A minimum that fits the test screen at 2x: the system keeps a window at least that big.
    platform::destroyWindow();
    std::string error;
    ASSERT_TRUE(platform::createWindow("Window test", 1100, 700, 500, 400, error)) << error;
    EXPECT_EQ(GetDpiForWindow(hwnd()), 192u);
    EXPECT_EQ(in.scale, 2);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(in.width, std::min<int>(work.right - work.left, 2200)); // capped by the work area
    EXPECT_EQ(in.height, std::min<int>(work.bottom - work.top, 1400));
    MINMAXINFO info{};
    send(WM_GETMINMAXINFO, 0, LPARAM(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 1000);
    EXPECT_EQ(info.ptMinTrackSize.y, 800);
    // The title bar's regions are in scaled client pixels.
    platform::HitRegions regions;
    regions.maxButton = {float(in.width) - 200, 0, 92, 80};
    platform::setHitRegions(regions);
    EXPECT_EQ(send(WM_NCHITTEST, 0, screenAt(in.width - 150, 40)), HTMAXBUTTON);
}

TEST_F(Win32WindowOwnPrefix, FollowsTheAppsThemeWhenSettingsChange) {
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    EXPECT_FALSE(in.darkMode); // no value: light
    const DWORD dark = 0;
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &dark,
                              sizeof(dark)),
              ERROR_SUCCESS);
    in.needsRedraw = false;
    send(WM_SETTINGCHANGE, 0, LPARAM(L"ImmersiveColorSet"));
    EXPECT_TRUE(in.darkMode);
    EXPECT_TRUE(in.needsRedraw);
    EXPECT_EQ(in.captionDark, 0); // the title bar follows only when the pages ask
    RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
    send(WM_SETTINGCHANGE, 0, 0);
    EXPECT_FALSE(in.darkMode);
}

// A data object that serves either a file list (DROPFILES) or only text.
class DataObject final : public IDataObject {
  public:
    explicit DataObject(std::vector<std::wstring> files, bool hasFiles = true)
        : files(std::move(files)), hasFiles(hasFiles) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; } // on the stack
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return hasFiles && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL)
                   ? S_OK
                   : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        size_t chars = 1;
        for (const std::wstring& f : files) chars += f.size() + 1;
        const size_t bytes = sizeof(DROPFILES) + chars * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GHND, bytes);
        auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
        header->pFiles = sizeof(DROPFILES);
        header->fWide = TRUE;
        auto* text =
            reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
        for (const std::wstring& f : files) {
            std::memcpy(text, f.c_str(), (f.size() + 1) * sizeof(wchar_t));
            text += f.size() + 1;
        }
        *text = 0;
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

  private:
    std::vector<std::wstring> files;
    bool hasFiles;
    ULONG references = 1;
};

TEST_F(Win32Window, DropTargetTakesFileListsOnly) {
    IDropTarget* target = platform::windowDropTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(RegisterDragDrop(hwnd(), target), DRAGDROP_E_ALREADYREGISTERED); // registered

    POINT screen{200, 150};
    ClientToScreen(hwnd(), &screen);
    const POINTL point{screen.x, screen.y};

    //- Text only: no drop, and dragOver stays false.
    DataObject text({}, false);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragEnter(&text, MK_LBUTTON, point, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_FALSE(in.dragOver);
    effect = DROPEFFECT_COPY;
    target->DragOver(MK_LBUTTON, point, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    target->DragLeave();

    //- Three files and a folder, in the list's order, for one frame.
    DataObject files(
        {L"C:\\discs\\a.iso", L"C:\\discs\\b \u00e9.bin", L"C:\\discs\\c.img", L"C:\\discs"});
    effect = DROPEFFECT_MOVE;
    target->DragEnter(&files, MK_LBUTTON, point, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_TRUE(in.dragOver);
    EXPECT_EQ(in.dragX, 200);
    EXPECT_EQ(in.dragY, 150);
    in.needsRedraw = false;
    target->DragLeave();
    EXPECT_FALSE(in.dragOver);
    EXPECT_TRUE(in.needsRedraw);
    target->DragEnter(&files, MK_LBUTTON, point, &effect);
    EXPECT_EQ(target->Drop(&files, 0, point, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_FALSE(in.dragOver);
    ASSERT_EQ(in.dropped.size(), 4u);
    EXPECT_EQ(in.dropped[0].wstring(), L"C:\\discs\\a.iso");
    EXPECT_EQ(in.dropped[1].wstring(), L"C:\\discs\\b \u00e9.bin");
    EXPECT_EQ(in.dropped[3].wstring(), L"C:\\discs");
    platform::beginInputFrame();
    EXPECT_TRUE(in.dropped.empty());
}

std::atomic<int> dialogFrames{0};
void countDialogFrame() {
    ++dialogFrames;
}

BOOL CALLBACK findOwnedWindow(HWND candidate, LPARAM found) {
    auto* result = reinterpret_cast<HWND*>(found);
    if (GetWindow(candidate, GW_OWNER) == result[0] && IsWindowVisible(candidate)) {
        result[1] = candidate;
        return FALSE;
    }
    return TRUE;
}

// On another thread, every 50 ms for up to ten seconds: once owner has a visible owned window
// (the dialog) and answer says it dealt with it, sets done and stops.
std::thread answerOwnedDialog(HWND owner, std::atomic<bool>& done,
                              std::function<bool(HWND dialog)> answer) {
    return std::thread([owner, &done, answer = std::move(answer)] {
        for (int i = 0; i < 200 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            HWND found[2] = {owner, nullptr};
            EnumWindows(findOwnedWindow, LPARAM(found));
            if (found[1] && answer(found[1])) done = true;
        }
    });
}

TEST_F(Win32Window, WindowDrawsWhileADialogIsOpenAndNothingStaysHeld) {
    dialogFrames = 0;
    platform::setFrameCallback(countDialogFrame);
    send(WM_KEYDOWN, VK_CONTROL, 1);
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
    const HWND owner = hwnd();
    std::atomic<bool> cancelled{false};
    // Cancels the dialog once it shows and has drawn a few frames behind it.
    std::thread closer = answerOwnedDialog(owner, cancelled, [](HWND dialog) {
        if (dialogFrames < 3) return false;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    std::filesystem::path path = "C:\\unchanged";
    const bool chosen = platform::pickFolder(path, "Pick a folder", "C:\\windows");
    closer.join();
    ASSERT_TRUE(cancelled) << "the dialog never showed";
    EXPECT_FALSE(chosen);
    EXPECT_EQ(path, "C:\\unchanged");
    EXPECT_GE(dialogFrames, 3);
    EXPECT_FALSE(in.down[0] || in.keyDown[VK_CONTROL]);
}

BOOL CALLBACK findEdit(HWND child, LPARAM found) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (_wcsicmp(name, L"Edit") != 0 || !IsWindowVisible(child)) return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

// The dialog's file name box (null while it has none), its text read into name.
HWND fileNameBox(HWND dialog, std::wstring& name) {
    HWND edit = nullptr;
    EnumChildWindows(dialog, findEdit, LPARAM(&edit));
    if (!edit) return nullptr;
    wchar_t text[MAX_PATH] = {};
    GetWindowTextW(edit, text, MAX_PATH);
    name = text;
    return edit;
}

TEST_F(Win32Window, SaveDialogProposesTheNameAndAddsTheDefaultExtension) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::filesystem::path folder =
        std::filesystem::path(temp) / ("kol-save-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    const HWND owner = hwnd();
    std::atomic<bool> answered{false};
    std::wstring proposed;
    // Reads the proposed name, types one without an extension and presses OK.
    std::thread typist = answerOwnedDialog(owner, answered, [&proposed](HWND dialog) {
        const HWND edit = fileNameBox(dialog, proposed);
        if (!edit) return false;
        SendMessageW(edit, WM_SETTEXT, 0, LPARAM(L"typed"));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return true;
    });
    std::filesystem::path path;
    const std::vector<platform::FileFilter> filters = {{"Memory cards", "*.bin"}};
    const bool chosen =
        platform::pickSaveFile(path, "Save the card as", folder / "card.bin", filters, "bin");
    typist.join();
    ASSERT_TRUE(answered) << "the dialog never showed";
    EXPECT_EQ(proposed, L"card.bin");
    EXPECT_TRUE(chosen);
    EXPECT_EQ(path, folder / "typed.bin");
    std::filesystem::remove_all(folder);
}

TEST_F(Win32Window, SaveDialogInAMissingFolderStillProposesTheName) {
    const HWND owner = hwnd();
    std::atomic<bool> answered{false};
    std::wstring proposed;
    // Reads the proposed name and cancels.
    std::thread closer = answerOwnedDialog(owner, answered, [&proposed](HWND dialog) {
        if (!fileNameBox(dialog, proposed)) return false;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    std::filesystem::path path = "C:\\unchanged";
    const bool chosen =
        platform::pickSaveFile(path, "Save", "C:\\no such folder\\card.bin", {}, "");
    closer.join();
    ASSERT_TRUE(answered) << "the dialog never showed";
    EXPECT_EQ(proposed, L"card.bin");
    EXPECT_FALSE(chosen); // cancelled
    EXPECT_EQ(path, "C:\\unchanged");
}

TEST_F(Win32Window, ErrorBoxShowsTheMessageAsGivenAndBlocksUntilClosed) {
    std::atomic<bool> closed{false};
    std::wstring shown;
    std::thread closer([&] {
        for (int i = 0; i < 200 && !closed; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            HWND box = FindWindowW(nullptr, L"Kavro Ondrel Launcher");
            if (!box) continue;
            wchar_t text[256] = {};
            GetDlgItemTextW(box, 0xFFFF, text, 256); // the message box's text control
            shown = text;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            closed = true;
        }
    });
    platform::showErrorBox("The window could not be created.\nline two \xc3\xa9");
    closer.join();
    ASSERT_TRUE(closed) << "the error box never showed";
    EXPECT_EQ(shown, L"The window could not be created.\nline two \u00e9");
}

} // namespace
