// The fixed vertex tables of the quad and the cube, and the caches their renderers draw.
#pragma once

#include <array>
#include <cstdint>

#include "classes/vector.h"

namespace Ivra {
class cGraphicsRenderCache;
}

namespace Ivra::Ruvo {

// Corners 0 to 3 of the quad in the XY plane facing +Z; uv (0, 0) at (-1, 1, 0).
extern const std::array<cVector3D<double>, 4> QUAD_CORNERS;
extern const std::array<cVector2D<double>, 4> QUAD_UVS;
extern const std::array<cVector3D<double>, 4> QUAD_NORMALS;
// Corner i has x, y, z = +1 where bits 0, 1, 2 of i are set, else -1.
extern const std::array<cVector3D<double>, 8> CUBE_CORNERS;
// Four entries a face, the faces in the order -X, +X, +Y, -Y, +Z, -Z.
extern const std::array<cVector3D<double>, 24> CUBE_NORMALS;
extern const std::array<cVector2D<double>, 24> CUBE_UVS;

// Built from the tables on first use, never uploaded: the quad's two triangles, the cube's twelve.
const cGraphicsRenderCache& quad_cache();
const cGraphicsRenderCache& cube_cache(bool shell);

}  // namespace Ivra::Ruvo
