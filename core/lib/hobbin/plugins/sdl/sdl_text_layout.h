// The sdl plug-in's text layout: where each glyph of a text draw goes, in columns and lines,
// as the text style's bytes and first int set it out.
#pragma once

#include <vector>

#include "classes/color.h"

namespace Ivra::sdl {

// Byte 0 centres the block on the anchor, byte 1 gives the glyphs a drop shadow, byte 2 masks
// every character as "*", byte 3 reads the inline codes (without it "#" is a glyph like any
// other); a first int above 0 breaks a line after that many glyphs.
struct cTextSettings {
    bool centred = false;
    bool shadowed = false;
    bool masked = false;
    bool codes = true;
    int per_line = 0;
    int cursor = -1;
};

struct cPlacedGlyph {
    int column, line;
    unsigned char c;
    cColor tint;
};

struct cTextLayout {
    std::vector<cPlacedGlyph> glyphs;
    int columns = 0;  // the widest line
    int lines = 1;
    bool has_caret = false;
    int caret_column = 0, caret_line = 0;
};

cTextLayout layout_text(const char* text, const cTextSettings& settings);

}  // namespace Ivra::sdl
