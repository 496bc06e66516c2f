// libFuzzer target: the plug-ins' image reader on any bytes: the PNG decoder with its header,
// chunk and side checks, and the header sides of the other formats.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plugin_image.h"

using namespace Ivra;

// Small enough that a decoded image stays a few megabytes.
constexpr std::uint32_t max_side = 1024;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto bitmap = plugin_image::decode_png(data, size, max_side, error);
    if (bitmap && (bitmap->get_width() > max_side || bitmap->get_height() > max_side)) __builtin_trap();
    if (!bitmap && error.empty()) __builtin_trap();
    std::uint32_t width = 0, height = 0;
    if (plugin_image::read_header_sides(data, size, width, height)) (void)plugin_image::check_sides(width, height, max_side);
    return 0;
}
