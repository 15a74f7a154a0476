// The Direct3D 11 renderer under Wine: a frame of every instance kind drawn on the GPU (the
// default device, then forced WARP, then a window's swap chain) and by the portable CPU
// rasteriser must agree; plus resizing, buffer growth, atlas uploads and device recovery.
// Both pictures of each comparison are kept as PNG files in the build's artifacts folder.
#include "platform/cpu_renderer.h"
#include "platform/renderer.h"
#include "platform/win32/renderer_hooks.h"
#include "tests/support/test_paths.h"
#include "ui/draw.h"
#include "ui/glyph_atlas.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

//- A minimal PNG writer (8-bit RGBA, stored deflate blocks): enough for test pictures.

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    // Inverting on entry and on exit lets a caller continue a checksum by passing the previous
    // result as crc; with the default 0 the register starts as all ones, as PNG requires.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // The mask 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch. The constant is the bit-reversed form that goes
        // with shifting right.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put32(std::string& out, uint32_t v) {
    // PNG and the zlib trailer store their 32-bit numbers with the high byte first: 480 (0x1E0)
    // goes out as 00 00 01 E0.
    for (int shift = 24; shift >= 0; shift -= 8) out += char(uint8_t(v >> shift));
}

void chunk(std::string& out, const char* type, const std::string& body) {
    put32(out, uint32_t(body.size()));
    // The checksum covers the four type bytes and the body but not the length, so both are joined
    // before hashing.
    std::string typed = std::string(type, 4) + body;
    out += typed;
    put32(out, crc32(reinterpret_cast<const uint8_t*>(typed.data()), typed.size()));
}

// Writes w x h pixels, top row first, and returns false if the stream reports a failure. rgba must
// hold at least w * h * 4 bytes, because the rows are read without a bounds check.
bool writePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int w, int h) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        // Each PNG row starts with a filter byte; 0 means the pixels follow unchanged.
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(rgba.data()) + size_t(y) * size_t(w) * 4,
                   size_t(w) * 4);
    }
    // The zlib header names deflate with a 32 KiB window, and its two bytes read as one big-endian
    // number must divide by 31: 0x7801 = 30721 = 31 * 991.
    std::string z = "\x78\x01";
    uint32_t a = 1, b = 0;
    // This is Adler-32 over the uncompressed rows. The comma keeps the order: b must add the a
    // that already includes this byte.
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    // A stored block has a 16-bit length, so the data is cut at 65535 bytes. A 480 x 320 picture
    // gives 320 * 1921 = 614720 bytes, which is nine full blocks and one of 24905. The test for at
    // == 0 still emits one final block when there are no rows at all.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        // The lowest bit marks the last block and the two type bits stay 0 for "stored". A stored
        // block is padded to a byte boundary, so a whole byte can hold this header.
        z += char(at + n >= raw.size() ? 1 : 0);
        // The length goes low byte first, unlike the PNG fields, and is followed by its
        // complement, which a decoder checks.
        z += char(n & 0xFF), z += char(n >> 8), z += char(~n & 0xFF), z += char((~n >> 8) & 0xFF);
        z.append(raw, at, n);
        if (at + n >= raw.size()) break;
    }
    put32(z, (b << 16) | a);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    put32(ihdr, uint32_t(w));
    put32(ihdr, uint32_t(h));
    // Depth 8, colour type 6 (RGBA), then zeros for compression, filter and interlace. The
    // explicit length 5 is needed because the string would otherwise end at the first zero byte.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    out << png;
    return bool(out);
}

std::filesystem::path artifact(const std::string& name) {
    std::filesystem::path dir = testsupport::hostPath(KOL_ARTIFACTS_DIR);
    // An existing folder is no error here, so every picture can ask for it again.
    std::filesystem::create_directories(dir);
    return dir / name;
}

//- The test frame

constexpr uint32_t background = 0xFF2A1D16; // red in the low byte

// Coverage shapes in the atlas: a soft disc, a ring and a bar, each in its own 32 x 32 cell.
void fillAtlas() {
    ui::GlyphAtlas& a = ui::glyphAtlas;
    a.size = 1024;
    // A new generation makes the renderer upload the whole texture again, which the byte count in
    // drawAndCompare relies on.
    a.generation += 1;
    a.pixels.assign(size_t(a.size) * size_t(a.size), 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Distances run from the pixel's centre to the cell's centre at 16, so column 0 gives
            // dx = -15.5 and the shapes are symmetric.
            float dx = float(x) + 0.5f - 16, dy = float(y) + 0.5f - 16;
            float r = std::sqrt(dx * dx + dy * dy);
            auto clamp01 = [](float v) { return std::min(1.0f, std::max(0.0f, v)); };
            // The disc is full up to r = 11.5 and fades to nothing at 12.5. The ring below is full
            // from 8.5 to 11.5 and fades over one pixel on both sides, while the bar is 20 x 6
            // with hard edges.
            a.pixels[size_t(y) * 1024 + size_t(x)] = uint8_t(clamp01(12.5f - r) * 255);
            a.pixels[size_t(y) * 1024 + 32 + size_t(x)] =
                uint8_t(clamp01(2.5f - std::fabs(r - 10)) * 255);
            a.pixels[size_t(y) * 1024 + 64 + size_t(x)] =
                uint8_t((x >= 6 && x < 26 && y >= 13 && y < 19) ? 255 : 0);
        }
    }
    // The dirty rectangle excludes its right and lower bounds, so 0 to size marks every texel.
    a.dirtyX0 = a.dirtyY0 = 0;
    a.dirtyX1 = a.dirtyY1 = a.size;
}

// Every instance kind with the cases that shape them: gradients both ways, borders, pills,
// outlines, corner radii, shadows, lines and dots, arcs and rings, both windings of a quad,
// sharp and blurred glyphs in light and dark, clips with fractional edges and opacity.
void buildTestFrame(float w, float h) {
    // The coordinates are fixed and laid out for 480 x 320. A smaller w and h does not scale them,
    // so the 64 x 48 tests see only the top left corner of this picture.
    draw::beginFrame(w, h);
    const draw::Radii none{}, r8{8, 8, 8, 8}, mixed{2, 12, 20, 0}, pill{99, 99, 99, 99};

    draw::roundRect({10, 10, 120, 60}, 0xFFF9B035, 0xFF8B2EFF, r8, 0xFFFFFFFF, 2, 0);
    draw::roundRect({140, 10, 120, 60}, 0xFF35B0F9, 0x40FF2E8B, mixed, 0xFF000000, 0, 1);
    // A radius of 99 is far more than half of either side of this 80 x 30 box, so both renderers
    // must limit it in the same way.
    draw::fillRoundRect({280, 10, 80, 30}, 0xFFFFFFFF, pill);
    draw::strokeRoundRect({380, 10, 80, 50}, 0xFF00FFFF, 1.5f, r8);
    draw::gradientRect({280, 48, 80, 20}, 0xFF000000, 0xFFFFFFFF, none, 1);
    draw::circle(40, 100, 18, 0xC0FFFFFF);

    // The shadow comes before the box of the same rectangle, so that the box covers its middle;
    // swapping the two lines would darken the box.
    draw::shadow({80, 90, 100, 40}, 0xA0000000, 6, 10);
    draw::fillRoundRect({80, 90, 100, 40}, 0xFF505050, {10, 10, 10, 10});
    draw::shadow({210, 100, 30, 30}, 0xFFFF2E8B, 3, 15);
    // A shadow of an empty rectangle has no width to divide by or blur across, so both renderers
    // must agree on this edge case as well.
    draw::shadow({270, 90, 0, 0}, 0xFFFFFFFF, 2, 0);

    draw::line(300, 90, 460, 140, 3, 0xFFFFFFFF);
    draw::line(300, 150, 460, 150, 1, 0xFF00FF00);
    draw::line(320, 120, 320, 120, 8, 0xFF0000FF); // a dot
    // Eight short segments follow a sine curve, each starting exactly where the last one ended, so
    // the joints overlap under antialiasing. t runs from 0 to 3.2, hence x from 340 to 378.4.
    for (int k = 0; k < 8; ++k) {
        float t0 = float(k) * 0.4f, t1 = float(k + 1) * 0.4f;
        draw::line(340 + 12 * t0, 120 + 10 * std::sin(t0), 340 + 12 * t1, 120 + 10 * std::sin(t1),
                   2, 0xFFF9B035);
    }

    draw::arc(40, 180, 20, 4, 0, 3.14159265f, 0xFFFFFFFF);
    // Seven radians from 0 is more than a full turn (about 6.283), which must give a closed ring
    // and not a second overlapping piece.
    draw::arc(100, 180, 20, 3, 0, 7, 0xFF35B0F9);
    draw::arc(160, 180, 18, 5, 5.2f, 2.4f, 0xFFF9B035);
    draw::arc(220, 180, 14, 2, -1, 4.5f, 0x80FFFFFF);

    // On screen this quad lists its corners clockwise and the next one counter-clockwise.
    // Discarding back faces would lose one of them.
    draw::quad({260, 160}, {320, 165}, {310, 210}, {255, 200}, 0xFF8B2EFF);
    draw::quad({340, 160}, {335, 210}, {390, 200}, {400, 170}, 0xFF35F9B0);

    // The four numbers after the rectangle are atlas texel bounds: 0 to 32 picks the disc, 32 to
    // 64 the ring and 64 to 96 the bar from fillAtlas. The last argument is the blur, 0 for a
    // sharp glyph.
    draw::glyphQuad({20, 230, 32, 32}, 0, 0, 32, 32, 0xFFFFFFFF, 0);
    draw::glyphQuad({60, 230, 32, 32}, 32, 0, 64, 32, 0xFF101010, 0);
    draw::glyphQuad({100.25f, 230.5f, 32, 32}, 64, 0, 96, 32, 0xFFF9B035, 0);
    draw::glyphQuad({140, 230, 32, 32}, 0, 0, 32, 32, 0xFFFF2E8B, 4);
    draw::glyphQuad({190, 230, 32, 32}, 64, 0, 96, 32, 0xFFFFFFFF, 2.5f);
    draw::glyphQuad({240, 235, 16, 16}, 0, 0, 32, 32, 0xFFFFFFFF, 0); // minified

    // The clip spans x 300.25 to 360.75 and y 225 to 265.75, so columns 300 and 360 and row 265
    // are each covered to 75 %. The rectangle below reaches past it on every side, leaving the
    // clip alone to shape the edges.
    draw::pushClip({300.25f, 225, 60.5f, 40.75f});
    draw::fillRoundRect({280, 220, 100, 60}, 0xFFFFFFFF, none);
    draw::popClip();
    draw::pushOpacity(0.5f);
    draw::fillRoundRect({390, 220, 60, 60}, 0xFF35B0F9, r8);
    // The offset nests inside the opacity, so the line is both moved, to run from (400, 230) to
    // (450, 270), and drawn at half strength over the box. The pops run in reverse order of the
    // pushes.
    draw::pushOffset(10, 10);
    draw::line(390, 220, 440, 260, 2, 0xFFFFFFFF);
    draw::popOffset();
    draw::popOpacity();

    draw::setLayer(1);
    draw::fillRoundRect({430, 280, 40, 30}, 0xE0202020, {4, 4, 4, 4}); // overlay, drawn last
    draw::setLayer(0);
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
    // Buffers of different length are compared only over their common part. The caller checks the
    // sizes separately.
    size_t n = std::min(a.size(), b.size()) / 4;
    for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            int v = std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c]));
            d.max = std::max(d.max, v);
            sum += v;
        }
    }
    // With no pixels the mean stays 0, which avoids a division by zero.
    d.mean = n ? sum / double(n * 3) : 0;
    return d;
}

// Draws whatever draw::list.main holds at the moment, so it must run after buildTestFrame and
// before the list is changed. The atlas is passed in, so the caller decides which texels are
// sampled.
std::vector<uint8_t> cpuFrame(int w, int h, const std::vector<uint8_t>& atlas, int atlasSize) {
    platform::CpuTarget target;
    platform::cpuClear(target, w, h, background);
    platform::cpuDrawInstances(target, draw::list.main.data(), draw::list.main.size(), atlas.data(),
                               atlasSize);
    return target.rgba;
}

// Draws the test frame on the current renderer and the CPU, saves both, and returns how far
// they differ.
Difference drawAndCompare(const std::string& name, int w, int h) {
    fillAtlas();
    // The copy is taken before the GPU frame, so the CPU samples exactly what fillAtlas wrote.
    std::vector<uint8_t> atlas = ui::glyphAtlas.pixels;
    buildTestFrame(float(w), float(h));
    platform::renderFrame(background, w, h);
    EXPECT_EQ(platform::rendererInfo.instances, int32_t(draw::list.main.size()));
    // All instance kinds go out in a single draw call, which keeps them in list order without
    // state changes between them.
    EXPECT_EQ(platform::rendererInfo.drawCalls, 1);
    // The count covers this frame only: one byte per texel for the whole 1024 x 1024 atlas, plus
    // 96 bytes for each instance. It would come out smaller if fillAtlas had not marked the atlas
    // as new.
    EXPECT_EQ(platform::rendererInfo.bytesUploaded,
              1024u * 1024u + 96u * uint64_t(draw::list.main.size()));

    std::vector<uint8_t> gpu;
    int32_t gw = 0, gh = 0;
    // These checks are EXPECT and not ASSERT because a function that returns a value cannot use
    // the fatal macros. The code after them therefore has to cope with an empty or short
    // read-back.
    EXPECT_TRUE(platform::readFramePixels(gpu, gw, gh));
    EXPECT_EQ(gw, w);
    EXPECT_EQ(gh, h);
    std::vector<uint8_t> cpu = cpuFrame(w, h, atlas, 1024);
    EXPECT_EQ(gpu.size(), cpu.size());
    // Both pictures are written before the caller judges the difference, so a failing comparison
    // still leaves them to look at.
    EXPECT_TRUE(writePng(artifact(name + "_d3d.png"), gpu, gw, gh));
    EXPECT_TRUE(writePng(artifact(name + "_cpu.png"), cpu, w, h));
    Difference d = compare(gpu, cpu);
    std::printf("%s: %zu instances, max difference %d, mean %.4f (of 255)\n", name.c_str(),
                draw::list.main.size(), d.max, d.mean);
    return d;
}

// Agreement of the two renderers: a few steps of 1/255 where rounding, the sampler's fixed
// point and the shader's polynomial sin/cos/atan part ways; far from any real fault.
constexpr int maxTolerance = 4;
// The mean catches a small error spread over the whole picture that the maximum lets through:
// every channel off by 1 passes a limit of 4 but gives a mean of 1.0.
constexpr double meanTolerance = 0.1;

// The renderer, its test hooks, the draw list and the glyph atlas are globals shared by all tests
// here. TearDown restores the first three but leaves the atlas, so a test that counts uploaded
// bytes has to set the atlas itself first.
class D3dRenderer : public ::testing::Test {
  protected:
    // This also runs after a failed initRenderer and after a test that has already shut the
    // renderer down, so shutdownRenderer must accept both. The empty frame drops the instances the
    // test left behind.
    void TearDown() override {
        platform::shutdownRenderer();
        platform::rendererTestHooks = {};
        draw::beginFrame(1, 1);
        draw::endFrame();
    }
    // A null window gives an off-screen target. The function returns void because the ASSERT
    // macros need that.
    void init(int w, int h, void* window = nullptr) {
        std::string error;
        ASSERT_TRUE(platform::initRenderer(window, w, h, error)) << error;
        ASSERT_EQ(platform::rendererInfo.backend, "Direct3D 11");
    }
};

TEST_F(D3dRenderer, DefaultDeviceMatchesCpuRasteriser) {
    init(480, 320);
    // The adapter depends on the machine, so it is printed to explain a difference seen on only
    // one of them.
    std::printf("adapter: %s%s\n", platform::rendererInfo.adapter.c_str(),
                platform::rendererInfo.warp ? " (WARP)" : "");
    Difference d = drawAndCompare("frame_default", 480, 320);
    EXPECT_LE(d.max, maxTolerance);
    EXPECT_LE(d.mean, meanTolerance);
}

TEST_F(D3dRenderer, ForcedWarpMatchesCpuRasteriser) {
    // The hook has to be set before init, since the device is created there.
    platform::rendererTestHooks.forceWarp = true;
    init(480, 320);
    EXPECT_TRUE(platform::rendererInfo.warp);
    Difference d = drawAndCompare("frame_warp", 480, 320);
    EXPECT_LE(d.max, maxTolerance);
    EXPECT_LE(d.mean, meanTolerance);
}

// The soft clip on the GPU itself: a clip edge at x = 10.25 covers column 10 (centre 10.5)
// at 75 % from the left and 25 % from the right.
TEST_F(D3dRenderer, FractionalClipEdgesCoverPartialColumns) {
    init(32, 8);
    ui::glyphAtlas = {};
    draw::beginFrame(32, 8);
    // This clip runs on to x = 40.25, past the 32 pixel target, so only its left edge shows. The
    // second clip uses rows 4 to 7 and shows only its right edge, which keeps the two cases apart
    // in one frame.
    draw::pushClip({10.25f, 0, 30, 4});
    draw::fillRoundRect({0, 0, 32, 4}, 0xFFFFFFFF, {});
    draw::popClip();
    draw::pushClip({0, 4, 10.25f, 4});
    draw::fillRoundRect({0, 4, 32, 4}, 0xFFFFFFFF, {});
    draw::popClip();
    draw::endFrame();
    platform::renderFrame(0xFF000000, 32, 8);
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(platform::readFramePixels(px, w, h));
    // The row stride is the fixed width of 32, and red is the first of the four bytes.
    auto red = [&](int x, int y) { return int(px[(size_t(y) * 32 + size_t(x)) * 4]); };
    // White over black makes coverage readable as brightness: 0.75 * 255 = 191.25 here and 0.25 *
    // 255 = 63.75 for the other clip. One step is allowed for rounding.
    EXPECT_NEAR(red(10, 1), 191, 1);
    EXPECT_EQ(red(9, 1), 0);
    EXPECT_EQ(red(11, 1), 255);
    EXPECT_NEAR(red(10, 5), 64, 1);
    EXPECT_EQ(red(9, 5), 255);
    EXPECT_EQ(red(11, 5), 0);
}

TEST_F(D3dRenderer, EmptyListClearsToBackgroundWithAlpha255) {
    init(16, 16);
    draw::beginFrame(16, 16);
    draw::endFrame();
    // With red in the low byte, 0x80336699 reads as red 0x99, green 0x66 and blue 0x33. The alpha
    // of 0x80 must not reach the read-back.
    platform::renderFrame(0x80336699, 16, 16);
    EXPECT_EQ(platform::rendererInfo.instances, 0);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 0);
    platform::present(true); // off-screen: only flushes
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(platform::readFramePixels(px, w, h));
    ASSERT_EQ(px.size(), 16u * 16u * 4u);
    for (size_t i = 0; i < px.size(); i += 4) {
        ASSERT_EQ(px[i], 0x99);
        ASSERT_EQ(px[i + 1], 0x66);
        ASSERT_EQ(px[i + 2], 0x33);
        ASSERT_EQ(px[i + 3], 255);
    }
}

TEST_F(D3dRenderer, MinimisedFrameDrawsNothingAndRestoreResizes) {
    init(64, 48);
    buildTestFrame(64, 48);
    platform::renderFrame(background, 64, 48);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 1);
    // A size of 0 x 0 stands for a minimised window. The frame is skipped and the target keeps its
    // 64 x 48 pixels, so reading back still works.
    platform::renderFrame(background, 0, 0);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 0);
    EXPECT_EQ(platform::rendererInfo.instances, 0);
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(platform::readFramePixels(px, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    // The same draw list is still in place, so the new size alone must resize the target and draw
    // again.
    platform::renderFrame(background, 80, 60);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 1);
    ASSERT_TRUE(platform::readFramePixels(px, w, h));
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 60);
}

TEST_F(D3dRenderer, InstanceBufferGrowsGeometrically) {
    init(32, 32);
    // The reset atlas adds no upload, so bytesUploaded below counts instances alone.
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
        // The list is filled directly, without beginFrame and endFrame, so the count is exactly
        // the one asked for.
        draw::list.main.assign(c.count, tiny);
        platform::renderFrame(0xFF000000, 32, 32);
        EXPECT_EQ(platform::rendererInstanceCapacity(), c.capacity) << c.count;
        EXPECT_EQ(platform::rendererInfo.instances, int32_t(c.count));
        EXPECT_EQ(platform::rendererInfo.bytesUploaded, 96u * c.count);
    }
}

TEST_F(D3dRenderer, AtlasUploadsItsDirtyRectangleAndAllOfItAfterGrowth) {
    init(32, 32);
    fillAtlas();
    ui::GlyphAtlas& a = ui::glyphAtlas;
    // With no instances, every uploaded byte belongs to the atlas.
    draw::list.main.clear();
    platform::renderFrame(0xFF000000, 32, 32);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 1024u * 1024u);
    // After an upload the rectangle is left inside out, with its lower bounds at the size and its
    // upper bounds at 0. It then counts as empty, and taking the minimum and maximum with the next
    // glyph gives that glyph's own bounds.
    EXPECT_EQ(a.dirtyX0, 1024);
    EXPECT_EQ(a.dirtyY0, 1024);
    EXPECT_EQ(a.dirtyX1, 0);
    EXPECT_EQ(a.dirtyY1, 0);

    platform::renderFrame(0xFF000000, 32, 32);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 0u);

    // The rectangle is 20 texels wide and 5 high, so exactly 100 bytes are due.
    a.dirtyX0 = 10, a.dirtyY0 = 20, a.dirtyX1 = 30, a.dirtyY1 = 25;
    platform::renderFrame(0xFF000000, 32, 32);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 100u);

    a.size = 2048;
    a.generation += 1;
    a.pixels.assign(size_t(2048) * 2048, 7);
    a.dirtyX0 = a.dirtyY0 = 2048, a.dirtyX1 = a.dirtyY1 = 0; // clean, but a new texture
    platform::renderFrame(0xFF000000, 32, 32);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 2048u * 2048u);
    EXPECT_EQ(a.dirtyX0, 2048);

    // A cleared atlas of the same size is a new generation: uploaded whole again.
    a.generation += 1;
    platform::renderFrame(0xFF000000, 32, 32);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 2048u * 2048u);
}

// The atlas must never be read past the end of a short pixel buffer.
TEST_F(D3dRenderer, ShortAtlasPixelsAreNotUploaded) {
    init(32, 32);
    ui::glyphAtlas = {};
    // The buffer holds 100 bytes while the dirty rectangle claims 1024 x 1024, so the upload has
    // to be dropped whole.
    ui::glyphAtlas.pixels.assign(100, 255);
    ui::glyphAtlas.dirtyX0 = ui::glyphAtlas.dirtyY0 = 0;
    ui::glyphAtlas.dirtyX1 = ui::glyphAtlas.dirtyY1 = 1024;
    draw::list.main.clear();
    platform::renderFrame(0xFF000000, 32, 32);
    EXPECT_EQ(platform::rendererInfo.bytesUploaded, 0u);
}

TEST_F(D3dRenderer, DeviceResetRecreatesEverythingAndUploadsTheWholeAtlas) {
    init(64, 48);
    fillAtlas();
    draw::list.main.clear();
    // This frame uploads the atlas and leaves it clean, so the dirty bound of 1024 seen later can
    // only come from the reset.
    platform::renderFrame(background, 64, 48);
    int32_t attempts = platform::rendererTestHooks.creationAttempts;
    // The request takes effect by the end of the next present, which makes one creation attempt.
    // The second present at the end shows that the request is used up.
    platform::requestDeviceReset();
    platform::present(true);
    EXPECT_EQ(platform::rendererTestHooks.creationAttempts, attempts + 1);
    EXPECT_TRUE(platform::rendererHasDevice());
    EXPECT_EQ(ui::glyphAtlas.dirtyX1, 1024); // marked whole for the new texture
    Difference d = drawAndCompare("frame_after_reset", 64, 48);
    EXPECT_LE(d.max, maxTolerance);
    platform::present(true);
    EXPECT_EQ(platform::rendererTestHooks.creationAttempts, attempts + 1); // no further reset
}

// The clock hook takes no arguments, so its time lives here. Tests assign it to pass seconds
// without sleeping.
double fakeTime = 0;
double fakeClock() {
    return fakeTime;
}

// After a failed recovery the renderer has no device and draws nothing, but later presents
// try again, waiting 0.5 s, then 1 s, ... so a device that comes back is used again.
TEST_F(D3dRenderer, FailedRecoveryIsRetriedWithBackOff) {
    platform::rendererTestHooks.clock = fakeClock;
    fakeTime = 100;
    init(64, 48);
    int32_t attempts = platform::rendererTestHooks.creationAttempts;
    // Set after init, so the first creation succeeds. The two failures are then spent on the reset
    // itself and on the first retry, and the third attempt works.
    platform::rendererTestHooks.failCreations = 2;
    platform::requestDeviceReset();
    platform::present(true);
    EXPECT_EQ(platform::rendererTestHooks.creationAttempts, attempts + 1);
    EXPECT_FALSE(platform::rendererHasDevice());

    buildTestFrame(64, 48);
    platform::renderFrame(background, 64, 48);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 0);
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(platform::readFramePixels(px, w, h));

    // The attempts include the failed one made by the reset. The first retry runs at 100.6 and
    // fails, and the 1 s wait counts from then, so 101.5 is too early for 101.6 and 101.7 is late
    // enough.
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
    // The recovered device must give the full picture and upload the whole atlas again, which
    // drawAndCompare checks.
    Difference d = drawAndCompare("frame_after_recovery", 64, 48);
    EXPECT_LE(d.max, maxTolerance);
}

TEST_F(D3dRenderer, CreationFailureGivesTheStepAndCode) {
    platform::rendererTestHooks.failCreations = 1;
    std::string error;
    EXPECT_FALSE(platform::initRenderer(nullptr, 8, 8, error));
    // 0x80004005 is E_FAIL. The message must name the failed call as well as the code.
    EXPECT_EQ(error, "Direct3D: D3D11CreateDevice failed (0x80004005)");
    EXPECT_FALSE(platform::rendererHasDevice());
    platform::renderFrame(0, 8, 8); // harmless without a device
    platform::present(true);
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(platform::readFramePixels(px, w, h));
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
    // A popup window without a border has a client area of exactly w x h, so the swap chain
    // matches the size given to init. The window is never shown.
    return CreateWindowExW(WS_EX_NOREDIRECTIONBITMAP, wc.lpszClassName, L"renderer test", WS_POPUP,
                           0, 0, w, h, nullptr, nullptr, wc.hInstance, nullptr);
}

TEST_F(D3dRenderer, WindowSwapChainDrawsPresentsAndResizes) {
    HWND window = createPlainWindow(480, 320);
    ASSERT_NE(window, nullptr);
    init(480, 320, window);
    std::printf("tearing supported: %s\n", platform::rendererInfo.tearing ? "yes" : "no");
    platform::waitForFrame(); // without the waitable object (Wine) this returns at once
    Difference d = drawAndCompare("frame_window", 480, 320);
    EXPECT_LE(d.max, maxTolerance);
    EXPECT_LE(d.mean, meanTolerance);
    platform::present(true);
    platform::waitForFrame();
    platform::renderFrame(background, 480, 320);
    platform::present(false);

    // Only the frame size changes here, not the window's own size: the renderer follows the size
    // passed to renderFrame.
    platform::renderFrame(background, 300, 200);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 1);
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(platform::readFramePixels(px, w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    platform::present(true);

    // The reset must also rebuild the swap chain for the same window, not just the device.
    platform::requestDeviceReset();
    platform::present(true);
    EXPECT_TRUE(platform::rendererHasDevice());
    platform::renderFrame(background, 300, 200);
    EXPECT_EQ(platform::rendererInfo.drawCalls, 1);
    // The swap chain goes before the window it presents to. TearDown calls shutdownRenderer once
    // more.
    platform::shutdownRenderer();
    DestroyWindow(window);
}

} // namespace
