// cUITextStyle (font, texture name, glyph size, tint) of every text-drawing widget, the
// TextLine and InputConfigEntry records built on it, and the reader of styles from widget
// definitions (the colour and vector readers are the Dov library's).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "classes/color.h"
#include "classes/vector.h"
#include "dov_readers.h"
#include "graphics/graphics_records.h"

namespace Ivra {

class cDovValue;
class cModuleUI;

class cUITextStyle {
public:
    cUITextStyle(const cTextureHandle& font, std::int16_t size, const cColor& tint);
    // "Texture" (a string, ""), "Size" (an integer, 16), "Tint" (a colour, white).
    explicit cUITextStyle(const cDovValue& definition);

    // Makes the font current: the handle, else the texture asset named, else the module's
    // default font. The name is looked up at every bind.
    void bind(cModuleUI& module) const;
    // The tint text is drawn with: halved in red, green and blue while the widget is disabled.
    cColor shown_tint(bool enabled) const;

    cTextureHandle font{-1, -1};
    std::string texture_name;
    std::int16_t size = 16;
    cColor tint{1, 1, 1, 1};
};

// The style of labels and input-configuration widgets: a text style, a flag and a second text.
struct TextLine {
    TextLine(const cUITextStyle& style, std::uint8_t flag, std::string text)
        : style(style), flag(flag), text(std::move(text)) {}
    cUITextStyle style;
    std::uint8_t flag;
    std::string text;
};

// The style of the digital input-configuration row: the title's share of the width, the
// masking mode's width in pixels and the font.
struct InputConfigEntry {
    InputConfigEntry(float label_percent, std::int16_t masker_width, const cUITextStyle& font)
        : label_percent(label_percent), masker_width(masker_width), font(font) {}
    float label_percent;
    std::int16_t masker_width;
    cUITextStyle font;
};

// The member under key of an object as a style, or a copy of the fallback when absent.
cUITextStyle read_text_style(const cDovValue& definition, const char* key, const cUITextStyle& fallback);

}  // namespace Ivra
