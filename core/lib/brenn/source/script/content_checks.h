// The content checks: a script argument that names something to draw or play (a Color, an
// asset value, an "r:" resource reference or a colour text) becomes a texture and tint or an
// audio handle; anything else is refused as a "_compatible" argument error.
#pragma once

#include <cstdint>
#include <string_view>

#include "classes/color.h"
#include "values/quen_types.h"

namespace Ivra {

class cApiAssetManager;

// Texture 0 is none, -1 a texture asset the manager does not have.
struct cTextureTint {
    std::int32_t texture = 0;
    cColor tint = cColor(1, 1, 1, 1);
};

// At least three characters beginning exactly with "r:"; the id is the rest.
bool is_resource_reference(std::string_view text);

// Each refuses with exDovScriptFunctionInvalidParamTypeInternal at `position`, the argument's
// place in the script call.
cTextureTint check_visual_content(cQuenContextStated& context, cApiAssetManager& assets, std::int32_t position,
                                  const tQuenVarPtr& value);
// -1 passes on for an id the manager does not have.
std::int32_t check_sound_content(cQuenContextStated& context, cApiAssetManager& assets, std::int32_t position,
                                 const tQuenVarPtr& value);
std::int32_t check_music_content(cQuenContextStated& context, cApiAssetManager& assets, std::int32_t position,
                                 const tQuenVarPtr& value);

}  // namespace Ivra
