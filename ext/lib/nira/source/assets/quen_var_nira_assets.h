// The script values of the 2D asset kinds, "Sprite" and "Tileset": asset script values like the
// engine's seven (an id and one request on it, members _Ctor, id, path).
#pragma once

#include "script/quen_var_asset.h"

namespace Ivra {

inline constexpr uint32_t quen_type_sprite = 0x400190;
inline constexpr uint32_t quen_type_tileset = 0x400191;

IVRA_QUEN_ASSET_KIND(cQuenVarSprite, quen_type_sprite)
IVRA_QUEN_ASSET_KIND(cQuenVarTileset, quen_type_tileset)

namespace Nira {

// Registers "Sprite" and then "Tileset" on a context; a type already there throws
// exQuenContextDuplicate. The program calls it on its script context, where project files
// become globals of the two types.
void register_script_types(cQuenContextStated& context);

}  // namespace Nira
}  // namespace Ivra
