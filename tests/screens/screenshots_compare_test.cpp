// The two builds' screenshot sets side by side, paired by file name: the CPU rasteriser's
// (native) and Direct3D 11's (under Wine). The fonts differ (FreeType here, DirectWrite there),
// so glyphs never match to the renderer tests' tolerance; every other pixel must. Differences
// are grouped into connected patches; a patch no taller than the tallest line of text (the home
// page's 66-unit title: 72 units) is taken as glyphs and masked. Outside the masked patches
// every pixel must agree within the renderer tests' maximum of 4 per channel, so a difference
// patch taller than a text line (a wrong shadow, a missing card, a shifted panel) fails, and
// the mean difference must stay within their 0.1: the CPU rasteriser blends in the target's
// 8-bit fixed point as the GPU does, so the backdrop's and the scrim's stacked translucent
// layers come out the same. Skipped until both sets exist (scripts/test runs it again after the
// Wine tests); the difference pictures go to artifacts/screens-diff.
#include "base/png.h"
#include "tests/screens/screenshot_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr int maxTolerance = 4;
constexpr double meanTolerance = 0.1; // the renderer tests' mean
constexpr float textLineUnits = 72;   // the home page's title is drawn at 66 units

struct Picture {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

struct Comparison {
    int maxAll = 0;
    double meanAll = 0;
    double maskedShare = 0; // of the pixels
    int maxOutside = 0;
    double meanOutside = 0;
    int32_t tallestPatch = 0; // height of the tallest unmasked patch, 0 when none
    std::array<size_t, maxTolerance + 2> histogram{}; // outside the patches, by difference
};

int pixelDifference(const Picture& a, const Picture& b, size_t p) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c)
        d = std::max(d, std::abs(int(a.rgba[p * 4 + c]) - int(b.rgba[p * 4 + c])));
    return d;
}

Comparison compare(const Picture& a, const Picture& b, float scale, std::vector<uint8_t>& diff) {
    const size_t n = size_t(a.w) * size_t(a.h);
    std::vector<uint8_t> over(n, 0);
    Comparison r;
    double sum = 0;
    for (size_t p = 0; p < n; ++p) {
        const int d = pixelDifference(a, b, p);
        r.maxAll = std::max(r.maxAll, d);
        for (size_t c = 0; c < 3; ++c)
            sum += std::abs(int(a.rgba[p * 4 + c]) - int(b.rgba[p * 4 + c]));
        over[p] = d > maxTolerance;
    }
    r.meanAll = sum / double(n * 3);

    // Patches: 8-connected pixels over the tolerance, joined across one-pixel gaps.
    std::vector<int32_t> patch(n, -1);
    std::vector<uint8_t> masked(n, 0);
    std::vector<size_t> stack, members;
    const int32_t limit = int32_t(textLineUnits * scale);
    int32_t next = 0;
    for (size_t start = 0; start < n; ++start) {
        if (!over[start] || patch[start] >= 0) continue;
        members.clear();
        stack = {start};
        patch[start] = next;
        int32_t top = a.h, bottom = -1;
        while (!stack.empty()) {
            const size_t p = stack.back();
            stack.pop_back();
            members.push_back(p);
            const int32_t x = int32_t(p % size_t(a.w)), y = int32_t(p / size_t(a.w));
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            for (int32_t dy = -2; dy <= 2; ++dy)
                for (int32_t dx = -2; dx <= 2; ++dx) {
                    const int32_t nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= a.w || ny >= a.h) continue;
                    const size_t q = size_t(ny) * size_t(a.w) + size_t(nx);
                    if (over[q] && patch[q] < 0) {
                        patch[q] = next;
                        stack.push_back(q);
                    }
                }
        }
        ++next;
        const int32_t height = bottom - top + 1;
        if (height <= limit) {
            for (size_t p : members) masked[p] = 1;
        } else {
            r.tallestPatch = std::max(r.tallestPatch, height);
        }
    }

    size_t outside = 0, maskedCount = 0;
    double outsideSum = 0;
    diff.assign(n * 4, 255);
    for (size_t p = 0; p < n; ++p) {
        const int d = pixelDifference(a, b, p);
        uint8_t* out = &diff[p * 4];
        if (masked[p]) {
            ++maskedCount;
            out[0] = 60, out[1] = 60, out[2] = 200; // masked as glyphs: blue
            continue;
        }
        ++outside;
        r.maxOutside = std::max(r.maxOutside, d);
        for (size_t c = 0; c < 3; ++c)
            outsideSum += std::abs(int(a.rgba[p * 4 + c]) - int(b.rgba[p * 4 + c]));
        // The native picture dimmed; differences within the tolerance in green, brighter per
        // step; beyond it (only in patches taller than a text line) in red.
        const uint8_t grey = uint8_t(a.rgba[p * 4 + 1] / 4);
        out[0] = d > maxTolerance ? 255 : grey;
        out[1] = d > maxTolerance ? 0 : uint8_t(std::min(255, grey + 50 * d));
        out[2] = d > maxTolerance ? 0 : grey;
        ++r.histogram[size_t(std::min(d, maxTolerance + 1))];
    }
    r.maskedShare = double(maskedCount) / double(n);
    r.meanOutside = outside ? outsideSum / double(outside * 3) : 0;
    return r;
}

TEST(ScreenshotComparison, Direct3dAndCpuAgreeOutsideTheGlyphs) {
    const fs::path native = KOL_ARTIFACTS_DIR "/screens", windows = KOL_WIN_SHOTS_DIR;
    if (!fs::is_directory(windows) || fs::is_empty(windows))
        GTEST_SKIP() << "no Windows screenshots in " << windows << " yet (scripts/test-win)";
    ASSERT_TRUE(fs::is_directory(native)) << "run test_screens_shots first";
    const fs::path diffs = KOL_ARTIFACTS_DIR "/screens-diff";
    fs::create_directories(diffs);

    int32_t compared = 0;
    for (const shots::Shot& shot : shots::everyShot()) {
        const std::string file = shot.fileName + ".png";
        // The mods sheet shows the sample mods tool's live listing, which each build's first
        // frame may or may not have yet: its two pictures need not hold the same content.
        if (shot.screen == "sheet:mods") {
            std::printf("%-40s not compared: live tool content\n", file.c_str());
            continue;
        }
        Picture a, b;
        if (!launcher::loadPng(native / file, a.w, a.h, a.rgba)) {
            ADD_FAILURE() << file << ": missing in the native set";
            continue;
        }
        if (!launcher::loadPng(windows / file, b.w, b.h, b.rgba)) {
            ADD_FAILURE() << file << ": missing in the Windows set";
            continue;
        }
        ASSERT_EQ(a.w, b.w) << file;
        ASSERT_EQ(a.h, b.h) << file;
        std::vector<uint8_t> diff;
        const float scale = shot.scale == "1.5" ? 1.5f : 1.0f;
        const Comparison c = compare(a, b, scale, diff);
        launcher::writePng(diffs / file, a.w, a.h, diff.data());
        const std::string tall =
            c.tallestPatch ? " | patch " + std::to_string(c.tallestPatch) + " px tall" : "";
        std::printf("%-40s whole: max %3d mean %.3f | glyph patches %5.2f %% | outside: max %3d "
                    "mean %.4f%s\n",
                    file.c_str(), c.maxAll, c.meanAll, c.maskedShare * 100, c.maxOutside,
                    c.meanOutside, tall.c_str());
        EXPECT_LE(c.maxOutside, maxTolerance) << file;
        EXPECT_LE(c.meanOutside, meanTolerance) << file;
        std::printf("    outside, share of pixels by difference 0..4:");
        for (size_t k = 0; k <= size_t(maxTolerance); ++k)
            std::printf(" %.2f %%", double(c.histogram[k]) * 100 / double(size_t(a.w) * a.h));
        std::printf("\n");
        ++compared;
    }
    std::printf("compared %d pairs\n", compared);
}

} // namespace
