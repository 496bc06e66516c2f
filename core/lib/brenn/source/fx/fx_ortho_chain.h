// cFXOrthoChain: a textured ribbon along up to 16 points, with optional end caps and an
// animated strip of frames mapped onto its segments.
#pragma once

#include <cstdint>
#include <vector>

#include "classes/vector.h"
#include "fx/fx_ortho.h"
#include "graphics/graphics_records.h"

namespace Ivra {

class cFXOrthoChain final : public cFXOrtho {
public:
    static constexpr int MAX_POINTS = 16;
    using tVec2 = cVector2D<double>;

    enum eSegmentType { SEGMENT_BAND = 0, SEGMENT_START_CAP = 1, SEGMENT_END_CAP = 2 };

    // A frame count below 1 counts as 1.
    void init(const std::vector<tVec2>& points, const std::vector<cColor>& colors, float life, float width_end,
              float width_start, const cTextureHandle& band, const cTextureHandle& cap, std::int16_t frames,
              std::int16_t loops, float start_frame, int mapping);
    bool update(float seconds) override;
    void draw(cApiGraphics& graphics) override;
    // The half-width: the start width at birth, the end width at expiry.
    float get_width() const;
    void draw_segment(cApiGraphics& graphics, const tVec2 corners[4], int type, const cTextureHandle& texture,
                      int segment) const;

    int get_point_count() const { return _point_count; }
    float get_frame() const { return _frame; }

private:
    tVec2 _point(int k) const { return {_xs[k], _ys[k]}; }
    // The joint direction at point k, from the mean of the segments before and after it.
    tVec2 _joint(int k) const;

    float _xs[MAX_POINTS] = {};
    float _ys[MAX_POINTS] = {};
    std::int16_t _point_count = 0;
    float _width_end = 0;
    float _width_start = 0;
    cTextureHandle _band{-1, -1};
    cTextureHandle _cap{-1, -1};
    std::int16_t _frames = 1;
    std::int16_t _loops = 0;
    int _mapping = 0;
    float _frame = 0;
};

}  // namespace Ivra
