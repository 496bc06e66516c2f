// cQuadDrawPool: storing quads by corners and drawing the batch.
#include "graphics/quad_draw_pool.h"

#include <glog/logging.h>

#include "graphics/graphics_groups.h"

namespace Ivra {

// Gathers quads in arrays sized once for the full capacity, then hands the arrays and the count to
// the plug-in's quad call. A capacity of 100 gives 400 corners, 400 uvs and 100 colours. The
// graphics pointer is kept but not owned, so it must stay valid until the last flush.
cQuadDrawPool::cQuadDrawPool(cApiGraphics* graphics, unsigned capacity)
    : _graphics(graphics),
      _capacity(capacity),
      _positions(4 * static_cast<size_t>(capacity)),
      _uvs(4 * static_cast<size_t>(capacity)),
      _colors(capacity, cColor(1, 1, 1, 1)) {}

bool cQuadDrawPool::add_quad(const tVec2& position, const tVec2& size, const tVec2& uv_origin, const tVec2& uv_size,
                             const cColor& color) {
    // A full pool refuses the quad before anything is written, so the batch stays drawable.
    if (static_cast<unsigned>(_count) >= _capacity) {
        LOG(WARNING) << "cQuadDrawPool::add_quad: Out of quad space";
        return false;
    }
    tVec2* const corner = &_positions[4 * static_cast<size_t>(_count)];
    tVec2* const uv = &_uvs[4 * static_cast<size_t>(_count)];
    // Position (10, 20) with size (4, 2) gives (14, 22), (10, 22), (10, 20), (14, 20). The uvs
    // must keep this same order to stay matched to their corners.
    corner[0].set(position.x + size.x, position.y + size.y);
    corner[1].set(position.x, position.y + size.y);
    corner[2].set(position.x, position.y);
    corner[3].set(position.x + size.x, position.y);
    uv[0].set(uv_origin.x + uv_size.x, uv_origin.y + uv_size.y);
    uv[1].set(uv_origin.x, uv_origin.y + uv_size.y);
    uv[2].set(uv_origin.x, uv_origin.y);
    uv[3].set(uv_origin.x + uv_size.x, uv_origin.y);
    _colors[_count] = color;
    ++_count;
    return true;
}

void cQuadDrawPool::flush(int texture, const cColor& tint) const {
    // The count is not reset, so a second flush without clear() draws the same quads again.
    _graphics->primitives->draw_quads(_positions.data(), _uvs.data(), _colors.data(), _count, texture, tint);
}

}  // namespace Ivra
