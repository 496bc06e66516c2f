// The block march and two-pass drawing of block statics, and the boundaries of line-scapes.
#include "static/static_vector.h"

#include <cmath>
#include <sstream>

#include "classes/camera.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"
#include "static/static_stream.h"
#include "util/binary_stream.h"

namespace Ivra::Nira {

// --- blocks ---

const cnRectBlock* _cnStaticRectangularBlockVectorBase::_hit(const cVector2D<double>& point,
                                                             const cVector2D<double>& direction) const {
    const std::uint32_t count = get_block_count();
    for (std::uint32_t i = 0; i < count; ++i)
        if (get_block(i).hit_test(point, direction))
            return &get_block(i);
    return nullptr;
}

// Tests a point after every step and hands the remainder to one last test. Bounds of 500 by 1000
// give a step of 2, so a length of 5 tests at 2, 4 and 5. Lengths count in multiples of direction,
// so they are distances only when it is a unit vector.
cnRaycastResult _cnStaticRectangularBlockVectorBase::raycast(const cVector2D<double>& origin,
                                                             const cVector2D<double>& direction, double length,
                                                             std::uint8_t) const {
    const cVector2D<double> bounds = _bounds.size();
    const double step = std::min(bounds.x, bounds.y) / 250;
    double travelled = 0, remaining = length;
    cVector2D<double> pos = origin;
    const cnRectBlock* block = nullptr;
    // A flat zone has no step to march by: only the end point is tested.
    if (step > 0) {
        while (remaining > step && block == nullptr) {
            pos += direction * step;
            block = _hit(pos, direction);
            if (block == nullptr) {
                travelled += step;
                remaining -= step;
            }
        }
    }
    // Covers the part shorter than or equal to a step, and the whole length when there was no
    // march. With length 0 it tests the origin itself.
    if (block == nullptr) {
        pos += direction * remaining;
        block = _hit(pos, direction);
    }
    // On a miss nothing was taken off the sum, so the reported distance is the full length.
    if (block == nullptr)
        return {false, {0, 0}, {0, -1}, travelled + remaining};
    const cZone2D<long long> zone = block->get_zone();
    const cVector2D<long long> c = (zone.first + zone.second) / 2LL, e = zone.second - zone.first;
    const cVector2D<double> offset = pos - cVector2D<double>(double(c.x), double(c.y));
    // Dividing by the block's size makes its diagonals the border between side faces and top or
    // bottom faces, whatever its proportions. For a block from (0,0) to (100,20) and a hit at
    // (2,8), rx is -0.48 and ry is -0.1, so q is about 4.8 and a side face is chosen.
    const double rx = offset.x / double(e.x), ry = offset.y / double(e.y);
    const double q = std::fabs(rx) / std::fabs(ry);
    cVector2D<double> normal{0, 0};
    // q picks the pair of faces and the sign of direction picks the one turned towards the ray, so
    // the normal points back against it. A zero component counts as positive.
    if (direction.x >= 0 && q >= 1)
        normal = {-1, 0};
    if (direction.x < 0 && q >= 1)
        normal = {1, 0};
    if (direction.y >= 0 && q < 1)
        normal = {0, -1};
    if (direction.y < 0 && q < 1)
        normal = {0, 1};
    // The step that reached the point is not counted.
    return {true, pos, normal, travelled};
}

void _cnStaticRectangularBlockVectorBase::draw(const cCamera2D& camera, const cColor& tint) {
    cApiGraphics* graphics = platform() != nullptr ? &platform()->get_api<cApiGraphics>() : nullptr;
    // Each pass pushes and pops its own translation, so the spirits drawn between the two passes
    // do not inherit it. Without graphics both passes do nothing, but draw_spirits is still
    // called.
    auto pass = [&](int number) {
        if (graphics == nullptr)
            return;
        const cVector2D<double> centre(double(graphics->get_width() / 2), double(graphics->get_height() / 2));
        graphics->transform->push_translation(centre - camera.position());
        const std::uint32_t count = get_block_count();
        for (std::uint32_t i = 0; i < count; ++i)
            get_block(i).draw(camera, tint, number);
        graphics->transform->pop();
    };
    pass(0);
    draw_spirits(camera, tint, 1.0f, {0, 0}, {0, 0});
    pass(1);
}

void _cnStaticRectangularBlockVectorBase::load(std::istream& in) {
    // The base part and the count are read before any block is touched, so a failure in either
    // leaves the present blocks alone.
    cBasePart base = read_base(in);
    const std::uint32_t count = read_static_count(in, block_min_bytes(), "block");
    // The blocks live in the concrete static: a bad stream puts the old ones back from their own form.
    std::ostringstream kept;
    const std::uint32_t old_count = get_block_count();
    for (std::uint32_t i = 0; i < old_count; ++i)
        get_block(i).save(kept);
    clear_blocks();
    try {
        for (std::uint32_t i = 0; i < count; ++i)
            read_block(in);
    } catch (...) {
        // Drops the blocks read before the failure; otherwise the restored ones would be appended
        // behind them.
        clear_blocks();
        std::istringstream back(kept.str());
        for (std::uint32_t i = 0; i < old_count; ++i)
            read_block(back);
        throw;
    }
    // Committed only after the last block was read, so the new base part never joins the old
    // blocks.
    commit_base(std::move(base));
    set_kind(kind_value);
}

void _cnStaticRectangularBlockVectorBase::save(std::ostream& out) const {
    cnStatic::save(out);
    const std::uint32_t count = get_block_count();
    // The count goes between the base part and the blocks, the order in which load reads them.
    write_binary(out, count);
    for (std::uint32_t i = 0; i < count; ++i)
        get_block(i).save(out);
}

// --- line-scapes ---

void cnStaticLinescape::Boundary::update() {
    // Ends (0,2) and (10,7) give slope 0.5 and intercept 2. The normal is the direction turned by
    // a quarter: (1,0) gives (0,-1), so swapping A and B flips the solid side. Equal ends give a
    // zero direction and normal, which also counts as vertical.
    const cVector2D<double> d = B - A;
    length = d.magnitude();
    direction = length > 0 ? d / length : cVector2D<double>(0, 0);
    normal = {direction.y, -direction.x};
    vertical = direction.x == 0;
    slope = vertical ? 0 : direction.y / direction.x;
    intercept = A.y - slope * A.x;
}

bool cnStaticLinescape::Boundary::intersect(const Boundary& o, cVector2D<double>* point) const {
    if (direction == o.direction) {
        if (intercept != o.intercept)
            return false;
        // Both ends of the other segment as distances from A along this one. With length 10 and
        // the other reaching from 4 to 15, the segments overlap and the point is 4 along. Had it
        // begun at -3, the point would be A.
        const double t1 = (o.A - A).dot(direction), t2 = (o.B - A).dot(direction);
        const double lo = std::min(t1, t2), hi = std::max(t1, t2);
        if (lo > length || hi < 0)
            return false;
        if (point != nullptr)
            *point = A + direction * std::max(lo, 0.0);
        return true;
    }
    cVector2D<double> p;
    if (vertical && o.vertical) {
        // Two vertical lines of opposite sense meet only on a shared x.
        if (A.x != o.A.x)
            return false;
        p = {A.x, o.slope * A.x + o.intercept};
    } else if (vertical) {
        p = {A.x, o.slope * A.x + o.intercept};
    } else if (o.vertical) {
        p = {o.A.x, slope * o.A.x + intercept};
    } else {
        // Where both line equations give the same y: slope 1 with intercept 0 and slope 0 with
        // intercept 3 meet at x = (0 - 3) / (0 - 1) = 3.
        const double x = (intercept - o.intercept) / (o.slope - slope);
        p = {x, slope * x + intercept};
    }
    // The directions are unit vectors, so t and u are distances from each segment's A and can be
    // held against the lengths. Both ends belong to the segment.
    const double t = (p - A).dot(direction), u = (p - o.A).dot(o.direction);
    // The negated form also turns a NaN, which parallel lines can produce above, into a miss.
    if (!(0 <= t && t <= length && 0 <= u && u <= o.length))
        return false;
    if (point != nullptr)
        *point = p;
    return true;
}

void cnStaticLinescape::Boundary::save(std::ostream& out) const {
    // Only the ends are stored, 32 bytes in all, which is the minimum size that
    // cnStaticLinescape::load passes to its count check. The derived fields follow from the ends.
    for (const double v : {A.x, A.y, B.x, B.y})
        write_binary(out, v);
}

void cnStaticLinescape::Boundary::load(std::istream& in) {
    double v[4];
    for (double& x : v)
        x = read_static_field<double>(in, "a boundary");
    A = {v[0], v[1]};
    B = {v[2], v[3]};
    // The stream holds no derived fields, and intersect would otherwise work with those of the
    // previous ends.
    update();
}

cnRaycastResult cnStaticLinescape::raycast(const cVector2D<double>& origin, const cVector2D<double>& direction,
                                           double length, std::uint8_t) const {
    // The ray becomes a segment itself, so the same intersect serves for it.
    const Boundary ray(origin, origin + direction * length);
    for (const Boundary& b : _boundaries) {
        cVector2D<double> p;
        // Only a ray running against the normal can hit: for normal (0,-1), direction (0,1) gives
        // -1 and is tested, while (0,-1) gives 1 and passes through.
        if (direction.dot(b.normal) < 0 && b.intersect(ray, &p))
            return {true, p, b.normal, (p - origin).magnitude()};
    }
    // A miss reports distance 0 here, whereas the block statics report the full length.
    return {false, {0, 0}, {0, -1}, 0};
}

void cnStaticLinescape::draw(const cCamera2D& camera, const cColor& tint) {
    draw_spirits(camera, tint, 1.0f, {0, 0}, {0, 0});
}

void cnStaticLinescape::load(std::istream& in) {
    cBasePart base = read_base(in);
    const std::uint32_t count = read_static_count(in, 4 * 8, "boundary");
    // Read into a local list first, so an exception part way leaves the present boundaries and
    // base part as they were.
    std::vector<Boundary> read(count);
    for (Boundary& b : read)
        b.load(in);
    commit_base(std::move(base));
    _boundaries = std::move(read);
    set_kind(kind_value);
}

void cnStaticLinescape::save(std::ostream& out) const {
    cnStatic::save(out);
    write_length(out, _boundaries.size());
    for (const Boundary& b : _boundaries)
        b.save(out);
}

}  // namespace Ivra::Nira
