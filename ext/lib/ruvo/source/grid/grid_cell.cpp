// Direction tables, chunk keys, saturating conversions and the ray's cell walk.
#include "grid/grid_cell.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace Ivra::Ruvo {
namespace {

// Supplies the arithmetic for grids of chunks: direction tables, packing of cell coordinates into
// 64-bit keys, and conversions that round or saturate instead of overflowing. The free functions
// keep no state. cGridRayWalk does: each call to next hands out the point at the current ray
// parameter and then moves that parameter to the nearest cell boundary found by _step_of, until
// the end is reached. walk_ray_cells runs such a walk to completion.
const cVector3D<long long> kCellCardinal[NUM_CARDINAL_DIRECTIONS] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                                                     {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
// The row number's bits give the signs: 4 for x, 2 for y, 1 for z. Row 5 is 4 + 1, so x and z are
// positive and y negative. OPPOSING_DIRECTION_CORNER relies on this order.
const cVector3D<double> kCellOpposing[NUM_OPPOSING_DIRECTIONS] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1},
                                                                  {-1, 1, 1},   {1, -1, -1}, {1, -1, 1},
                                                                  {1, 1, -1},   {1, 1, 1}};
// The step when two axes would cross at once: 0.1 in single precision, widened.
constexpr double kCellCornerStep = double(0.1f);

double cell_axis(const cVector3D<double>& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

// Rows lie in opposite pairs (0 and 1, 2 and 3, 4 and 5), which must stay in step with
// OPPOSITE_CARDINAL_DIRECTION.
const cVector3D<long long>& get_cardinal_direction(int index) {
    if (index < 0 || index >= NUM_CARDINAL_DIRECTIONS)
        throw std::runtime_error("Vector3D Cardinal_Direction not supported: " + std::to_string(index));
    return kCellCardinal[index];
}

const cVector3D<double>& get_opposing_direction(int index) {
    if (index < 0 || index >= NUM_OPPOSING_DIRECTIONS)
        throw std::runtime_error("Vector3D Opposing_Direction not supported: " + std::to_string(index));
    return kCellOpposing[index];
}

std::uint64_t grid_chunk_key(long long x, long long z) {
    // The mask keeps a negative x from setting the upper half: x = -1, z = 2 gives
    // 0x00000002ffffffff. Cells whose x or z differ by 2^32 share a key.
    return (static_cast<std::uint64_t>(x) & 0xffffffffu) | static_cast<std::uint64_t>(z) << 32;
}

cVector2D<long long> grid_cell_of_key(std::int32_t low, std::int32_t high) { return {low, high}; }

long long floor_div(long long value, long long divisor) {
    // Division truncates towards zero, so one is taken off when there is a remainder and the signs
    // differ: -7 / 4 is -1, corrected to -2, while -8 / 4 stays -2. The divisor must not be zero.
    return value / divisor - ((value % divisor != 0) && ((value < 0) != (divisor < 0)));
}

long long saturate_to_cell(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is the first double past the range; everything below it converts exactly.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit) return std::numeric_limits<long long>::max();
    // -2^63 itself is representable, so only values below it are caught here.
    if (value < -limit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

int saturate_to_int(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    // Truncates towards zero, so 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(value);
}

cGridRayWalk::cGridRayWalk(const cRay& ray, double t_start, double t_end, double y_low, double y_high)
    : _ray(ray), _t(t_start), _end(t_end), _y_low(y_low), _y_high(y_high) {
    const cVector3D<double>& d = ray.get_direction();
    _sign = {d.x < 0 ? -1.0 : 1.0, d.y < 0 ? -1.0 : 1.0, d.z < 0 ? -1.0 : 1.0};
}

// Gives the distance along the ray to the next boundary on one axis, or 0 when there is none to
// cross. next() ignores a step of 0.
double cGridRayWalk::_step_of(int axis, const cVector3D<double>& at) const {
    const double direction = cell_axis(_ray.get_direction(), axis);
    if (direction == 0) return 0;
    const double p = cell_axis(at, axis), sign = cell_axis(_sign, axis);
    // A point already on a boundary aims for the following one: at 3, the target is 4 going up and
    // 2 going down.
    double next = sign > 0 ? std::floor(p) + 1 : std::ceil(p) - 1;
    if (axis == 1) {
        // Outside the layers every cell reads the same one: only the layers' own faces count.
        if (sign > 0 ? next > _y_high : next < _y_low) return 0;
        // From below the layers the walk jumps straight to their first face: at y = -5 with _y_low
        // = 0, the target -4 becomes 0.
        if (sign > 0 && next < _y_low) next = _y_low;
        if (sign < 0 && next > _y_high) next = _y_high;
    }
    return (next - p) / direction;
}

bool cGridRayWalk::next(cVector3D<double>& point) {
    if (_done) return false;
    // Written as a negation so that a NaN bound also ends the walk. An empty range still yields
    // one point.
    if (!(_end > _t)) {
        point = _ray.point_at(_t);
        _done = true;
        return true;
    }
    point = _ray.point_at(_t);
    double best = 0;
    bool chosen = false, tie = false;
    for (int axis = 0; axis < 3; ++axis) {
        const double step = _step_of(axis, point);
        // Drops axes without a crossing and steps too small to change _t.
        if (_t + step == _t) continue;
        if (!chosen || step < best) {
            tie = false;
            best = step;
            chosen = true;
        } else if (step == best) {
            tie = true;
        }
    }
    // Steps of 0.5, 0.5 and 0.8 tie at the smallest, so the walk advances by the corner step
    // instead; several points can therefore fall in one cell.
    const double step = chosen && !tie ? best : kCellCornerStep;
    const double advanced = std::min(_t + step, _end);
    // Far along a ray a step can vanish in rounding: go to the end rather than loop.
    _t = advanced > _t ? advanced : _end;
    return true;
}

std::vector<cVector3D<double>> walk_ray_cells(const cRay& ray) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Infinite limits make the y boundaries count everywhere.
    cGridRayWalk walk(ray, 0, ray.get_length(), -infinity, infinity);
    std::vector<cVector3D<double>> points;
    for (cVector3D<double> point; walk.next(point);)
        points.push_back(point);
    return points;
}

}  // namespace Ivra::Ruvo
