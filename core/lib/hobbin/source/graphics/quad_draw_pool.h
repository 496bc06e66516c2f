// cQuadDrawPool: axis-aligned 2D quads gathered in fixed arrays and drawn in one call of the
// plug-in's quad entry.
#pragma once

#include <vector>

#include "classes/color.h"
#include "classes/vector.h"

namespace Ivra {

class cApiGraphics;

class cQuadDrawPool {
public:
    using tVec2 = cVector2D<double>;

    // All memory is taken here; adding, clearing and flushing take none.
    cQuadDrawPool(cApiGraphics* graphics, unsigned capacity);
    virtual ~cQuadDrawPool() = default;
    cQuadDrawPool(const cQuadDrawPool&) = delete;
    cQuadDrawPool& operator=(const cQuadDrawPool&) = delete;

    // The stored quads stay until overwritten; only the count goes back to 0.
    void clear() { _count = 0; }
    // Corners from (position + size) round to position + (size.x, 0), with the uvs alike;
    // false, with a warning, when the pool is full.
    bool add_quad(const tVec2& position, const tVec2& size, const tVec2& uv_origin, const tVec2& uv_size,
                  const cColor& color);
    // Binds the texture on unit 0 and draws the quads added since the last clear.
    void flush(int texture, const cColor& tint) const;

    unsigned get_capacity() const { return _capacity; }
    int get_count() const { return _count; }
    // Four corners and four uvs per quad, one colour per quad.
    const tVec2* get_positions() const { return _positions.data(); }
    const tVec2* get_uvs() const { return _uvs.data(); }
    const cColor* get_colors() const { return _colors.data(); }

private:
    cApiGraphics* _graphics;
    unsigned _capacity;
    int _count = 0;
    std::vector<tVec2> _positions;
    std::vector<tVec2> _uvs;
    // Opaque white until written.
    std::vector<cColor> _colors;
};

}  // namespace Ivra
