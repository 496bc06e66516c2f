// The sdl plug-in's text layout. Inline codes: "#C" and four digits tint in eighths (r, g, b,
// a), "#N" starts a line, "#P" a line indented by four, "#S" and "##" print nothing. A line
// feed always starts a line. The break after a full line comes at once, as the text field
// counts its caret's columns.
#include "sdl_text_layout.h"

#include <algorithm>
#include <cstring>

namespace Ivra::sdl {

namespace {

struct cPen {
    const cTextSettings& settings;
    cTextLayout& out;
    int column = 0, line = 0, printed = 0;
    bool broke_after_full = false;  // the last line break came after a full line, nothing since

    void new_line(int indent) {
        column = indent;
        ++line;
        out.columns = std::max(out.columns, column);
        broke_after_full = false;
    }
    void caret() {
        if (printed != settings.cursor) return;
        out.has_caret = true;
        out.caret_column = column, out.caret_line = line;
    }
    void glyph(unsigned char c, const cColor& tint) {
        caret();
        out.glyphs.push_back({column, line, settings.masked ? static_cast<unsigned char>('*') : c, tint});
        ++printed;
        out.columns = std::max(out.columns, ++column);
        if (settings.per_line > 0 && column >= settings.per_line) {
            new_line(0);
            broke_after_full = true;
        }
    }
};

// The length of the inline code at i, after setting its effect; 0 when there is none.
std::size_t read_code(const char* text, std::size_t i, std::size_t length, cPen& pen, cColor& tint) {
    if (text[i] != '#' || i + 1 >= length) return 0;
    const char code = text[i + 1];
    if (code == 'C' && i + 5 < length) {
        float* channels[4] = {&tint.r, &tint.g, &tint.b, &tint.a};
        for (int k = 0; k < 4; ++k)
            *channels[k] = static_cast<float>(std::clamp(text[i + 2 + k] - '0', 0, 8)) / 8.0f;
        return 6;
    }
    if (code == 'S' || code == '#') return 2;
    if (code == 'N' || code == 'P') {
        pen.new_line(code == 'P' ? 4 : 0);
        return 2;
    }
    return 0;
}

}  // namespace

cTextLayout layout_text(const char* text, const cTextSettings& settings) {
    cTextLayout out;
    if (!text) return out;
    cPen pen{settings, out};
    cColor tint(1, 1, 1, 1);
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < length;) {
        if (const std::size_t code = settings.codes ? read_code(text, i, length, pen, tint) : 0) {
            i += code;
            continue;
        }
        if (text[i] == '\n')
            pen.new_line(0);
        else
            pen.glyph(static_cast<unsigned char>(text[i]), tint);
        ++i;
    }
    pen.caret();
    // A break after the last full line opens no line of its own unless the caret sits there.
    out.lines = pen.line + (pen.broke_after_full && !(out.has_caret && out.caret_line == pen.line) ? 0 : 1);
    return out;
}

}  // namespace Ivra::sdl
