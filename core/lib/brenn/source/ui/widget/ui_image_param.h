// cUIImageParam: the appearance record of every interface image (an explicit texture or a
// texture named by a default key word or an asset id, a tint, a grid cell and a sub-zone),
// with its definition keys, the texture requests it holds and the clip it draws.
#pragma once

#include <string>

#include "classes/color.h"
#include "classes/vector.h"
#include "classes/zone.h"
#include "graphics/graphics_records.h"

namespace Ivra {

class cDovValue;
class cModuleUI;

class cUIImageParam {
public:
    // The default record: no texture, white, one cell, the whole cell.
    cUIImageParam();
    cUIImageParam(const cTextureHandle& handle, const cColor& tint, const cVector2D<long long>& grid_size,
                  const cVector2D<long long>& tile_id, const cZone2D<double>& slicing);
    cUIImageParam(std::string texture, const cColor& tint, const cVector2D<long long>& grid_size,
                  const cVector2D<long long>& tile_id, const cZone2D<double>& slicing);
    // "Texture", "Tint", "GridSize", "TileId", "Slicing"; a missing key or a short list keeps its default.
    explicit cUIImageParam(const cDovValue& definition);

    // The name is a key word of the default store ("WHITE", "BUTTONPRESSED", ...), as written.
    bool is_default_image() const;
    // The own handle for no name, the store's for a key word, else the texture asset's (-1 missing).
    cTextureHandle get_texture(cModuleUI& owner) const;
    cTextureClip to_clip(cModuleUI& owner) const;
    // A request (1024, 2) on the named texture asset; nothing for no name or a key word.
    // Throws exBrennResourceException "Could not find hobbin texture asset " + name.
    void request_texture(cModuleUI& owner) const;
    void release_texture(cModuleUI& owner) const;
    // No name and no handle.
    bool is_unset() const { return texture.empty() && handle.is_empty(); }

    cTextureHandle handle{-1, -1};
    std::string texture;
    cColor tint{1, 1, 1, 1};
    cVector2D<long long> grid_size{1, 1};
    cVector2D<long long> tile_id{0, 0};
    cZone2D<double> slicing{cVector2D<double>(0, 0), cVector2D<double>(1, 1)};
};

// The record's other name.
using cUIImageStyle = cUIImageParam;

// Built once: the default record.
const cUIImageParam& default_image_style();

// A default key word with the sub-zone (0.3, 0.3)-(0.7, 0.7): the stretched centre of the
// default interface images.
cUIImageParam default_store_image(const char* key_word);

// The member under key as a record, or a copy of the fallback when absent.
cUIImageParam read_image_style(const cDovValue& definition, const char* key, const cUIImageParam& fallback);

}  // namespace Ivra
