// crQuenSerializeableRenderConfig: how a 3D drawing looks (texture ids, shader id, material,
// blending), its binary form in the value stream and its resolution into a render state.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "classes/material.h"
#include "render/render_state.h"

namespace Ivra {
class cQuenContextStated;
}

namespace Ivra::Ruvo {

struct crQuenSerializeableRenderConfig {
    crQuenSerializeableRenderConfig();

    std::vector<std::string> texture_ids;
    // A built-in key ("_lit", "_progressbar", "_unlit", "_spriterecolorblue", any case) or a
    // shader asset id; empty means the lit set.
    std::string shader_id;
    cMaterial material;
    std::int32_t blending = BLENDING_DEFAULT;

    bool operator==(const crQuenSerializeableRenderConfig& other) const;

    void serialize(cQuenContextStated& context, std::ostream& stream) const;
    // Reads into a copy first: a short or bad payload raises exQuenDeserializeParse and leaves
    // this configuration as it was.
    void deserialize(cQuenContextStated& context, std::istream& stream);

    // Textures and shader from the context's "Resource" entry, lights from the top scene of its
    // "SceneManager". The state points at this material: keep the configuration alive while
    // drawing with it.
    crRenderState make_render_state(cQuenContextStated& context) const;
};

}  // namespace Ivra::Ruvo
