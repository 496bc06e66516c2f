// PNG files of the headless graphics, written through libpng's simplified API (they are read
// through the plug-ins' shared image reader).
#include "headless_png.h"

#include <png.h>

#include "util/files.h"

namespace Ivra::headless {

namespace {

struct cPngImage {
    png_image image{};
    cPngImage() {
        image.version = PNG_IMAGE_VERSION;
        image.format = PNG_FORMAT_RGBA;
    }
    ~cPngImage() { png_image_free(&image); }
};

}  // namespace

bool write_png(const std::string& path, std::uint16_t width, std::uint16_t height, const std::uint8_t* pixels) {
    if (pixels == nullptr || width == 0 || height == 0) return false;
    cPngImage png;
    png.image.width = width;
    png.image.height = height;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(png.image, size, 0, pixels, 0, nullptr)) return false;
    std::string encoded(size, '\0');
    if (!png_image_write_to_memory(&png.image, encoded.data(), &size, 0, pixels, 0, nullptr)) return false;
    encoded.resize(size);
    return write_file_atomic(path, encoded);
}

}  // namespace Ivra::headless
