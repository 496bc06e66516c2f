// make_bitmap_font: renders the default bitmap font, data/+ivra/font/garamondExport.png.
//
// A 256 x 256 RGBA image of 16 x 16 cells of 16 pixels; character code c (Latin-1) sits in
// cell (c mod 16, c / 16), white with the glyph's coverage as alpha, on transparent. Codes
// without a printable glyph (controls, 127 to 159) stay empty. The baseline leaves room for the
// lowest and highest ink of ASCII (the underscore, the descenders, the brackets); a glyph taller
// still (an accented capital) is moved into its cell rather than cut.
//
//   make_bitmap_font [FONT.ttf [OUT.png]]
//
// Needs FreeType and libpng (Debian libfreetype-dev, libpng-dev) and the font of
// fonts-dejavu-core; built only on request (cmake -DIVRA_FONT_TOOL=ON, target make_bitmap_font).
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int cell = 16;
constexpr int side = 16 * cell;
// The em in pixels: the ink of ASCII in DejaVu Sans Mono just fills the cell's height.
constexpr int em_pixels = 15;

bool printable(unsigned code) { return (code >= 32 && code < 127) || code >= 160; }

// Copies the rendered glyph of `code` into its cell: centred across, on a shared baseline.
void place_glyph(FT_Face face, unsigned code, int baseline, std::vector<unsigned char>& rgba) {
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return;
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    const int advance = static_cast<int>(glyph->advance.x >> 6);
    const int cell_x = static_cast<int>(code % 16) * cell, cell_y = static_cast<int>(code / 16) * cell;
    const int left = cell_x + (cell - advance) / 2 + glyph->bitmap_left;
    const int rows = static_cast<int>(bitmap.rows);
    const int top = std::clamp(cell_y + baseline - glyph->bitmap_top, cell_y, cell_y + std::max(0, cell - rows));
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = left + static_cast<int>(column), y = top + static_cast<int>(row);
            // Nothing leaves its own cell.
            if (x < cell_x || x >= cell_x + cell || y < cell_y || y >= cell_y + cell) continue;
            unsigned char& alpha = rgba[(static_cast<size_t>(y) * side + x) * 4 + 3];
            alpha = std::max(alpha, bitmap.buffer[row * bitmap.pitch + column]);
        }
    }
}

// The most the ASCII glyphs' ink rises above the baseline, and falls below it.
struct cInk {
    int above = 0, below = 0;
};
cInk ascii_ink(FT_Face face) {
    cInk ink;
    for (unsigned code = 33; code < 127; ++code) {
        if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        if (glyph->bitmap.rows == 0) continue;
        ink.above = std::max(ink.above, glyph->bitmap_top);
        ink.below = std::max(ink.below, static_cast<int>(glyph->bitmap.rows) - glyph->bitmap_top);
    }
    return ink;
}

}  // namespace

int main(int argc, char** argv) {
    const char* font = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    const char* out = argc > 2 ? argv[2] : "data/+ivra/font/garamondExport.png";

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, font, 0, &face) != 0) {
        std::fprintf(stderr, "make_bitmap_font: cannot open the font %s\n", font);
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, em_pixels);
    // Not the font's ascender: with its descender that overfills the cell, and the underscore
    // and the descenders fell outside.
    const cInk ink = ascii_ink(face);
    const int baseline = ink.above + std::max(0, cell - ink.above - ink.below) / 2;

    // White everywhere; only the alpha carries the glyphs.
    std::vector<unsigned char> rgba(static_cast<size_t>(side) * side * 4, 255);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
    for (unsigned code = 0; code < 256; ++code)
        if (printable(code)) place_glyph(face, code, baseline, rgba);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, out, 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "make_bitmap_font: cannot write %s: %s\n", out, image.message);
        return 1;
    }
    return 0;
}
