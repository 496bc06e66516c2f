// cFXOrthoLightning: straight lines and jagged bolts with forks, kept as pairs of points.
#pragma once

#include <cstdint>
#include <vector>

#include "classes/vector.h"
#include "fx/fx_ortho.h"

namespace Ivra {

class cFXOrthoLightning final : public cFXOrtho {
public:
    using tVec2 = cVector2D<double>;

    // Shared by every bolt; the effects module sets them at its start.
    static float s_length_ratio;
    static float s_spread;
    static float s_length_jitter;

    void init_line(const tVec2& from, const tVec2& to, const std::vector<cColor>& colors, float life);
    // A path of fewer than two points adds no segment; fewer than 1 subdivision counts as 1.
    void init_bolt(const std::vector<tVec2>& path, const std::vector<cColor>& colors, float life, float jitter,
                   std::int16_t subdivisions, float branch_chance, std::int16_t branch_depth);
    // Two branches from start along direction, each forking further while depth lasts.
    void fork(const tVec2& start, const tVec2& direction, float branch_chance, std::int16_t depth);
    void reset() override;
    void draw(cApiGraphics& graphics) override;

    const std::vector<tVec2>& get_points() const { return _points; }

private:
    void _add(const tVec2& a, const tVec2& b) {
        _points.push_back(a);
        _points.push_back(b);
    }

    std::vector<tVec2> _points;
};

}  // namespace Ivra
