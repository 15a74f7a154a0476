// The Direct3D 11 renderer under Wine: a frame of every instance kind drawn on the GPU (the
// default device, then forced WARP, then a window's swap chain) and by the portable CPU
// rasteriser must agree; plus resizing, buffer growth, atlas uploads, device recovery, and no
// thread of a device left running once the renderer is shut down.
// Both pictures of each comparison are kept as PNG files in the build's artifacts folder.
#include "base/png.h"
#include "platform/cpu_renderer.h"
#include "platform/glyph_atlas.h"
#include "platform/render_batch.h"
#include "platform/renderer.h"
#include "platform/win32/renderer_hooks.h"
#include "tests/support/test_frame.h"
#include "tests/support/test_paths.h"
#include "ui/draw.h"

#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::filesystem::path artifact(const std::string& name) {
    std::filesystem::path dir = testsupport::hostPath(KOL_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    return dir / name;
}

//- The test frame: every instance kind, palette role and icon (tests/support/test_frame).

uint32_t background = 0xFF000000;
constexpr int kW = testsupport::kTestFrameWidth, kH = testsupport::kTestFrameHeight;

void buildTestFrame() {
    background = testsupport::buildTestFrame(ui::glyphAtlas);
}

// The atlas alone: cleared to 1024 pixels with the test frame's icons, marked dirty.
void fillAtlas() {
    buildTestFrame();
    draw::beginFrame(1, 1);
    draw::endFrame();
}

struct Difference {
    int max = 0;
    double mean = 0;
};

// Per channel over red, green and blue (the read-back's alpha is always 255).
Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    double sum = 0;
    size_t n = std::min(a.size(), b.size()) / 4;
    for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            int v = std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c]));
            d.max = std::max(d.max, v);
            sum += v;
        }
    }
    d.mean = n ? sum / double(n * 3) : 0;
    return d;
}

// The list as it stands, as the renderer draws it at the given size.
platform::RenderBatch batchOfList(int32_t w = kW, int32_t h = kH) {
    platform::RenderBatch batch;
    platform::buildBatch(draw::list.main.data(), draw::list.main.size(), w, h, batch);
    return batch;
}

std::vector<uint8_t> cpuFrame(int w, int h, const std::vector<uint8_t>& atlas, int atlasSize) {
    platform::CpuTarget target;
    platform::cpuClear(target, w, h, background);
    platform::cpuDrawInstances(target, draw::list.main.data(), draw::list.main.size(), atlas.data(),
                               atlasSize);
    return target.rgba;
}

// Draws the test frame on the current renderer and the CPU, saves both, and returns how far
// they differ.
Difference drawAndCompare(const std::string& name) {
    const int w = testsupport::kTestFrameWidth, h = testsupport::kTestFrameHeight;
    buildTestFrame();
    std::vector<uint8_t> atlas = ui::glyphAtlas.pixels;
    platform::renderFrame(draw::list.main, ui::glyphAtlas, background, w, h);
    // One call per run of one pixel shader; the records the batch draws go up.
    const platform::RenderBatch batch = batchOfList();
    EXPECT_EQ(platform::rendererInfo.instances, int32_t(draw::list.main.size()));
    EXPECT_EQ(platform::rendererInfo.drawCalls, int32_t(batch.runs.size()));
    EXPECT_GT(platform::rendererInfo.drawCalls, 6); // every kind: a shader each at least
    EXPECT_EQ(platform::rendererInfo.bytesUploaded,
              1024u * 1024u + 96u * uint64_t(batch.instances.size()));

    std::vector<uint8_t> gpu;
    int32_t gw = 0, gh = 0;
    EXPECT_TRUE(platform::readFramePixels(gpu, gw, gh));
    EXPECT_EQ(gw, w);
    EXPECT_EQ(gh, h);
    std::vector<uint8_t> cpu = cpuFrame(w, h, atlas, 1024);
    EXPECT_EQ(gpu.size(), cpu.size());
    EXPECT_TRUE(launcher::savePng(artifact(name + "_d3d.png"), gw, gh, gpu.data()));
    for (size_t i = 3; i < cpu.size(); i += 4) cpu[i] = 255;
    EXPECT_TRUE(launcher::savePng(artifact(name + "_cpu.png"), w, h, cpu.data()));
    Difference d = compare(gpu, cpu);
    std::printf("%s: %zu instances, max difference %d, mean %.4f (of 255)\n", name.c_str(),
                draw::list.main.size(), d.max, d.mean);
    return d;
}

// Agreement of the two renderers: a few steps of 1/255 where rounding, the sampler's fixed
// point and the shader's polynomial sin/cos/atan part ways; far from any real fault.
constexpr int maxTolerance = 4;
constexpr double meanTolerance = 0.1;

class D3dRenderer : public ::testing::Test {
  protected:
    void TearDown() override {
        platform::shutdownRenderer();
        platform::rendererTestHooks = {};
        draw::beginFrame(1, 1);
        draw::endFrame();
    }
    void init(int w, int h, void* window = nullptr) {
        std::string error;
        ASSERT_TRUE(platform::initRenderer(window, w, h, error)) << error;
        ASSERT_EQ(platform::rendererInfo.backend, "Direct3D 11");
    }
};

TEST_F(D3dRenderer, DefaultDeviceMatchesCpuRasteriser) {
    init(kW, kH);
    std::printf("adapter: %s%s\n", platform::rendererInfo.adapter.c_str(),
                platform::rendererInfo.warp ? " (WARP)" : "");
    Difference d = drawAndCompare("frame_default");
    EXPECT_LE(d.max, maxTolerance);
    EXPECT_LE(d.mean, meanTolerance);
}

TEST_F(D3dRenderer, ForcedWarpMatchesCpuRasteriser) {
    platform::rendererTestHooks.forceWarp = true;
    init(kW, kH);
    EXPECT_TRUE(platform::rendererInfo.warp);
    Difference d = drawAndCompare("frame_warp");
    EXPECT_LE(d.max, maxTolerance);
    EXPECT_LE(d.mean, meanTolerance);
}

// The soft clip on the GPU itself: a clip edge at x = 10.25 covers column 10 (centre 10.5)
// at 75 % from the left and 25 % from the right.
TEST_F(D3dRenderer, FractionalClipEdgesCoverPartialColumns) {
    init(32, 8);
    ui::glyphAtlas = {};
    draw::beginFrame(32, 8);
    draw::pushClip({10.25f, 0, 30, 4});
    draw::fillRoundRect({0, 0, 32, 4}, 0xFFFFFFFF, {});
    draw::popClip();
    draw::pushClip({0, 4, 10.25f, 4});
    draw::fillRoundRect({0, 4, 32, 4}, 0xFFFFFFFF, {});
    draw::popClip();
    draw::endFrame();
    platform::renderFrame(draw::list.main, ui::glyphAtlas, 0xFF000000, 32, 8);
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(platform::readFramePixels(px, w, h));
    auto red = [&](int x, int y) { return int(px[(size_t(y) * 32 + size_t(x)) * 4]); };
    EXPECT_NEAR(red(10, 1), 191, 1);
    EXPECT_EQ(red(9, 1), 0);
    EXPECT_EQ(red(11, 1), 255);
    EXPECT_NEAR(red(10, 5), 64, 1);
    EXPECT_EQ(red(9, 5), 255);
    EXPECT_EQ(red(11, 5), 0);
}

TEST_F(D3dRenderer, InstanceBufferGrowsGeometrically) {
    init(32, 32);
    ui::glyphAtlas = {};
    const struct {
        size_t count;
        int32_t capacity;
    } cases[] = {{1, 4096}, {4096, 4096}, {5000, 8192}, {100000, 131072}, {10, 131072}};
    draw::Instance tiny{};
    tiny.rect[2] = tiny.rect[3] = 1;
    tiny.clip[2] = tiny.clip[3] = 32;
    tiny.color0 = tiny.color1 = 0x01FFFFFF;
    for (const auto& c : cases) {
        draw::list.main.assign(c.count, tiny);
        platform::renderFrame(draw::list.main, ui::glyphAtlas, 0xFF000000, 32, 32);
        EXPECT_EQ(platform::rendererInstanceCapacity(), c.capacity) << c.count;
        EXPECT_EQ(platform::rendererInfo.instances, int32_t(c.count));
        EXPECT_EQ(platform::rendererInfo.bytesUploaded, 96u * c.count);
    }
}

// The atlas must never be read past the end of a short pixel buffer.
TEST_F(D3dRenderer, ShortAtlasPixelsAreNotUploaded) {
    init(32, 32);
    ui::glyphAtlas = {};
    ui::glyphAtlas.pixels.assign(100, 255);
    ui::glyphAtlas.dirtyX0 = ui::glyphAtlas.dirtyY0 = 0;
    ui::glyphAtlas.dirtyX1 = ui::glyphAtlas.dirtyY1 = 1024;
    draw::list.main.clear();
    platform::renderFrame(draw::list.main, ui::glyphAtlas, 0xFF000000, 32, 32);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 0u);
}

TEST_F(D3dRenderer, DeviceResetRecreatesEverythingAndUploadsTheWholeAtlas) {
    init(kW, kH);
    fillAtlas();
    draw::list.main.clear();
    platform::renderFrame(draw::list.main, ui::glyphAtlas, background, kW, kH);
    int32_t attempts = platform::rendererTestHooks.creationAttempts;
    platform::requestDeviceReset();
    platform::present(true);
    EXPECT_EQ(platform::rendererTestHooks.creationAttempts, attempts + 1);
    EXPECT_TRUE(platform::rendererHasDevice());
    // The new texture gets the whole atlas, clean as it is.
    platform::renderFrame(draw::list.main, ui::glyphAtlas, background, kW, kH);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 1024u * 1024u);
    Difference d = drawAndCompare("frame_after_reset");
    EXPECT_LE(d.max, maxTolerance);
    platform::present(true);
    EXPECT_EQ(platform::rendererTestHooks.creationAttempts, attempts + 1); // no further reset
}

double fakeTime = 0;
double fakeClock() {
    return fakeTime;
}

// After a failed recovery the renderer has no device and draws nothing, but later presents
// try again, waiting 0.5 s, then 1 s, ... so a device that comes back is used again.
TEST_F(D3dRenderer, FailedRecoveryIsRetriedWithBackOff) {
    platform::rendererTestHooks.clock = fakeClock;
    fakeTime = 100;
    init(kW, kH);
    int32_t attempts = platform::rendererTestHooks.creationAttempts;
    platform::rendererTestHooks.failCreations = 2;
    platform::requestDeviceReset();
    platform::present(true);
    EXPECT_EQ(platform::rendererTestHooks.creationAttempts, attempts + 1);
    EXPECT_FALSE(platform::rendererHasDevice());

    buildTestFrame();
    platform::renderFrame(draw::list.main, ui::glyphAtlas, background, 64, 48);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 0);
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(platform::readFramePixels(px, w, h));
    platform::requestDeviceReset(); // answered by the retry that succeeds, not once more after

    const struct {
        double at;
        int32_t attempts; // creation attempts after the present at that time
        bool device;
    } steps[] = {
        {100.4, 1, false}, // first retry due at 100.5
        {100.6, 2, false}, // fails again: the next one is due 1 s later
        {101.5, 2, false}, {101.7, 3, true}, {200.0, 3, true}, // recovered: no more attempts
    };
    for (const auto& s : steps) {
        fakeTime = s.at;
        platform::present(true);
        EXPECT_EQ(platform::rendererTestHooks.creationAttempts, attempts + s.attempts) << s.at;
        EXPECT_EQ(platform::rendererHasDevice(), s.device) << s.at;
    }
    Difference d = drawAndCompare("frame_after_recovery");
    EXPECT_LE(d.max, maxTolerance);
}

TEST_F(D3dRenderer, CreationFailureGivesTheStepAndCode) {
    platform::rendererTestHooks.failCreations = 1;
    std::string error;
    EXPECT_FALSE(platform::initRenderer(nullptr, 8, 8, error));
    EXPECT_EQ(error, "Direct3D: D3D11CreateDevice failed (0x80004005)");
    EXPECT_FALSE(platform::rendererHasDevice());
    platform::renderFrame(draw::list.main, ui::glyphAtlas, 0, 8, 8); // harmless without a device
    platform::present(true);
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(platform::readFramePixels(px, w, h));

    // A step past the device reports the device's own result code, not a made-up one.
    platform::rendererTestHooks.truncateShaders = true;
    EXPECT_FALSE(platform::initRenderer(nullptr, 8, 8, error));
    EXPECT_EQ(error.rfind("Direct3D: shaders failed (0x", 0), 0u) << error;
    EXPECT_EQ(error.find("0x80004005"), std::string::npos) << error;
    EXPECT_FALSE(platform::rendererHasDevice());
}

LRESULT CALLBACK plainWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND createPlainWindow(int w, int h) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = plainWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KolRendererTestWindow";
    RegisterClassExW(&wc);
    return CreateWindowExW(WS_EX_NOREDIRECTIONBITMAP, wc.lpszClassName, L"renderer test", WS_POPUP,
                           0, 0, w, h, nullptr, nullptr, wc.hInstance, nullptr);
}

TEST_F(D3dRenderer, WindowSwapChainDrawsPresentsAndResizes) {
    HWND window = createPlainWindow(kW, kH);
    ASSERT_NE(window, nullptr);
    init(kW, kH, window);
    std::printf("tearing supported: %s\n", platform::rendererInfo.tearing ? "yes" : "no");
    platform::waitForFrame(); // without the waitable object (Wine) this returns at once
    Difference d = drawAndCompare("frame_window");
    EXPECT_LE(d.max, maxTolerance);
    EXPECT_LE(d.mean, meanTolerance);
    platform::present(true);
    platform::waitForFrame();
    platform::renderFrame(draw::list.main, ui::glyphAtlas, background, kW, kH);
    platform::present(false);

    platform::renderFrame(draw::list.main, ui::glyphAtlas, background, 300, 200);
    EXPECT_EQ(platform::rendererInfo.drawCalls, int32_t(batchOfList(300, 200).runs.size()));
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(platform::readFramePixels(px, w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    platform::present(true);

    // A failed resize draws nothing; the next frame tries again even at the old size.
    platform::rendererTestHooks.failResizes = 1;
    platform::renderFrame(draw::list.main, ui::glyphAtlas, background, 320, 240);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 0);
    EXPECT_FALSE(platform::readFramePixels(px, w, h));
    platform::renderFrame(draw::list.main, ui::glyphAtlas, background, 300, 200);
    EXPECT_EQ(platform::rendererInfo.drawCalls, int32_t(batchOfList(300, 200).runs.size()));
    ASSERT_TRUE(platform::readFramePixels(px, w, h));
    EXPECT_EQ(w, 300);
    platform::present(true);

    platform::requestDeviceReset();
    platform::present(true);
    EXPECT_TRUE(platform::rendererHasDevice());
    platform::renderFrame(draw::list.main, ui::glyphAtlas, background, 300, 200);
    EXPECT_EQ(platform::rendererInfo.drawCalls, int32_t(batchOfList(300, 200).runs.size()));
    platform::shutdownRenderer();
    DestroyWindow(window);
}

// This process's threads by id.
std::vector<DWORD> processThreads() {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.push_back(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
}

// Direct3D goes on with a released device on threads of its own (under Wine the swap chain is
// torn down on the command stream's thread after Release has returned); the window destroyed
// or the process ended meanwhile raced that work, and the process sometimes hung on its way
// out. When shutdownRenderer returns, every thread a device started has ended, also those of
// the device a reset replaced.
TEST_F(D3dRenderer, NoThreadOfADeviceOutlivesTheShutdown) {
    const std::vector<DWORD> before = processThreads();
    ASSERT_FALSE(before.empty());
    HWND window = createPlainWindow(kW, kH);
    ASSERT_NE(window, nullptr);
    init(kW, kH, window);
    buildTestFrame();
    platform::renderFrame(draw::list.main, ui::glyphAtlas, background, kW, kH);
    platform::present(true);
    platform::requestDeviceReset();
    platform::present(true);
    platform::renderFrame(draw::list.main, ui::glyphAtlas, background, kW, kH);
    platform::present(true);
    platform::shutdownRenderer();
    for (DWORD id : processThreads())
        EXPECT_NE(std::find(before.begin(), before.end(), id), before.end())
            << "thread " << id << " still runs after the shutdown";
    DestroyWindow(window);
}

// The blend itself, away from any shading: every destination grey (a column) under every
// alpha (a row) of a few colours. The CPU rasteriser blends in the target's 8-bit fixed point
// as the GPU does; rounding the float sum once put about one channel in seven a step off.
TEST_F(D3dRenderer, TranslucentLayersBlendLikeTheCpuRasteriser) {
    init(256, 256);
    ui::glyphAtlas = {};
    for (uint32_t colour : {0xFFFFFFu, 0x8000FFu, 0x5BC825u, 0xAAFE01u, 0x000000u, 0x7F807Fu}) {
        draw::beginFrame(256, 256);
        for (int x = 0; x < 256; ++x)
            draw::fillRoundRect({float(x), 0, 1, 256}, 0xFF000000u | uint32_t(x) * 0x010101u, {});
        for (int y = 0; y < 256; ++y)
            draw::fillRoundRect({0, float(y), 256, 1}, (uint32_t(y) << 24) | colour, {});
        draw::endFrame();
        platform::renderFrame(draw::list.main, ui::glyphAtlas, 0xFF000000, 256, 256);
        std::vector<uint8_t> gpu;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(platform::readFramePixels(gpu, w, h));
        ASSERT_EQ(w * h, 256 * 256);
        platform::CpuTarget cpu;
        platform::cpuClear(cpu, 256, 256, 0xFF000000);
        platform::cpuDrawInstances(cpu, draw::list.main.data(), draw::list.main.size(), nullptr, 0);
        size_t apart = 0;
        int worst = 0;
        for (size_t i = 0; i < gpu.size(); ++i) {
            if (i % 4 == 3) continue;
            int d = std::abs(int(gpu[i]) - int(cpu.rgba[i]));
            worst = std::max(worst, d);
            apart += d != 0;
        }
        EXPECT_LE(worst, 1) << std::hex << colour;
        EXPECT_LE(double(apart) / (256.0 * 256.0 * 3.0), 0.001) << std::hex << colour;
    }
}

} // namespace
