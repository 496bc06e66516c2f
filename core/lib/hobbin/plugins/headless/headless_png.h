// PNG files for the headless graphics: RGBA bitmaps written through libpng.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classes/bitmap.h"

namespace Ivra::headless {

// Writes width x height RGBA pixels atomically; false on any failure.
bool write_png(const std::string& path, std::uint16_t width, std::uint16_t height, const std::uint8_t* pixels);

}  // namespace Ivra::headless
