// cnSpriteState::draw: the visible cells of one layer, texture entry by entry.

#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "app/application.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"
#include "render/shader_set.h"
#include "sprite/sprite_state.h"

namespace Ivra::Nira {

namespace {

// The "recolor" uniform of the blue-recolour program, looked up once for the run.
std::int32_t recolor_location(cApiGraphics& graphics, std::int32_t program) {
    // The static is set on the first call and both arguments are ignored afterwards, so callers
    // must pass the same program each time.
    static const std::int32_t location = graphics.shaders->get_uniform_location(program, "recolor");
    return location;
}

cDrawOptions cell_options(bool mirrored) { return cDrawOptions(true, mirrored, false, cVector2D<double>(0, 0)); }

}  // namespace

// Collects the layer's visible cells once, then draws the whole set for each texture entry in
// turn, so entries are layered across the sprite rather than cell by cell. _textureTints is
// indexed unchecked and must hold a colour for each entry.
void cnSpriteState::draw(int layer, const cColor& color) {
    auto& hobbin = _application->get_module<cModuleHobbin>();
    auto& graphics = hobbin.get_api<cApiGraphics>();
    auto& assets = hobbin.get_api<cApiAssetManager>();
    const cnSprite& sprite = *_sprite;
    const bool mirrored = is_mirrored();
    // Layer 3 drops the state's and the caller's colours and keeps just the product of their
    // alphas: 0.5 and 0.5 give white at 0.25.
    const cColor base = layer == 3 ? cColor(1, 1, 1, _color.a * color.a) : _color * color;
    // The casts cut the fraction, so a tile 33 wide at scale 0.5 is drawn 16 wide.
    const cVector2D<long long> size(static_cast<std::int32_t>(sprite.get_tile_size().x * _scale.x),
                                    static_cast<std::int32_t>(sprite.get_tile_size().y * _scale.y));
    const cVector2D<long long> at = layer == 0 ? get_draw_offset() : layer == 3 ? get_ground_offset()
                                                                                : cVector2D<long long>(0, 0);
    const auto& grid = sprite.get_grid_size();
    _cells.clear();
    for (long long y = 0; y < grid.y; ++y)
        for (long long x = 0; x < grid.x; ++x) {
            const cnSpriteTile& tile = sprite.get_tile(static_cast<std::size_t>(y * grid.x + x));
            if (tile.layer == layer && is_tile_visible(tile))
                _cells.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
        }
    const auto& multi = sprite.get_multi_asset_textures();
    const auto& recolor = sprite.get_recolor_textures();
    // Cursors into the two index lists. Each moves on only when n reaches its next texture index,
    // so both lists must ascend; an index out of order would stall its cursor and leave later
    // entries unmatched.
    std::size_t i = 0, j = 0;
    const auto& textures = sprite.get_textures();
    for (std::size_t n = 0; n < textures.size(); ++n) {
        const cnSpriteTexture& texture = textures[n];
        const cColor tint = base * _textureTints[n];
        std::size_t choice = 0;
        if (i < multi.size() && multi[i] == n)
            choice = static_cast<std::size_t>(std::max(0, _assetChoices[i++]));
        cColor shade(1, 1, 1, 1);
        if (j < recolor.size() && recolor[j] == n)
            shade = _recolorColors[j++];
        // This skip comes after both cursors have moved, so a skipped entry still uses up its
        // choice and colour and later entries keep their own.
        if (choice >= texture.get_texture_count())
            continue;
        cTextureHandle handle(assets.get_texture_handle(texture.get_texture_id(choice), 2), -1);
        const auto effect = texture.get_effect();
        // A raw shadow is one centred image for the layer, drawn even when no cell was collected
        // and without cell translation or mirroring.
        if (effect == cnSpriteTexture::RawShadow) {
            if (layer == 3)
                graphics.draw2d->draw_clip_ex(at, size, cTextureClip(handle, 0), tint, cDrawOptions::centred());
            continue;
        }
        // A masked entry lacking its second id draws without overlay.
        if (texture.is_masked() && choice + 1 < texture.get_texture_count())
            handle.overlay = assets.get_texture_handle(texture.get_texture_id(choice + 1), 2);
        // Without shader support a BlueRecolor entry is drawn with its plain tint and its shade
        // goes unused.
        const bool shaded = effect == cnSpriteTexture::BlueRecolor && graphics.supports_shaders();
        if (shaded) {
            auto& generator = hobbin.get_api<cApiShaderGenerator>();
            const std::int32_t program = generator.get_recolor_set()->get_program(0);
            graphics.shaders->use_program(program);
            graphics.shaders->set_uniform_color(recolor_location(graphics, program), shade);
        }
        const bool white = effect == cnSpriteTexture::Untintable || effect == cnSpriteTexture::UntintableMasked ||
                           effect == cnSpriteTexture::UNUSED;
        // White entries ignore the tint, alpha included. MonochromeRecolor multiplies its shade in
        // here, while BlueRecolor receives it through the uniform.
        const cColor colour = white ? cColor(1, 1, 1, 1)
                                    : effect == cnSpriteTexture::MonochromeRecolor ? shade * tint : tint;
        const cDrawOptions options = cell_options(mirrored);
        for (const auto& cell : _cells) {
            // The translation is already in whole pixels, halved toward zero, and is not
            // multiplied by the scale.
            const auto shift = sprite.get_tile(static_cast<std::size_t>(cell.y * grid.x + cell.x)).get_translation();
            const cTextureClip clip(handle, cell.x, cell.y, static_cast<std::int16_t>(grid.x),
                                    static_cast<std::int16_t>(grid.y), cTextureClip::default_sub_zone(), 0);
            graphics.draw2d->draw_clip_ex({at.x + shift.x, at.y + shift.y}, size, clip, colour, options);
        }
        // Binds the unlit program again so that the next entry, or whatever draws after this call,
        // is not recoloured.
        if (shaded)
            graphics.shaders->use_program(hobbin.get_api<cApiShaderGenerator>().get_unlit_set()->get_program(0));
    }
}

}  // namespace Ivra::Nira
