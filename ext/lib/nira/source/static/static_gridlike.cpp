// _cnStaticGridlike: window, ray march, collision response, camera clamp and the grid stream.
#include "static/static_gridlike.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "spirit/spirit.h"
#include "spirit/spirit_ai_physics.h"
#include "static/static_stream.h"
#include "util/binary_stream.h"

namespace Ivra::Nira {

namespace {

// Turns a double into an integer cell coordinate without an out-of-range cast, which C++ leaves
// undefined. NaN, the one value that differs from itself, gives 0. Everything else is held within
// the limit and then cut toward zero, so 2.7 gives 2 and -0.3 gives 0.
long long trunc_saturating(double v) {
    if (!(v == v))
        return 0;
    // Well inside the 64-bit range, so that small offsets, and the sum of two such distances
    // (8.0e18), still fit.
    constexpr double limit = 4.0e18;
    return static_cast<long long>(std::clamp(v, -limit, limit));
}

// The sign of the march: zero counts as positive.
double march_sign(double v) { return v >= 0 ? 1.0 : -1.0; }

// Truncated through a 16-bit integer, as the first step of each pass expects.
double trunc16(double v) { return double(static_cast<std::int16_t>(trunc_saturating(v))); }

// The upper bound is applied last and wins when the bounds cross, as they do for an empty range.
// std::clamp would be undefined there.
long long clamp64(long long v, long long lo, long long hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

// Because of the cut toward zero, points between -1 and 0 fall in cell 0 as well: (-0.3, 2.7)
// gives (0, 2).
tCell cell_of(const cVector2D<double>& point) { return {trunc_saturating(point.x), trunc_saturating(point.y)}; }

// The window starts as the whole grid, and the size given here is also the minimum extent, so trim
// has nothing to take until the window has become larger than this.
_cnStaticGridlike::_cnStaticGridlike(cModuleHobbin* platform, iStaticSpiritDrawer* drawer, const tCell& size,
                                     std::int16_t cell_size)
    : cnStatic(platform, drawer), _size(size), _windowExtent(size), _minimumExtent(size), _cellSize(cell_size) {}

// The minimum extent keeps its constructed value: a static made 4 wide that is then set to 10 can
// be trimmed back to 4.
void _cnStaticGridlike::set_size(const tCell& size) {
    _size = size;
    _windowOffset = {0, 0};
    _windowExtent = size;
}

tCell _cnStaticGridlike::clamp_cell(const tCell& cell) const {
    // With an offset of 2 and an extent of 5 the valid columns are 2 to 6, so column 9 becomes 6.
    return {clamp64(cell.x, _windowOffset.x, _windowOffset.x + _windowExtent.x - 1),
            clamp64(cell.y, _windowOffset.y, _windowOffset.y + _windowExtent.y - 1)};
}

// Row by row over the storage, not the window: with 10 columns, cell (3, 2) is 3 + 2 * 10 = 23
// whatever the window offset. Coordinates must be zero or more, since they are cast to unsigned.
std::uint32_t _cnStaticGridlike::cell_index(const tCell& cell) const {
    return std::uint32_t(cell.x) + std::uint32_t(cell.y) * std::uint32_t(_size.x);
}

tCell _cnStaticGridlike::cell_from_index(std::uint32_t index) const {
    const auto columns = std::uint32_t(_size.x);
    // Guards the modulo and the division below against a grid with no columns.
    if (columns == 0)
        return {0, 0};
    return {index % columns, index / columns};
}

// The cell has to lie in the window: each test looks at one edge only, so a cell far outside would
// get neighbours that are outside too. The window's top left corner normally gets two, right and
// then down.
int _cnStaticGridlike::neighbours(const tCell& cell, tCell out[4]) const {
    int n = 0;
    if (cell.x > _windowOffset.x)
        out[n++] = {cell.x - 1, cell.y};
    if (cell.y > _windowOffset.y)
        out[n++] = {cell.x, cell.y - 1};
    if (cell.x < _windowOffset.x + _windowExtent.x - 1)
        out[n++] = {cell.x + 1, cell.y};
    if (cell.y < _windowOffset.y + _windowExtent.y - 1)
        out[n++] = {cell.x, cell.y + 1};
    return n;
}

std::list<tCell> _cnStaticGridlike::get_neighbours(const tCell& cell) const {
    std::list<tCell> out;
    append_neighbours(cell, out);
    return out;
}

// Adds to the end and leaves what the list already holds, so a caller can gather the neighbours of
// several cells in one list.
void _cnStaticGridlike::append_neighbours(const tCell& cell, std::list<tCell>& out) const {
    tCell found[4];
    const int n = neighbours(cell, found);
    out.insert(out.end(), found, found + n);
}

namespace {

// Clamps to the whole storage, unlike clamp_cell, which clamps to the window.
tCell storage_cell(const cVector2D<double>& p, const tCell& size) {
    const tCell c = cell_of(p);
    return {clamp64(c.x, 0, size.x - 1), clamp64(c.y, 0, size.y - 1)};
}

}  // namespace

// Asks one is_move_blocked question about the two end cells, with no direction. It marches no ray,
// so use raycast when the cells in between matter.
bool _cnStaticGridlike::is_blocked_between(const cVector2D<double>& a, const cVector2D<double>& b) const {
    return is_move_blocked(storage_cell(a, _size), storage_cell(b, _size), {0, 0}, 0, 0);
}

double _cnStaticGridlike::get_cost_between(const cVector2D<double>& a, const cVector2D<double>& b) const {
    return get_move_cost(storage_cell(a, _size), storage_cell(b, _size));
}

cnRaycastResult _cnStaticGridlike::raycast(const cVector2D<double>& origin, const cVector2D<double>& direction,
                                           double length, std::uint8_t ignore) const {
    return raycast_cells(origin, direction, length, 0, ignore);
}

// Marches the ray twice, once over the horizontal grid lines and once over the vertical ones, and
// takes the nearer hit. The direction must have unit length, because step lengths are subtracted
// from the distance left and the end point is origin + direction * distance.
cnRaycastResult _cnStaticGridlike::raycast_cells(const cVector2D<double>& origin, const cVector2D<double>& direction,
                                                 double d, std::uint8_t mask, std::uint8_t ignore) const {
    // Zero also stands for a vertical ray. That is harmless, since the vertical pass is then
    // skipped and the horizontal one takes a zero slope to mean no sideways movement.
    const double slope = direction.x != 0 ? direction.y / direction.x : 0;
    auto blocked = [&](const cVector2D<double>& a, const cVector2D<double>& b, const cVector2D<double>& dir) {
        return is_move_blocked(cell_of(a), cell_of(b), dir, mask, ignore);
    };
    // One pass over the grid lines of one axis: first a step just past the nearest line, then whole cells.
    auto pass = [&](cVector2D<double> step, const cVector2D<double>& later, const cVector2D<double>& tested) {
        // A ray that starts in a blocked cell hits at distance 0, and the loop below is not
        // entered.
        double hit = blocked(origin, origin, {0, 0}) ? 0 : d;
        cVector2D<double> pos = origin;
        double remaining = d;
        // A step's length is found when the step is taken: a short ray seldom takes a second.
        float length = -1;
        bool first = true;
        while (remaining > 0 && hit == d) {
            if (length < 0)
                length = float(step.magnitude());
            const cVector2D<double> previous = pos;
            // Takes the whole step while more than its length is left, and otherwise goes just to
            // the ray's end.
            if (remaining > length) {
                pos += step;
                remaining -= length;
            } else {
                pos += direction * remaining;
                remaining = 0;
            }
            // The first step only reaches the nearest line. After it the step changes to a whole
            // cell, and -1 makes the loop measure the new length.
            if (first) {
                step = later;
                length = -1;
                first = false;
            }
            // The hit distance is what has been travelled so far. On the final partial step
            // remaining is 0, so the result is d, which counts as a miss: only blocks met before
            // the full length are reported.
            if (blocked(previous, pos, tested))
                hit = d - remaining;
        }
        return hit;
    };
    double horizontal = d, vertical = d;
    if (direction.y != 0) {
        const double sy = march_sign(direction.y);
        // Lands just past the next line. From y = 2.3 going up in value, 2 - 2.3 + 0.5 + 0.5001 =
        // 0.7001 leads to 3.0001; going down, -0.3001 leads to 1.9999. Without the extra 0.0001
        // the point could sit on the line and be read as the wrong cell. This holds for
        // coordinates that fit the 16 bits of trunc16.
        const double dy = trunc16(origin.y) - origin.y + 0.5 + 0.5001 * sy;
        const double dx = slope != 0 ? dy / slope : 0;
        horizontal = pass({dx, dy}, {slope != 0 ? sy / slope : 0, sy}, {0, direction.y});
    }
    if (direction.x != 0) {
        const double sx = march_sign(direction.x);
        const double dx = trunc16(origin.x) - origin.x + 0.5 + 0.5001 * sx;
        vertical = pass({dx, dx * slope}, {1.0001 * sx, sx * slope}, {direction.x, 0});
    }
    const double distance = std::min({d, horizontal, vertical});
    // The exact comparison works because a pass that meets nothing returns d itself. A ray of
    // length 0 therefore never reports a hit.
    const bool hit = distance != d;
    // On a hit the third value is the ray's direction turned a quarter; it depends on the ray, not
    // on the side of the cell that was struck.
    return {hit, origin + direction * distance,
            hit ? cVector2D<double>(-direction.y, direction.x) : cVector2D<double>(0, 0), distance};
}

namespace {

struct tGridlikeResponseRays {
    std::vector<cVector2D<double>> directions;
};

// Twelve directions 30 degrees apart; the constants are 2 pi and pi / 6 as 32-bit reals, summed
// in doubles: a 32-bit sum stays below 2 pi after twelve steps and casts a thirteenth ray.
const tGridlikeResponseRays& gridlike_response_rays() {
    // Built on the first call and shared by later ones; C++ makes this initialisation thread-safe.
    static const tGridlikeResponseRays rays = [] {
        tGridlikeResponseRays made;
        for (double a = 0; a < 6.2831854820251465; a += 0.5235987901687622)
            made.directions.emplace_back(std::cos(a), std::sin(a));
        return made;
    }();
    return rays;
}

}  // namespace

// Casts the fixed rays from the spirit's position out to its edge. Each ray cut short gives a
// depth, from which come a push back and a reflected velocity. The position and velocity are
// changed in place, and the returned vector is the sum of the depths along their rays, pointing
// into the obstacle, or zero without contact.
cVector2D<double> _cnStaticGridlike::resolve_collision(cnSpiritAiPhysics& behaviour, std::uint8_t ignore) {
    cnSpirit* spirit = behaviour.get_spirit();
    if (spirit == nullptr)
        return {0, 0};
    // A reference, so the assignment at the end changes the behaviour. It stays untouched during
    // the loop, which lets every ray reflect the same incoming velocity.
    cVector2D<double>& velocity = behaviour.get_velocity();
    const cVector2D<double> size = spirit->get_radius();
    const cVector2D<double> position = spirit->get_position();
    const cVector2D<double> heading = velocity.normalized();
    const double bounce = behaviour.get_elasticity();
    int n = 0;
    cVector2D<double> reflected_sum{0, 0}, push_sum{0, 0}, correction{0, 0}, result{0, 0};
    for (const cVector2D<double>& h : gridlike_response_rays().directions) {
        // Skips rays that point away from the movement on either axis. For heading (1, 0) the rays
        // from 120 to 240 degrees drop out and seven remain.
        if (h.x * heading.x < -0.25 || h.y * heading.y < -0.25)
            continue;
        // The reach of the spirit along this ray: a radius of (1, 0.5) gives 1 sideways and 0.5 up
        // or down.
        const double r = cVector2D<double>(h.x * size.x, h.y * size.y).magnitude();
        const double p = r - raycast_cells(position, h, r, 0, ignore).distance;
        if (!(p > 0))
            continue;
        // Reverses the part of the velocity along the ray, scaled by the elasticity. With velocity
        // (2, 0), ray (1, 0) and bounce 0.5 the result is 2 - 1.5 * 2 = -1; with bounce 0 that
        // part vanishes.
        reflected_sum += velocity - h * ((1 + bounce) * velocity.dot(h));
        const cVector2D<double> push = h * -(p * 0.999);
        // Keeps the largest push per axis instead of the sum, so several rays against one wall do
        // not add up: pushes of -0.2 and -0.1 move the spirit by -0.2.
        for (int axis = 0; axis < 2; ++axis)
            if (std::fabs(push[axis]) > std::fabs(correction[axis]))
                correction[axis] = push[axis];
        push_sum += push;
        ++n;
        result += h * p;
    }
    if (n > 0) {
        // Pushes that cancel out mean the spirit is pressed from both sides, so it is not moved on
        // that axis; otherwise the larger side would win.
        for (int axis = 0; axis < 2; ++axis)
            if (std::fabs(push_sum[axis]) < 1e-5)
                correction[axis] = 0;
        spirit->set_position(position + correction);
        velocity = reflected_sum / double(n);
    }
    return result;
}

// Only the window changes, not the storage. With a minimum of 4 and an extent of 5, asking for
// left and right takes the left column alone, because the right side then finds the window at its
// minimum. The answer is true if at least one side gave way.
bool _cnStaticGridlike::trim(std::uint8_t sides) {
    bool changed = false;
    auto shrink = [&](int axis, bool from_start) {
        if (_windowExtent[axis] <= _minimumExtent[axis])
            return;
        // Moving the offset along with the extent keeps the far edge in place.
        if (from_start)
            _windowOffset[axis] += 1;
        _windowExtent[axis] -= 1;
        changed = true;
    };
    for_each_side(sides, shrink);
    return changed;
}

void _cnStaticGridlike::for_each_side(std::uint8_t sides, const std::function<void(int, bool)>& apply) {
    if (sides & SIDE_LEFT)
        apply(0, true);
    if (sides & SIDE_RIGHT)
        apply(0, false);
    if (sides & SIDE_TOP)
        apply(1, true);
    if (sides & SIDE_BOTTOM)
        apply(1, false);
}

void _cnStaticGridlike::clamp_camera(cVector2D<double>& position, float zoom, const cVector2D<double>& margin) {
    if (platform() == nullptr)
        return;
    auto& graphics = platform()->get_api<cApiGraphics>();
    const double screen[2] = {double(graphics.get_width()), double(graphics.get_height())};
    // Screen pixels per cell. The position is in cells, so the screen size and the margin are
    // divided by this, and neither cell size nor zoom may be zero.
    const double cz = double(_cellSize) * double(zoom);
    for (int axis = 0; axis < 2; ++axis) {
        const double lo = double(_windowOffset[axis]), hi = double(_windowOffset[axis] + _windowExtent[axis]);
        const double half = screen[axis] / (2 * cz), spare = margin[axis] / cz;
        // For 20 cells, an 800 pixel screen, 64 pixels per cell and a margin of 64, half is 6.25
        // and spare is 1, so the position stays within 5.25 and 14.75. If the window is too small
        // for the screen the limits cross and the upper one wins.
        position[axis] = std::min(std::max(position[axis], lo + half - spare), hi - half + spare);
    }
}

cVector2D<double> _cnStaticGridlike::get_extent() const {
    return {double(_windowExtent.x + 1) * double(_cellSize), double(_windowExtent.y + 1) * double(_cellSize)};
}

_cnStaticGridlike::cGridPart _cnStaticGridlike::read_grid(std::istream& in) {
    cGridPart part{read_base(in), {0, 0}};
    part.size.x = read_static_field<long long>(in, "the grid size");
    part.size.y = read_static_field<long long>(in, "the grid size");
    // Each side is bounded too: a grid of no columns and endless rows still walks its rows.
    const tCell& n = part.size;
    // Dividing bounds the cell count without forming the product, and n.x > 0 keeps the divisor
    // from being zero. With 5000 columns, 3355 rows are the most allowed.
    if (n.x < 0 || n.y < 0 || n.x > max_cells || n.y > max_cells || (n.x > 0 && n.y > max_cells / n.x))
        throw std::runtime_error("Static stream: a grid of " + std::to_string(part.size.x) + " x " +
                                 std::to_string(part.size.y) + " cells is outside the format");
    return part;
}

void _cnStaticGridlike::commit_grid(cGridPart&& part) {
    commit_base(std::move(part.base));
    set_size(part.size);
}

// Reading finishes, checks included, before anything is committed, so a stream refused by
// read_grid leaves this static as it was.
void _cnStaticGridlike::load(std::istream& in) { commit_grid(read_grid(in)); }

// The stream's grid is the window, so regions are written from the window's corner.
void _cnStaticGridlike::save(std::ostream& out) const {
    // Must write in the order read_grid reads: base, columns, rows. The shift matches the loaded
    // grid, whose window starts at (0, 0).
    save_base(out, get_file_shift());
    write_binary(out, _windowExtent.x);
    write_binary(out, _windowExtent.y);
}

}  // namespace Ivra::Nira
