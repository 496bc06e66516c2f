// cFXOrthoChain: ribbon corners along the points, caps, and the frame strip of each segment.
#include "fx/fx_ortho_chain.h"

#include <algorithm>

#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"

namespace Ivra {

namespace {

using tVec2 = cVector2D<double>;
using tPoint = cVector2D<long long>;

// Draws a ribbon as one quad per segment, its corners set off sideways from the points by a
// half-width that changes over the life. draw works out the corners in doubles, and draw_segment
// truncates them, picks the part of the frame strip and issues the quads. update moves the strip
// forward before the base spends the life.
tVec2 chain_perp(const tVec2& v) { return {v.y, -v.x}; }
tPoint to_point(const tVec2& v) { return {fx_truncate(v.x), fx_truncate(v.y)}; }

}  // namespace

void cFXOrthoChain::init(const std::vector<tVec2>& points, const std::vector<cColor>& colors, float life,
                         float width_end, float width_start, const cTextureHandle& band, const cTextureHandle& cap,
                         std::int16_t frames, std::int16_t loops, float start_frame, int mapping) {
    cFXOrtho::init(life, colors);
    // Points past MAX_POINTS are dropped. With no points the loop in draw has no segment to run
    // over.
    _point_count = static_cast<std::int16_t>(std::min<std::size_t>(points.size(), MAX_POINTS));
    for (int k = 0; k < _point_count; ++k) {
        _xs[k] = static_cast<float>(points[k].x);
        _ys[k] = static_cast<float>(points[k].y);
    }
    _width_end = width_end;
    _width_start = width_start;
    _band = band;
    _cap = cap;
    _frames = std::max<std::int16_t>(frames, 1);
    _loops = loops;
    _frame = start_frame;
    _mapping = mapping;
}

bool cFXOrthoChain::update(float dt) {
    // Plays the strip _loops times over the whole life: 2 loops of 4 frames in 2 seconds advance 4
    // frames a second.
    if (_life_total > 0) _frame += static_cast<float>(_loops) * _frames / _life_total * dt;
    return cFXOrtho::update(dt);
}

float cFXOrthoChain::get_width() const {
    const float r = _life_total > 0 ? _life / _life_total : 0.0f;
    return _width_start * r + _width_end * (1 - r);
}

// Reads point k + 1, so k must be at most _point_count - 2. At k = 0 the result is the direction
// of the first segment.
tVec2 cFXOrthoChain::_joint(int k) const {
    const tVec2 after = _point(k + 1) - _point(k);
    const tVec2 before = k > 0 ? _point(k) - _point(k - 1) : after;
    return (before / 2 + after / 2).normalized();
}

void cFXOrthoChain::draw(cApiGraphics& graphics) {
    const double w = get_width();
    // A single point has no direction to build a quad from, so the cap texture is drawn there as a
    // square.
    if (_point_count == 1) {
        const cTextureClip clip(_cap, static_cast<std::int16_t>(fx_frame_column(_frame, _frames)), 0, _frames, 1,
                                cTextureClip::default_sub_zone(), 0);
        graphics.draw2d->draw_clip_square(to_point(_point(0)), static_cast<long long>(static_cast<int>(w)), clip,
                                          get_color(), cDrawOptions::plain());
        return;
    }
    const int last = _point_count - 2;
    for (int k = 0; k <= last; ++k) {
        const tVec2 start = _point(k), end = _point(k + 1);
        // The start uses the same joint as the end of the previous segment, so both quads share
        // their corners at this point and the ribbon has no gap.
        const tVec2 n_start = chain_perp(_joint(k > 0 ? k - 1 : 0));
        const tVec2 n_end = chain_perp(_joint(k));
        const tVec2 band[4] = {start + n_start * w, start - n_start * w, end - n_end * w, end + n_end * w};
        draw_segment(graphics, band, SEGMENT_BAND, _band, k);
        if (_cap.texture == -1) continue;
        if (k == 0) {
            // A cap reaches w beyond the end point and is 2w wide, sharing its inner edge with the
            // band.
            const tVec2 u = (end - start).normalized();
            const tVec2 cap[4] = {start + n_start * w - u * w, start - n_start * w - u * w, start - n_start * w,
                                  start + n_start * w};
            draw_segment(graphics, cap, SEGMENT_START_CAP, _cap, 0);
        }
        if (k == last) {
            const tVec2 u = (end - start).normalized();
            const tVec2 cap[4] = {end + n_end * w, end - n_end * w, end - n_end * w + u * w, end + n_end * w + u * w};
            draw_segment(graphics, cap, SEGMENT_END_CAP, _cap, 0);
        }
    }
}

void cFXOrthoChain::draw_segment(cApiGraphics& graphics, const tVec2 corners[4], int type,
                                 const cTextureHandle& texture, int segment) const {
    // Caps split one frame between them. With 4 frames and f = 1 the band spans u 0.25 to 0.5, the
    // start cap 0.25 to 0.375 and the end cap 0.375 to 0.5.
    const double a = type == SEGMENT_END_CAP ? 0.5 : 0.0;
    const double b = type == SEGMENT_START_CAP ? 0.5 : 0.0;
    const double frames = _frames;
    const int f = fx_frame_column(_frame, _frames);
    // Mapping 1 sets each further segment one frame back: at frame 2, segment 1 shows frame 1.
    // Caps pass segment 0 and so are not shifted.
    const int shift = _mapping == 1 ? segment : 0;
    double u_start = (f - shift + a) / frames;
    double u_end = (f - shift + 1 - b) / frames;
    // Mapping 2 mirrors the odd segments, so neighbours meet at the same u: segment 0 ends at (f +
    // 1) / frames, where segment 1 starts.
    if (_mapping == 2 && segment % 2 == 1) {
        u_start = (f + 1 - b) / frames;
        u_end = (f + a) / frames;
    }
    const tVec2 uv[4] = {{u_start, 1}, {u_start, 0}, {u_end, 0}, {u_end, 1}};
    const tPoint c[4] = {to_point(corners[0]), to_point(corners[1]), to_point(corners[2]), to_point(corners[3])};
    const cColor colour = get_color();
    std::uint16_t mode = 2;
    // An overlay adds a quad before the base one, with the colour's alpha as its grey level, and
    // switches the base quad from mode 2 to mode 3.
    if (texture.overlay != -1) {
        graphics.set_draw_mode(4);
        graphics.primitives->draw_quad(c[0], uv[0], c[1], uv[1], c[2], uv[2], c[3], uv[3], texture.overlay,
                                       cColor(colour.a, colour.a, colour.a, 1));
        mode = 3;
    }
    graphics.set_draw_mode(mode);
    graphics.primitives->draw_quad(c[0], uv[0], c[1], uv[1], c[2], uv[2], c[3], uv[3], texture.texture, colour);
}

}  // namespace Ivra
