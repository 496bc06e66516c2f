// PNG files for the headless graphics: RGBA bitmaps read and written through libpng.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classes/bitmap.h"

namespace Ivra::headless {

// Null with the reason when the file is missing, no regular file, too large, no PNG, corrupt
// or larger on a side than the setting "maximageside".
std::unique_ptr<cBitmap> read_png(const std::string& path, std::string& error);
// Writes width x height RGBA pixels atomically; false on any failure.
bool write_png(const std::string& path, std::uint16_t width, std::uint16_t height, const std::uint8_t* pixels);

}  // namespace Ivra::headless
