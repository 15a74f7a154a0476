// libFuzzer target: the PNG reader and its inflate on arbitrary bytes.
#include "launcher/png.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    launcher::decodePng(data, size, width, height, pixels);
    std::vector<uint8_t> out;
    launcher::inflateZlibUpTo(data, size, out, 1 << 20);
    return 0;
}
