// The 3D script library: the RenderConfig, Mesh and ParticleConfig types, the graphics
// constants and, with the primitive registry active, the graphics drawing functions.
#pragma once

#include <string>

#include "classes/transform.h"

namespace Ivra {
class cApplication;
class cModuleHobbin;
class cQuenContextStated;
class cQuenVarDictionary;
}  // namespace Ivra

namespace Ivra::Ruvo {

struct crRenderState;

// Throws what a step throws (a second registration stops at RenderConfig's duplicate id).
void register_script_library(cQuenContextStated& context, cApplication& application, cModuleHobbin& platform);

// Draws the mesh asset `id` under `transform` with the dictionary's shader uniforms (null: none).
// An id naming no mesh asset is refused at parameter 2, a bad uniform at 3; the transform is
// popped on every exit.
void draw_mesh(cQuenContextStated& context, cModuleHobbin& platform, const cTransform3DScaled& transform,
               const crRenderState& state, const std::string& id, const cQuenVarDictionary* uniforms);

}  // namespace Ivra::Ruvo
