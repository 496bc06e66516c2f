// PNG decoding through libpng's full API: the header and the chunk lengths are checked first and
// libpng's own limits bound every chunk, so that a small hostile file cannot make the decoder
// allocate more than its limits allow.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "plugin_image.h"

namespace Ivra::plugin_image {

namespace {

// Ancillary chunks (text, profiles, palettes of suggestions) are small in real images.
constexpr png_alloc_size_t max_chunk_bytes = 8u << 20;
constexpr png_uint_32 max_cached_chunks = 256;

struct cSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset = 0;
    char message[160] = {};
};

void read_bytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<cSource*>(png_get_io_ptr(png));
    if (count > source->size - source->offset) png_error(png, "the file ends early");
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

void on_error(png_structp png, png_const_charp message) {
    auto* source = static_cast<cSource*>(png_get_error_ptr(png));
    std::strncpy(source->message, message ? message : "corrupt", sizeof source->message - 1);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

struct cReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~cReadStruct() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Every transform that turns any PNG into 8-bit RGBA.
void set_rgba_transforms(png_structp png, png_infop info) {
    const png_byte colour = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

std::uint32_t big32(const std::uint8_t* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

// The header and the chunk table, checked before libpng sees the file: the sides against the
// limit, and every chunk against what the file holds, so that no claimed length is allocated.
std::string check_chunks(const std::uint8_t* data, std::size_t size, std::uint32_t max_side) {
    if (size < 33 || std::memcmp(data + 12, "IHDR", 4) != 0) return "the file has no PNG header";
    std::string error = check_sides(big32(data + 16), big32(data + 20), max_side);
    if (!error.empty()) return error;
    for (std::size_t at = 8; at < size;) {
        if (size - at < 12) return "the file ends early";
        const std::uint32_t length = big32(data + at);
        const std::string type(reinterpret_cast<const char*>(data + at + 4), 4);
        if (length > size - at - 12)
            return "the chunk " + type + " claims " + std::to_string(length) + " bytes, more than the file holds";
        if (type != "IDAT" && length > max_chunk_bytes)
            return "the chunk " + type + " is larger than " + std::to_string(max_chunk_bytes) + " bytes";
        if (type == "IEND") break;
        at += 12 + static_cast<std::size_t>(length);
    }
    return {};
}

// Kept apart from decode_png: the frame that calls setjmp holds no C++ object a jump would skip.
bool decode_into(cReadStruct& read, cSource& source, std::uint32_t max_side, std::unique_ptr<cBitmap>& bitmap,
                 std::vector<png_bytep>& rows, std::string& error) {
    png_structp png = read.png;
    png_infop info = read.info;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &source, read_bytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    error = check_sides(width, height, max_side);
    if (!error.empty()) return false;
    set_rgba_transforms(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
        error = "the image has an unsupported pixel layout";
        return false;
    }
    bitmap = std::make_unique<cBitmap>(width, height);
    rows.resize(height);
    for (png_uint_32 row = 0; row < height; ++row)
        rows[row] = bitmap->get_pixels() + static_cast<std::size_t>(row) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool is_png(const std::uint8_t* data, std::size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

std::unique_ptr<cBitmap> decode_png(const std::uint8_t* data, std::size_t size, std::uint32_t max_side,
                                    std::string& error) {
    error.clear();
    if (!is_png(data, size)) {
        error = "not a PNG file";
        return nullptr;
    }
    error = check_chunks(data, size, max_side);
    if (!error.empty()) return nullptr;
    cSource source{data, size};
    cReadStruct read;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, on_error, on_warning);
    if (read.png) read.info = png_create_info_struct(read.png);
    if (!read.info) {
        error = "out of memory";
        return nullptr;
    }
    png_set_user_limits(read.png, max_side, max_side);
    png_set_chunk_malloc_max(read.png, max_chunk_bytes);
    png_set_chunk_cache_max(read.png, max_cached_chunks);
    std::unique_ptr<cBitmap> bitmap;
    std::vector<png_bytep> rows;
    if (decode_into(read, source, max_side, bitmap, rows, error)) return bitmap;
    if (error.empty()) error = source.message[0] ? source.message : "corrupt";
    return nullptr;
}

}  // namespace Ivra::plugin_image
