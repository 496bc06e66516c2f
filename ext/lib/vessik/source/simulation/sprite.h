// cSprite: what a drawing of insignia or a ship sprite gives, the ids of its two textures.
#pragma once

#include <cstdint>

namespace Ivra::Vessik {

// The textures belong to the graphics service; neither the sprite nor the module frees them.
struct cSprite {
    std::int32_t imageTexture = 0;
    std::int32_t maskTexture = 0;
};

}  // namespace Ivra::Vessik
