// crHeightMapModel's queries: bilinear heights, normals, penetration, collision and the ray cast,
// which walks the cells of the ray lazily.
#include <algorithm>
#include <cmath>
#include <limits>

#include "grid/grid_cell.h"
#include "heightmap/heightmap_model.h"

namespace Ivra::Ruvo {

namespace {

constexpr double kHeightMapInfinity = std::numeric_limits<double>::infinity();

// y boundaries never count: only x and z cells matter to a height field.
cGridRayWalk heightmap_walk(const cRay& ray) {
    return cGridRayWalk(ray, 0, ray.get_length(), kHeightMapInfinity, -kHeightMapInfinity);
}

bool heightmap_finite(const cVector3D<double>& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Bounds are inclusive and widened by slack on each side. A NaN coordinate fails both comparisons
// and would count as inside.
bool heightmap_inside(const cVector3D<double>& p, const cZone3D& box, double slack) {
    for (int i = 0; i < 3; ++i)
        if (p[i] < box.first[i] - slack || p[i] > box.second[i] + slack) return false;
    return true;
}

}  // namespace

std::vector<cVector3D<double>> walk_ray_cells_xz(const cRay& ray) {
    std::vector<cVector3D<double>> points;
    // Collects the whole walk at once, unlike _raycast_walk, which stops at the first hit.
    cGridRayWalk walk = heightmap_walk(ray);
    for (cVector3D<double> point; walk.next(point);)
        points.push_back(point);
    return points;
}

// Positions are clamped to the map, so the last cell reads its own height and beyond it the edge.
long long crHeightMapModel::_sample_axis(double at, long long cells, double& fraction) const {
    // NaN is replaced first because std::clamp would pass it through, and converting it to an
    // integer is undefined.
    const double clamped = std::isnan(at) ? 0.0 : std::clamp(at, 0.0, static_cast<double>(cells - 1));
    // The base stops at cells - 2 so that base + 1 is always a valid cell. With 5 cells, position
    // 4 gives base 3 and fraction 1, while 2.25 gives base 2 and fraction 0.25.
    const long long base = std::min(static_cast<long long>(clamped), cells - 2);
    fraction = clamped - static_cast<double>(base);
    return base;
}

// No bounds check: ix and iz must be bases from _sample_axis, which leave room for the + 1
// neighbours.
void crHeightMapModel::_height_samples(long long ix, long long iz, double* h) const {
    h[0] = _heights[_index(ix, iz)];
    h[1] = _heights[_index(ix + 1, iz)];
    h[2] = _heights[_index(ix, iz + 1)];
    h[3] = _heights[_index(ix + 1, iz + 1)];
}

double crHeightMapModel::get_height_interpolated(double x, double z) const {
    double fx, fz, h[4];
    const long long ix = _sample_axis(x, _size.x, fx), iz = _sample_axis(z, _size.y, fz);
    _height_samples(ix, iz, h);
    // Blends along x on both rows, then along z. Heights 0, 4, 0, 4 with fx = 0.25 give 1 for any
    // fz.
    return (1 - fz) * ((1 - fx) * h[0] + fx * h[1]) + fz * ((1 - fx) * h[2] + fx * h[3]);
}

double crHeightMapModel::get_height_at(const cVector3D<double>& world) const {
    const cVector3D<double> local = to_local(world);
    return get_height_interpolated(local.x / _cell_spacing, local.z / _cell_spacing);
}

cVector3D<double> crHeightMapModel::get_normal_at(const cVector3D<double>& world) const {
    const cVector3D<double> local = to_local(world);
    double fx, fz, h[4];
    const long long ix = _sample_axis(local.x / _cell_spacing, _size.x, fx);
    const long long iz = _sample_axis(local.z / _cell_spacing, _size.y, fz);
    _height_samples(ix, iz, h);
    // Averages the slopes of the two opposite edges and ignores the fraction, so the normal is the
    // same throughout a quad and can jump at its border.
    const double gx = ((h[1] - h[0]) + (h[3] - h[2])) / 2;
    const double gz = ((h[2] - h[0]) + (h[3] - h[1])) / 2;
    const double s = _cell_spacing;
    // Before scaling this is (-s * gx, s * s, -s * gz), which points up. With s = 1, a rise of 2
    // along x and none along z gives (-2, 1, 0).
    cVector3D<double> n = cVector3D<double>(0, gz, s).cross(cVector3D<double>(s, gx, 0)).normalized();
    n.rotate(orientation);
    return n;
}

double crHeightMapModel::get_penetration(const crObject::tPtr& other, const cVector3D<double>& offset) const {
    const cVector3D<double> local = to_local(other->position + offset);
    const double h = get_height_interpolated(local.x / _cell_spacing, local.z / _cell_spacing);
    // Measured along the terrain's local y, not along the surface normal. With the surface at 5, a
    // centre at 5.5 and a radius of 1, the bottom is at 4.5 and the depth is 0.5. Beside the map
    // the edge height is used, as positions are clamped.
    return std::max(h - (local.y - other->radius), 0.0);
}

bool crHeightMapModel::intersects(const crObject::tPtr& other, const cVector3D<double>& offset) {
    return get_penetration(other, offset) > 0 || intersects_children(other, offset);
}

bool crHeightMapModel::resolve_collision(const crObject::tPtr& other, const cVector3D<double>& offset) {
    return collide(other, offset) != 0;
}

std::uint8_t crHeightMapModel::collide(const crObject::tPtr& other, const cVector3D<double>& offset) {
    std::uint8_t result = 0;
    const cVector3D<double> local = offset - position;
    for (const auto& child : children)
        result |= collide_contact(*child, other, local);
    // Measured after the children have responded, so it uses whatever position they left the other
    // object at.
    const double depth = get_penetration(other, offset);
    if (depth > 0) {
        // The depth is along local y, so the lift is rotated into world space. It leaves local x
        // and z alone, so the same height applies afterwards and the sphere's bottom ends on the
        // surface.
        cVector3D<double> lift(0, depth, 0);
        lift.rotate(orientation);
        other->position += lift;
        // Replaces the children's combined bits rather than adding to them.
        result = 4;
    }
    return result;
}

cRaycastResult crHeightMapModel::_raycast_walk(const cRay& world, const cRay& clipped) const {
    const double s = _cell_spacing;
    // Origin and length are divided by the spacing so that cells are one unit wide; the direction
    // is unaffected. This scales y too, hence the multiplications by s below.
    const cRay cells(clipped.get_origin() / s, clipped.get_direction(), clipped.get_length() / s);
    cGridRayWalk walk = heightmap_walk(cells);
    cVector3D<double> m, n;
    if (!walk.next(m)) return {};
    while (walk.next(n)) {
        const double ym = s * m.y, yn = s * n.y;
        const double hm = get_height_interpolated(m.x, m.z), hn = get_height_interpolated(n.x, n.z);
        // A hit needs a start on or above the surface and an end below it, so a ray that begins
        // underground must first come out. The divisor equals (ym - hm) + (hn - yn), which is
        // above 0 here, so t is at least 0 and below 1. For ym = 3, yn = 1 and both heights 2, t
        // is 1 / 2.
        if (ym >= hm && hn > yn) {
            // From above to below the surface within this cell: where the two lines cross.
            const double t = (ym - hm) / ((hn - hm) - (yn - ym));
            const cVector3D<double> hit = _to_world((m + (n - m) * t) * s);
            // The distance is taken from the original ray's origin, not the clipped one, so
            // raycast can compare it with the children's.
            return {true, hit, get_normal_at(hit), (hit - world.get_origin()).magnitude(), 0};
        }
        // The end of this step is the start of the next, so consecutive segments leave no gap.
        m = n;
    }
    return {};
}

// Only a downward ray from above the surface that reaches it hits; the distance is the straight one.
cRaycastResult crHeightMapModel::_raycast_vertical(const cRay& world, const cRay& clipped) const {
    const cVector3D<double>& o = clipped.get_origin();
    const double dy = clipped.get_direction().y;
    const double h = get_height_interpolated(o.x / _cell_spacing, o.z / _cell_spacing);
    // The negated comparisons also reject NaN. Length times -dy is the vertical drop: from y = 10
    // above a height of 4, a straight down ray of length 5 falls short of the 6 needed.
    if (!(dy < 0) || !(o.y > h) || (o.y - h) > clipped.get_length() * -dy) return {};
    const cVector3D<double> hit = _to_world({o.x, h, o.z});
    return {true, hit, get_normal_at(hit), (hit - world.get_origin()).magnitude(), 0};
}

cRaycastResult crHeightMapModel::raycast(const cRay& ray) const {
    cRaycastResult result;
    const cRay local = to_local_ray(ray);
    // A ray with a non-finite part skips the terrain but is still passed to the children below.
    if (heightmap_finite(local.get_origin()) && heightmap_finite(local.get_direction()) &&
        std::isfinite(local.get_length())) {
        // Gives the box some thickness even when all heights are equal.
        const double pad = 0.01f;
        const cZone3D box({-pad, get_min_height() - pad, -pad},
                          {static_cast<double>(_size.x - 1) * _cell_spacing + pad, get_max_height() + pad,
                           static_cast<double>(_size.y - 1) * _cell_spacing + pad});
        const cRay clipped = local.clip_to_zone(box);
        // The clip moves points axis by axis: a ray passing beside the box can stay outside it.
        const double slack = 1e-9 * (1 + box.size().magnitude());
        if (clipped.get_length() != 0 && heightmap_inside(clipped.get_origin(), box, slack) &&
            heightmap_inside(clipped.get_end_point(), box, slack)) {
            const cVector3D<double>& d = clipped.get_direction();
            // A ray with no x or z movement stays over one point and needs a single height lookup
            // instead of a walk.
            result = d.x != 0 || d.z != 0 ? _raycast_walk(ray, clipped) : _raycast_vertical(ray, clipped);
        }
    }
    const cRaycastResult nearest_child = raycast_children(ray);
    // On equal distances the terrain wins. When the terrain was missed, the children's result is
    // returned even if it is a miss too.
    if (!result.hit || (nearest_child.hit && nearest_child.distance < result.distance)) return nearest_child;
    return result;
}

}  // namespace Ivra::Ruvo
