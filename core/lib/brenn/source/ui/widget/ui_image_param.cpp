// cUIImageParam: reading the record, resolving its texture and balancing its requests.
#include "ui/widget/ui_image_param.h"

#include <cstdint>
#include <cstring>

#include "api/api_asset_manager.h"
#include "asset/asset_texture.h"
#include "asset/brenn_resource_exception.h"
#include "dov_value.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_dov.h"
#include "ui/module/ui_text_style.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Anything but a list gives the whole cell, and a corner is set only when both its numbers are
// there. A list [0.3, 0.3] or one of three numbers therefore moves the first corner alone, leaving
// the second at (1, 1).
cZone2D<double> read_slicing(const cDovValue& definition) {
    cZone2D<double> zone(cVector2D<double>(0, 0), cVector2D<double>(1, 1));
    const cDovValue slicing = ui_member(definition, "Slicing", cDovValue());
    if (!slicing.is_aggregate()) return zone;
    const std::size_t size = slicing.size();
    const auto real = [&](long long i) { return slicing.get(i, cDovValue(0.0)).to_double(); };
    if (size >= 2) zone.first.set(real(0), real(1));
    if (size >= 4) zone.second.set(real(2), real(3));
    return zone;
}

cVector2D<long long> read_pair(const cDovValue& definition, const char* key, const cVector2D<long long>& fallback) {
    const cDovValue value = ui_member(definition, key, cDovValue());
    return value.is_nil() ? fallback : read_dov_int_vector2(value, 0, fallback);
}

// The texture asset a record names, or an exception naming it.
std::shared_ptr<cAssetTexture> find_texture(cModuleUI& owner, const std::string& name) {
    std::shared_ptr<cAssetTexture> asset = owner.get_assets() ? owner.get_assets()->get_texture(name) : nullptr;
    if (!asset) throw exBrennResourceException("Could not find hobbin texture asset " + name);
    return asset;
}

}  // namespace

cUIImageParam::cUIImageParam() = default;

cUIImageParam::cUIImageParam(const cTextureHandle& handle, const cColor& tint, const cVector2D<long long>& grid_size,
                             const cVector2D<long long>& tile_id, const cZone2D<double>& slicing)
    : handle(handle), tint(tint), grid_size(grid_size), tile_id(tile_id), slicing(slicing) {}

cUIImageParam::cUIImageParam(std::string texture, const cColor& tint, const cVector2D<long long>& grid_size,
                             const cVector2D<long long>& tile_id, const cZone2D<double>& slicing)
    : texture(std::move(texture)), tint(tint), grid_size(grid_size), tile_id(tile_id), slicing(slicing) {}

// No initializer names the handle, so it stays {-1, -1}: a record read without "Texture" is unset,
// and one with it resolves by name.
cUIImageParam::cUIImageParam(const cDovValue& definition)
    : texture(ui_member(definition, "Texture", "").to_string()),
      tint(*read_dov_color(ui_member(definition, "Tint", cDovValue()), 0, cColor(1, 1, 1, 1))),
      grid_size(read_pair(definition, "GridSize", {1, 1})),
      tile_id(read_pair(definition, "TileId", {0, 0})),
      slicing(read_slicing(definition)) {}

// The comparison is exact and case-sensitive, so "white" is not the key word "WHITE" and goes on
// to be looked up as an asset name.
bool cUIImageParam::is_default_image() const {
    // The store indexes exactly its key words; matching them here also holds before it loads.
    for (const char* word : cAssetsUIDefaultStore::key_words)
        if (texture == word) return true;
    return false;
}

// A name takes precedence over the handle, which is read only when the name is empty. Unlike
// request_texture, a missing asset manager does not throw here but gives id -1.
cTextureHandle cUIImageParam::get_texture(cModuleUI& owner) const {
    if (texture.empty()) return handle;
    if (is_default_image()) return owner.get_store().get(hash64(texture));
    const std::int32_t id = owner.get_assets() ? owner.get_assets()->get_texture_handle(texture, 2, false) : -1;
    return {id, -1};
}

// The grid and tile numbers are narrowed to 16 bits, so they must lie within -32768 to 32767 to
// reach the clip unchanged.
cTextureClip cUIImageParam::to_clip(cModuleUI& owner) const {
    return cTextureClip(get_texture(owner), static_cast<std::int16_t>(tile_id.x), static_cast<std::int16_t>(tile_id.y),
                        static_cast<std::int16_t>(grid_size.x), static_cast<std::int16_t>(grid_size.y), slicing, 0);
}

// Pair each call with one release_texture. Both look the asset up by the current name, so the
// public texture member must not change between them, or the release goes to another asset.
void cUIImageParam::request_texture(cModuleUI& owner) const {
    if (texture.empty() || is_default_image()) return;
    find_texture(owner, texture)->add_request(cAsset::default_load_order, 2);
}

// This throws too when the name no longer resolves, which matters to callers that release from a
// destructor.
void cUIImageParam::release_texture(cModuleUI& owner) const {
    if (texture.empty() || is_default_image()) return;
    find_texture(owner, texture)->release_request();
}

const cUIImageParam& default_image_style() {
    static const cUIImageParam style;
    return style;
}

cUIImageParam default_store_image(const char* key_word) {
    return cUIImageParam(key_word, cColor(1, 1, 1, 1), {1, 1}, {0, 0},
                         cZone2D<double>(cVector2D<double>(0.3, 0.3), cVector2D<double>(0.7, 0.7)));
}

// The fallback is used whole or not at all: when the key is present, members missing inside it
// take the record's own defaults, not the fallback's values.
cUIImageParam read_image_style(const cDovValue& definition, const char* key, const cUIImageParam& fallback) {
    if (definition.is_nil() || !definition.has_key(key)) return fallback;
    return cUIImageParam(definition.at(key));
}

}  // namespace Ivra
