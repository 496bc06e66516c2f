// PNG files for the headless graphics: RGBA bitmaps read and written through libpng.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classes/bitmap.h"

namespace Ivra::headless {

// Null when the file is missing, is no PNG, is corrupt or is larger than 65535 on a side.
std::unique_ptr<cBitmap> read_png(const std::string& path);
// Writes width x height RGBA pixels atomically; false on any failure.
bool write_png(const std::string& path, std::uint16_t width, std::uint16_t height, const std::uint8_t* pixels);

}  // namespace Ivra::headless
