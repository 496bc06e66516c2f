// write_rgba_png: what the asset drawers share, writing an RGBA image (rows from the top,
// four bytes a pixel) to a PNG file with libpng; an error names the tool and the file.
#pragma once

#include <png.h>

#include <cstdio>
#include <string>

inline bool write_rgba_png(const std::string& path, int width, int height, const void* pixels, const char* tool) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr)) return true;
    std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, path.c_str(), image.message);
    return false;
}
