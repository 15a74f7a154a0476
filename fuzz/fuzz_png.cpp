// libFuzzer target: the PNG reader and its inflate on arbitrary bytes. The input is also read
// behind a ready-made signature and RGBA header, so an empty corpus reaches the chunk walk,
// the inflate and the unfiltering.
#include "base/png.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    launcher::decodePng(data, size, width, height, pixels);

    const uint8_t pixels3x2[24] = {};
    std::vector<uint8_t> file = launcher::encodePng(3, 2, pixels3x2);
    file.resize(33); // signature and a 3 x 2 RGBA IHDR
    std::vector<uint8_t> idat(data, data + size);
    launcher::appendPngChunk(file, "IDAT", idat);
    launcher::decodePng(file.data(), file.size(), width, height, pixels);

    std::vector<uint8_t> out;
    launcher::inflateZlibUpTo(data, size, out, 1 << 20);
    return 0;
}
