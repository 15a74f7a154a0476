// The saved games' pictures: each screenshot PNG reduced to a 64 x 36 grid of colours, cached
// for the whole process by save slot, and drawn as runs of near-equal cells. UI thread only.
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace screens {

constexpr int32_t kThumbColumns = 64, kThumbRows = 36;
// A screenshot with more pixels is not decoded (the placeholder shows): well above any real
// screen (8K is 33.2 M), far below what a small file can claim to hold.
constexpr uint64_t kThumbMaxSourcePixels = uint64_t(32) << 20;

struct SaveThumbnail {
    std::string path;            // the shot path it was made from (UTF-8)
    double shotTime = -1;        // the shot time it was made for
    bool ready = false;          // pixels hold a decoded picture
    std::vector<uint8_t> pixels; // kThumbColumns x kThumbRows cells of red, green, blue
    int32_t decodes = 0;         // files read for this entry since it was made
};

extern std::map<int32_t, SaveThumbnail> saveThumbnails;

// The grid of an RGBA image: the centred 16:9 crop, each cell the average of every
// (span / 6)-th pixel of its span in each direction.
std::vector<uint8_t> thumbnailGrid(const uint8_t* rgba, int32_t width, int32_t height);

// The slot's cached picture for this shot, decoded when the path or the time changed since the
// last try (a file that fails stays not ready until then); null and the entry dropped when
// there is no shot.
const SaveThumbnail* thumbnailFor(int32_t slot, const std::string& shot, double shotTime);

// The end of the run that starts at cell `first` of a grid row: the cells after it whose red,
// green and blue differ from the first cell's by at most 10 in sum.
int32_t thumbnailRunEnd(const uint8_t* row, int32_t first);

// The grid as opaque rectangles filling r, one per run of each row.
void drawThumbnail(ui::Rect r, const std::vector<uint8_t>& pixels);

} // namespace screens
