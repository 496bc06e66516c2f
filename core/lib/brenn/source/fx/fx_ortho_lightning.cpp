// cFXOrthoLightning: bolt subdivision with side branches, recursive forks, and line draws.
#include "fx/fx_ortho_lightning.h"

#include <algorithm>

#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "util/random.h"

namespace Ivra {

namespace {

using tVec2 = cVector2D<double>;

// Builds lines and jagged bolts once, at init, as a flat list of point pairs, and draws each pair
// as a line in the current colour of the life. init_bolt cuts each path segment into jittered
// steps and may grow a side branch from a step, which fork then splits in two again and again. The
// shape does not change afterwards; reset empties the list.
tVec2 lightning_perp(const tVec2& v) { return {v.y, -v.x}; }
double chance() { return random_real(0, 1); }
// 1 ± the length jitter.
double jittered() { return 1 + cFXOrthoLightning::s_length_jitter * (2 * chance() - 1); }

}  // namespace

float cFXOrthoLightning::s_length_ratio = 0.65f;
// Sideways offset of a branch as a part of its forward length; 0.125 opens each branch by about 7
// degrees.
float cFXOrthoLightning::s_spread = 0.125f;
float cFXOrthoLightning::s_length_jitter = 0.2f;

void cFXOrthoLightning::init_line(const tVec2& from, const tVec2& to, const std::vector<cColor>& colors, float life) {
    cFXOrtho::init(life, colors);
    _points.clear();
    _add(from, to);
}

void cFXOrthoLightning::init_bolt(const std::vector<tVec2>& path, const std::vector<cColor>& colors, float life,
                                  float jitter, std::int16_t subdivisions, float branch_chance,
                                  std::int16_t branch_depth) {
    cFXOrtho::init(life, colors);
    _points.clear();
    if (path.size() < 2) return;
    const int steps = std::max<int>(subdivisions, 1);
    tVec2 current = path[0];
    for (std::size_t q = 0; q + 1 < path.size(); ++q) {
        const tVec2 a = path[q], b = path[q + 1];
        const double length = (b - a).magnitude();
        const tVec2 forward = (b - a).normalized();
        const tVec2 normal = lightning_perp(forward);
        const double step = length / steps;
        for (int j = 0; j < steps; ++j) {
            // Only the end of the whole path is hit exactly; the corners between path segments are
            // jittered like other steps.
            const bool final_point = q + 2 == path.size() && j == steps - 1;
            // Measured from a, not from current, so that jitter does not add up along the segment.
            // A length of 100 in 4 steps puts j = 1 at 50 along, up to jitter to either side.
            const tVec2 next = final_point ? b : a + forward * ((j + 1) * step) + normal * (jitter * (2 * chance() - 1));
            _add(current, next);
            if (branch_depth > 0 && branch_chance > chance()) {
                // Leans away from forward about twice as far as the step does: a step along (0.8,
                // 0.6) with forward (1, 0) gives (0.6, 1.2).
                const tVec2 side = (next - current).normalized() * 2 - forward;
                const tVec2 end = current + side * step;
                _add(current, end);
                // A depth of 1 allows the side branch alone; 2 allows one fork at its end, and
                // each further unit one more level.
                if (branch_depth > 1 && branch_chance > chance())
                    fork(end, side * step * jittered(), branch_chance, static_cast<std::int16_t>(branch_depth - 2));
            }
            current = next;
        }
    }
}

void cFXOrthoLightning::fork(const tVec2& start, const tVec2& direction, float branch_chance, std::int16_t depth) {
    const tVec2 r = direction.normalized();
    const tVec2 o = lightning_perp(r);
    // With the default ratio and jitter, a direction of length 10 gives 5.2 to 7.8, so branches
    // shorten level by level.
    const double l = direction.magnitude() * s_length_ratio * jittered();
    const tVec2 g1 = r * l + o * (l * s_spread);
    const tVec2 g2 = r * l - o * (l * s_spread);
    _add(start, start + g1);
    _add(start, start + g2);
    // The depth bounds the recursion: a fork of depth 2 adds at most 2 + 4 + 8 = 14 segments.
    if (depth <= 0) return;
    const auto deeper = static_cast<std::int16_t>(depth - 1);
    if (branch_chance > chance()) fork(start + g1, g1, branch_chance, deeper);
    if (branch_chance > chance()) fork(start + g2, g2, branch_chance, deeper);
}

void cFXOrthoLightning::reset() {
    _points.clear();
    cFXOrtho::reset();
}

void cFXOrthoLightning::draw(cApiGraphics& graphics) {
    graphics.set_draw_mode(2);
    const cColor colour = get_color();
    // Comparing i + 1 with the size keeps an empty list out of the loop, where an unsigned size -
    // 1 would wrap.
    for (std::size_t i = 0; i + 1 < _points.size(); i += 2)
        graphics.primitives->draw_line({fx_truncate(_points[i].x), fx_truncate(_points[i].y)},
                                       {fx_truncate(_points[i + 1].x), fx_truncate(_points[i + 1].y)}, -1, colour);
}

}  // namespace Ivra
