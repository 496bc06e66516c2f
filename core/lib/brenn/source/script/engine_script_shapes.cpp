// The shape functions: lines, circles, polygons and boxes, each in one registration line.
#include <array>
#include <limits>

#include "binding/quen_binding.h"
#include "binding/quen_compatible.h"
#include "engine/quen_var_transform.h"
#include "script/content_checks.h"
#include "script/engine_script_functions.h"
#include "util/trig_tables.h"
#include "values/quen_exception.h"

namespace Ivra {
namespace {

using tContext = cQuenContextStated;
using tPoint = cVector2D<long long>;
using tServices = cEngineScriptServices;

// Boxes and circles are submitted as this one unit square; where and how large they appear comes
// from the transform on the stack.
const tPoint unit_origin(0, 0);
const tPoint unit_size(1, 1);
constexpr std::uint16_t circle_segments = 32;

// The whole texture of the tint without overlay.
cTextureClip clip_of(const cTextureTint& tint) { return cTextureClip(tint.texture, -1, 0); }

enum class eShape { box, box_centered, box_empty, box_empty_centered, circle, circle_empty };

// The shape is picked at compile time, and the last branch serves circle_empty. The caller must
// have pushed the shape's transform already, since nothing here places or scales the square except
// the half-unit shift of the centred outline.
template <eShape Shape>
void draw_unit_shape(cApiGraphics& graphics, const cTextureTint& tint) {
    if constexpr (Shape == eShape::box) {
        graphics.draw2d->draw_clip(unit_origin, unit_size, clip_of(tint), tint.tint, cDrawOptions::plain());
    } else if constexpr (Shape == eShape::box_centered) {
        graphics.draw2d->draw_clip_ex(unit_origin, unit_size, clip_of(tint), tint.tint, cDrawOptions::centred());
    } else if constexpr (Shape == eShape::box_empty) {
        // The outline call takes the bare texture number instead of a clip, and has no centring
        // option.
        graphics.primitives->draw_box(unit_origin, unit_size, tint.texture, tint.tint);
    } else if constexpr (Shape == eShape::box_empty_centered) {
        // Centred in the transform's own rotated and scaled space.
        const cPushedTransform centre(graphics, cVector2D<double>(-0.5, -0.5));
        // The corners (0, 0) and (1, 1) land at (-0.5, -0.5) and (0.5, 0.5). The extra push is
        // popped as this branch ends, before draw_shape pops its own, which keeps the stack in
        // order.
        graphics.primitives->draw_box(unit_origin, unit_size, tint.texture, tint.tint);
    } else if constexpr (Shape == eShape::circle) {
        graphics.draw2d->draw_disc(unit_origin, unit_size, circle_segments, clip_of(tint), tint.tint,
                                   cDrawOptions::centred());
    } else {
        graphics.draw2d->draw_ring(unit_origin, unit_size, circle_segments, clip_of(tint), tint.tint,
                                   cDrawOptions::centred());
    }
}

// Boxes and circles: the unit shape under a copy of the script's transform (circles at half
// its size, the unit square being the circle's diameter).
template <eShape Shape>
void draw_shape(tContext& c, const tServices& s, const cQuenVarTransform2D& transform, const tQuenVarPtr& colour) {
    cApiGraphics& graphics = s.graphics();
    // Positions count from 0, so Color after Transform is 1. Checking it before the push means a
    // refused colour never touches the stack.
    const cTextureTint tint = check_visual_content(c, s.assets(), 1, colour);
    // Must stay a copy: the halving below would otherwise change the transform the script still
    // holds. A circle's scale of 4 is drawn as 2 while the script keeps reading 4.
    cTransform2DScaled placed = *transform.get_value(c);
    if constexpr (Shape == eShape::circle || Shape == eShape::circle_empty)
        placed.scale /= 2.0;
    // The guard needs a name, since an unnamed temporary would pop the transform before the shape
    // is drawn.
    const cPushedTransform pushed(graphics, placed);
    draw_unit_shape<Shape>(graphics, tint);
}

// The services are captured by value because the function outlives the registration call, whose
// struct is a local. The two pointers in it must stay valid for as long as scripts can call the
// function.
template <eShape Shape>
void bind_shape(tContext& context, const char* name, const tServices& s) {
    bind_function(context, name, [s](tContext& c, const cQuenVarTransform2D& transform, const tQuenVarPtr& colour) {
        draw_shape<Shape>(c, s, transform, colour);
    }, {{"Transform"}, {"Color"}});
}

// Both polygon workers call this first, so the lower bound also holds for callers that don't come
// through a script: 2 throws, 3 is the smallest count drawn.
void check_sides(tContext& context, long long sides) {
    if (sides < 3)
        throw exQuenOutOfBounds(context, "Attempt to draw a polygon with less than 3 sides");
}

// The two corners of side i and their texture coordinates.
struct cSide {
    cVector2D<double> a, b, uv_a, uv_b;
};
// Works out one side from its index alone, so the loops carry nothing from side to side. With 4
// sides the step is a quarter turn: side 0 runs from about (0, -0.5) to (0.5, 0), with texture
// coordinates (0.5, 0) and (1, 0.5).
cSide side_of(std::int32_t i, double step) {
    // The quarter turn back puts the first corner at (0, -0.5) instead of (0.5, 0).
    const double a = i * step - static_cast<double>(1.5707963705062866f);
    const double b = a + step;
    // Halving the cosine and sine gives the radius of 0.5.
    const cVector2D<double> pa(fast_cos(a) / 2, fast_sin(a) / 2), pb(fast_cos(b) / 2, fast_sin(b) / 2);
    // Shifts the corner range -0.5 to 0.5 onto the texture range 0 to 1, so the polygon cuts its
    // shape out of the middle of the texture.
    const cVector2D<double> centre(0.5, 0.5);
    return {pa, pb, pa + centre, pb + centre};
}
// 2π as a float over the count as a float, as the side loop has always stepped.
double step_of(long long sides) { return static_cast<double>(6.2831855f / static_cast<float>(sides)); }

using tPolygonWorker = void (*)(tContext&, cApiGraphics&, long long, const cTextureTint&);

// The worker is a template argument, so the filled and the outlined polygon share the argument
// checks and the push, and differ only in the call at the end.
template <tPolygonWorker Draw>
void bind_polygon(tContext& context, const char* name, const tServices& s) {
    bind_function(context, name, [s](tContext& c, const cQuenVarTransform2D& transform, long long sides,
                                     const tQuenVarPtr& colour) {
        cApiGraphics& graphics = s.graphics();
        const cTextureTint tint = check_visual_content(c, s.assets(), 2, colour);
        // The side loop counts in 32 bits: a larger count would never end as asked.
        if (sides > std::numeric_limits<std::int32_t>::max())
            throw exQuenOutOfBounds(c, "Attempt to draw a polygon with more than 2147483647 sides");
        // The worker checks the lower bound only after this push; when it throws, the guard still
        // pops the transform.
        const cPushedTransform pushed(graphics, *transform.get_value(c));
        Draw(c, graphics, sides, tint);
    }, {{"Transform"}, {"Points"}, {"Color"}});
}

// Two, three or four point values, then Width and Color.
void draw_line(tContext& c, const tServices& s, tQuenArgs points, const tQuenVarPtr& width, const tQuenVarPtr& colour) {
    // Both services are fetched before any argument is checked, so an inactive service is reported
    // ahead of a wrong argument.
    cApiGraphics& graphics = s.graphics();
    cApiAssetManager& assets = s.assets();
    const auto [origin, target] = get_integer_vector2d_compatible_pair(c, 0, points);
    // Width follows the point values, so its position is their number: two points put Width at 2
    // and Color at 3, four coordinates put them at 4 and 5.
    const auto position = static_cast<std::int32_t>(points.size());
    const double line_width = get_real_compatible(c, position, width);
    const cTextureTint tint = check_visual_content(c, assets, position + 1, colour);
    // The width is state of the graphics service, not part of the line. It is set only after every
    // argument has passed, so a refusal leaves it alone, and it goes back to 1.0 after the line.
    graphics.set_line_width(line_width);
    graphics.primitives->draw_line(origin, target, tint.texture, tint.tint);
    graphics.set_line_width(1.0);
}

}  // namespace

// Draws one triangle per side, each from the origin to both ends of that side, so neighbours share
// an edge and together fill the polygon.
void draw_polygon(tContext& context, cApiGraphics& graphics, long long sides, const cTextureTint& tint) {
    check_sides(context, sides);
    const double step = step_of(sides);
    for (std::int32_t i = 0; i < sides; ++i) {
        const cSide side = side_of(i, step);
        // The fan's centre comes first and pairs with (0.5, 0.5), the middle of the texture.
        const cVector2D<double> positions[3] = {{0.0, 0.0}, side.a, side.b};
        const cVector2D<double> uvs[3] = {{0.5, 0.5}, side.uv_a, side.uv_b};
        graphics.primitives->draw_triangle_list(positions, uvs, 0, 1, tint.texture, tint.tint);
    }
}

// Walks the same sides as draw_polygon, so the outline follows the edge of the filled form
// exactly.
void draw_polygon_empty(tContext& context, cApiGraphics& graphics, long long sides, const cTextureTint& tint) {
    check_sides(context, sides);
    const double step = step_of(sides);
    for (std::int32_t i = 0; i < sides; ++i) {
        const cSide side = side_of(i, step);
        // The line call below takes no texture, so the texture has to be bound beforehand. An
        // asset the manager does not have (-1) is drawn with 0, none.
        graphics.textures->bind(tint.texture == -1 ? 0 : tint.texture, 0);
        graphics.caches->draw_line_3d({side.a.x, side.a.y, 0.0}, side.uv_a, tint.tint, {side.b.x, side.b.y, 0.0},
                                      side.uv_b, tint.tint);
    }
}

void register_shape_functions(tContext& context, const tServices& s) {
    using tVar = const tQuenVarPtr&;
    // The forms of graphics.line share a name and differ in their number of arguments: 4, 5 or 6.
    // The array is a temporary that lives until draw_line returns, so the points must not be kept
    // beyond the call.
    bind_function(context, "graphics.line", [s](tContext& c, tVar origin, tVar target, tVar width, tVar colour) {
        draw_line(c, s, std::array{origin, target}, width, colour);
    }, {{"Origin"}, {"Target"}, {"Width"}, {"Color"}});
    // Three values stand for two points; the pair check in draw_line settles which of them the
    // middle one belongs to.
    bind_function(context, "graphics.line", [s](tContext& c, tVar first, tVar middle, tVar last, tVar width,
                                                tVar colour) {
        draw_line(c, s, std::array{first, middle, last}, width, colour);
    }, {{"Origin..."}, {"..."}, {"...Target"}, {"Width"}, {"Color"}});
    bind_function(context, "graphics.line", [s](tContext& c, tVar origin_x, tVar origin_y, tVar target_x,
                                                tVar target_y, tVar width, tVar colour) {
        draw_line(c, s, std::array{origin_x, origin_y, target_x, target_y}, width, colour);
    }, {{"OriginX"}, {"OriginY"}, {"TargetX"}, {"TargetY"}, {"Width"}, {"Color"}});
    bind_shape<eShape::circle>(context, "graphics.circle", s);
    bind_shape<eShape::circle_empty>(context, "graphics.circle_empty", s);
    bind_polygon<&draw_polygon>(context, "graphics.polygon", s);
    bind_polygon<&draw_polygon_empty>(context, "graphics.polygon_empty", s);
    bind_shape<eShape::box>(context, "graphics.box", s);
    bind_shape<eShape::box_empty>(context, "graphics.box_empty", s);
    bind_shape<eShape::box_centered>(context, "graphics.box_centered", s);
    bind_shape<eShape::box_empty_centered>(context, "graphics.box_empty_centered", s);
}

}  // namespace Ivra
