// cUITextStyle and the colour and vector readers of widget definitions.
#include "ui/module/ui_text_style.h"

#include <stdexcept>

#include "api/api_asset_manager.h"
#include "graphics/graphics_groups.h"
#include "ui/module/module_ui.h"
#include "ui/widget/ui_widget.h"
#include "ui/module/ui_dov.h"

namespace Ivra {

namespace {

cColor color_from_text(const std::string& text) {
    if (cColor::is_named(text)) return cColor::get_named(text);
    return cColor(text);
}

}  // namespace

cUITextStyle::cUITextStyle(const cTextureHandle& font, std::int16_t size, const cColor& tint)
    : font(font), size(size), tint(tint) {}

cUITextStyle::cUITextStyle(const cDovValue& definition)
    : texture_name(ui_member(definition, "Texture", "").as_string()),
      size(static_cast<std::int16_t>(ui_member(definition, "Size", 16).as_integer())),
      tint(*read_dov_color(ui_member(definition, "Tint", cDovValue()), 0, cColor(1, 1, 1, 1))) {}

void cUITextStyle::bind(cModuleUI& module) const {
    cTextureHandle handle = font;
    if (handle.is_empty() && !texture_name.empty() && module.get_assets())
        handle = {module.get_assets()->get_texture_handle(texture_name, 2, false), -1};
    if (handle.is_empty()) handle = module.get_store().get_font();
    if (module.get_graphics()) module.get_graphics()->textures->set_current(handle);
}

cColor cUITextStyle::shown_tint(bool enabled) const {
    if (enabled) return tint;
    return cColor(tint.r * 0.5f, tint.g * 0.5f, tint.b * 0.5f, tint.a);
}

const cUITextStyle& iUI::default_text_style() {
    static const cUITextStyle style(cTextureHandle(-1, -1), 16, cColor(1, 1, 1, 1));
    return style;
}

cUITextStyle read_text_style(const cDovValue& definition, const char* key, const cUITextStyle& fallback) {
    if (definition.is_nil() || !definition.has_key(key)) return fallback;
    return cUITextStyle(definition.get(key, cDovValue()));
}

std::optional<cColor> read_dov_color(const cDovValue& value, int index, const std::optional<cColor>& fallback) {
    if (value.is_type(cDovValue::STRING)) return color_from_text(value.as_string());
    if (!value.is_aggregate() || value.size() == 0 || index < 0) return fallback;
    const std::size_t size = value.size();
    const cDovValue first = value.get(0, cDovValue());
    if (first.is_type(cDovValue::STRING)) {
        const cDovValue picked = value.get(index, cDovValue());
        if (size < static_cast<std::size_t>(index) + 1 || picked.is_nil()) return fallback;
        return color_from_text(picked.to_string());
    }
    const std::size_t base = 4 * static_cast<std::size_t>(index);
    if (size < base + 4) return fallback;
    float parts[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const cDovValue part = value.get(static_cast<long long>(base + i), cDovValue());
        if (part.is_nil()) return fallback;
        parts[i] = static_cast<float>(part.to_double());
    }
    return cColor(parts[0], parts[1], parts[2], parts[3]);
}

cVector2D<long long> read_dov_int_vector2(const cDovValue& value, int index, const cVector2D<long long>& fallback) {
    if (!value.is_aggregate()) throw std::invalid_argument("A vector pair needs a list or an object");
    const long long first = 2LL * index;
    if (index < 0 || value.size() < static_cast<std::size_t>(first) + 2) return fallback;
    return {value.get(first, cDovValue(0)).to_integer(), value.get(first + 1, cDovValue(0)).to_integer()};
}

}  // namespace Ivra
