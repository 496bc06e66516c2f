// PNG through libpng's simplified API: whole images in memory, always 8-bit RGBA.
#include "headless_png.h"

#include <png.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "util/files.h"

namespace Ivra::headless {

namespace {

constexpr png_uint_32 max_side = 65535;

struct cPngImage {
    png_image image{};
    cPngImage() {
        image.version = PNG_IMAGE_VERSION;
        image.format = PNG_FORMAT_RGBA;
    }
    ~cPngImage() { png_image_free(&image); }
};

bool read_bytes(const std::string& path, std::vector<char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

std::unique_ptr<cBitmap> read_png(const std::string& path) {
    std::vector<char> bytes;
    if (!read_bytes(path, bytes) || bytes.empty()) return nullptr;
    cPngImage png;
    if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) return nullptr;
    png.image.format = PNG_FORMAT_RGBA;
    if (png.image.width > max_side || png.image.height > max_side) return nullptr;
    auto bitmap = std::make_unique<cBitmap>(png.image.width, png.image.height);
    if (!png_image_finish_read(&png.image, nullptr, bitmap->get_pixels(), 0, nullptr)) return nullptr;
    return bitmap;
}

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
