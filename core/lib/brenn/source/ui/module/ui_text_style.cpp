// cUITextStyle and the reader of styles from widget definitions.
#include "ui/module/ui_text_style.h"

#include "api/api_asset_manager.h"
#include "graphics/graphics_groups.h"
#include "ui/module/module_ui.h"
#include "ui/widget/ui_widget.h"
#include "ui/module/ui_dov.h"

namespace Ivra {

cUITextStyle::cUITextStyle(const cTextureHandle& font, std::int16_t size, const cColor& tint)
    : font(font), size(size), tint(tint) {}

// font is not in the list and keeps its {-1, -1} initializer, so a style read from a definition
// gets its font in bind, by texture name or from the module.
cUITextStyle::cUITextStyle(const cDovValue& definition)
    : texture_name(ui_member(definition, "Texture", "").as_string()),
      size(static_cast<std::int16_t>(ui_member(definition, "Size", 16).as_integer())),
      tint(*read_dov_color(ui_member(definition, "Tint", cDovValue()), 0, cColor(1, 1, 1, 1))) {}

// Works on a local copy of the handle, so the style never remembers a looked-up font. A lookup
// that yields an empty handle falls through to the store's font, and a later bind tries the name
// again.
void cUITextStyle::bind(cModuleUI& module) const {
    cTextureHandle handle = font;
    if (handle.is_empty() && !texture_name.empty() && module.get_assets())
        handle = {module.get_assets()->get_texture_handle(texture_name, 2, false), -1};
    if (handle.is_empty()) handle = module.get_store().get_font();
    if (module.get_graphics()) module.get_graphics()->textures->set_current(handle);
}

// Alpha is kept, so disabled text darkens without turning more transparent: (1, 0.8, 0.6, 1)
// becomes (0.5, 0.4, 0.3, 1).
cColor cUITextStyle::shown_tint(bool enabled) const {
    if (enabled) return tint;
    return cColor(tint.r * 0.5f, tint.g * 0.5f, tint.b * 0.5f, tint.a);
}

// One shared object, built at the first call. It has neither a handle nor a texture name, so bind
// resolves it to the module's default font.
const cUITextStyle& iUI::default_text_style() {
    static const cUITextStyle style(cTextureHandle(-1, -1), 16, cColor(1, 1, 1, 1));
    return style;
}

// The fallback is taken whole or not at all. A member holding just "Size" 20 gives size 20 with a
// white tint and no texture name, whatever the fallback's tint and font are.
cUITextStyle read_text_style(const cDovValue& definition, const char* key, const cUITextStyle& fallback) {
    if (definition.is_nil() || !definition.has_key(key)) return fallback;
    return cUITextStyle(definition.get(key, cDovValue()));
}

}  // namespace Ivra
