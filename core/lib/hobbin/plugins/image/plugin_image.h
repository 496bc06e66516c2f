// Image files for the plug-ins that read them: bounded reading, PNG through libpng, and the
// sides other formats state in their headers, so that no image is decoded before its size is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classes/bitmap.h"

namespace Ivra {

class cDovValue;

namespace plugin_image {

struct cImageLimits {
    std::uint32_t max_side = 16384;
    std::uint64_t max_file_size = 256ull << 20;
};

// From the settings "maximageside" and "maxfilesize"; a missing or unusable one keeps its default.
void configure_image_limits(const cDovValue& settings);
cImageLimits image_limits();

// The whole of a regular file no larger than max_size; false with the reason otherwise.
bool read_image_file(const std::string& path, std::uint64_t max_size, std::vector<std::uint8_t>& bytes,
                     std::string& error);

bool is_png(const std::uint8_t* data, std::size_t size);

// 8-bit RGBA rows from the top; null with the reason when the bytes hold no PNG, a corrupt
// one, or one wider or taller than max_side.
std::unique_ptr<cBitmap> decode_png(const std::uint8_t* data, std::size_t size, std::uint32_t max_side,
                                    std::string& error);

// The sides a JPEG, BMP, GIF or TIFF header states; false when none can be read.
bool read_header_sides(const std::uint8_t* data, std::size_t size, std::uint32_t& width, std::uint32_t& height);

// Decodes what is no PNG; null with the reason when it cannot.
using tDecodeOther = std::unique_ptr<cBitmap> (*)(const std::vector<std::uint8_t>& bytes, std::uint32_t max_side,
                                                  std::string& error);

// A plug-in's load_bitmap entry: the file's bitmap within the limits (the caller owns it), or
// null with a warning that names the plug-in, the file and the reason. Without `other`, PNG only.
cBitmap* load_bitmap(const char* plugin, const char* path, tDecodeOther other);

// Empty when width x height fits the limit, else the reason.
std::string check_sides(std::uint32_t width, std::uint32_t height, std::uint32_t max_side);

}  // namespace plugin_image
}  // namespace Ivra
