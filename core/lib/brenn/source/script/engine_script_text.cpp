// The text functions: print and print_centered at a transform or a point, and the font texture.
#include "binding/quen_binding.h"
#include "binding/quen_compatible.h"
#include "engine/quen_var_transform.h"
#include "script/content_checks.h"
#include "script/engine_script_functions.h"

namespace Ivra {
namespace {

using tContext = cQuenContextStated;
using tServices = cEngineScriptServices;
using tVar = const tQuenVarPtr&;

// Both printing functions use the same size and advance, so they differ only in the style and the
// draw call.
constexpr long long text_glyph_size = 16;
constexpr long long text_glyph_advance = 12;
constexpr std::uint16_t no_count_limit = 0xFFFF;  // -1

// Only the tint's colour is used: the glyphs come from the current font texture.
template <bool Centred>
void draw_text(cApiGraphics& graphics, const cVector2D<long long>& position, const std::string& text,
               const cTextureTint& tint) {
    // Resolved at compile time, so each instantiation holds a single draw call.
    if constexpr (Centred) {
        graphics.draw2d->draw_text(position, text_glyph_size, text_glyph_advance, text, tint.tint, cTextStyle::centred(),
                                   no_count_limit);
    } else {
        const cTextStyle plain(0, 0, 0, 1, 0, 0);
        graphics.draw2d->draw_text_ex(position, text_glyph_size, text_glyph_advance, text, tint.tint, plain, no_count_limit);
    }
}

template <bool Centred>
void bind_print(tContext& context, const char* name, const tServices& s) {
    // The transform form: Color is argument 2, and the text is drawn at (0, 0) because the pushed
    // transform already carries the place, rotation and scale.
    bind_function(context, name, [s](tContext& c, const cQuenVarTransform2D& transform, const cQuenVarString& text,
                                     tVar colour) {
        cApiGraphics& graphics = s.graphics();
        const cTextureTint tint = check_visual_content(c, s.assets(), 2, colour);
        // Pushed after the colour check and popped when the body ends, also when drawing throws.
        const cPushedTransform pushed(graphics, *transform.get_value(c));
        draw_text<Centred>(graphics, cVector2D<long long>(0, 0), *text.get_value(c), tint);
    }, {{"Transform"}, {"Text"}, {"Color"}});
    // The point form pushes nothing, so X and Y count in whatever transform is current at the
    // call. Color is argument 3 here.
    bind_function(context, name, [s](tContext& c, tVar x, tVar y, const cQuenVarString& text, tVar colour) {
        cApiGraphics& graphics = s.graphics();
        cApiAssetManager& assets = s.assets();
        // X and Y are checked together, starting at position 0, and give whole-number coordinates.
        const cVector2D<long long> position = get_integer_vector2d_compatible(c, 0, x, y);
        const cTextureTint tint = check_visual_content(c, assets, 3, colour);
        draw_text<Centred>(graphics, position, *text.get_value(c), tint);
    }, {{"X"}, {"Y"}, {"Text"}, {"Color"}});
}

}  // namespace

void register_text_functions(tContext& context, const tServices& s) {
    // The template flag alone separates the two names; each gets a transform form and a point
    // form.
    bind_print<false>(context, "graphics.print", s);
    bind_print<true>(context, "graphics.print_centered", s);
}

// Registered after the shapes: the last graphics row.
void register_font_function(tContext& context, const tServices& s) {
    bind_function(context, "graphics.set_font_texture", [s](tContext& c, tVar texture) {
        cApiGraphics& graphics = s.graphics();
        // This is the check used for colours too, so a colour is accepted and leaves the texture
        // at 0, none.
        const cTextureTint tint = check_visual_content(c, s.assets(), 0, texture);
        // Only the texture is used and the tint is dropped. The setting stays in the service after
        // the call, so it applies to later prints.
        graphics.textures->set_current(cTextureHandle(tint.texture, -1));
    }, {{"Texture"}});
}

}  // namespace Ivra
