// crVoxelChunkModel's collisions and ray cast against its solid voxels (kinds 1 and 2).
#include <cmath>
#include <limits>

#include "classes/zone.h"
#include "voxel/voxel_chunk_model.h"

namespace Ivra::Ruvo {

namespace {

// Moves points and rays into the chunk's own frame, where a voxel is a unit cube and flooring a
// point gives its voxel, and tests them there against solid voxels. Contact with another object is
// judged only at corner points set out from its centre by its radius, and the child objects are
// tested as well; collide also pushes the object out. The ray cast walks the integer planes the
// ray crosses on each axis and keeps the nearest solid face. Pushes, hit points and normals are
// rotated back to world axes before they leave.
bool vxq_finite(const cVector3D<double>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

cVector3D<double> crVoxelChunkModel::_to_local(const cVector3D<double>& world) const {
    cVector3D<double> local = world - position;
    local.rotate_backwards(orientation);
    return local;
}

cVector3D<double> crVoxelChunkModel::_local_centre_of(const crObject& other, const cVector3D<double>& offset) const {
    return _to_local(other.position + offset);
}

bool crVoxelChunkModel::_is_solid(long long x, long long y, long long z) const {
    // The range test must come before the lookup: (-1, 1, 0) would otherwise read element 15,
    // which is voxel (15, 0, 0). Without an interpreter nothing is solid.
    if (x < 0 || y < 0 || z < 0 || x >= _Size || y >= _Size || z >= _Size || !_pVoxelInterpreter) return false;
    // The strides are fixed at 16 and 256, so (3, 2, 1) is element 3 + 32 + 256 = 291.
    const std::uint8_t kind = _pVoxelInterpreter->get_kind(_pVoxels[static_cast<std::size_t>(x + 16 * y + 256 * z)]);
    return kind == 1 || kind == 2;
}

// Gives the place of p inside its solid voxel, each part at least 0 and below 1: (2.25, 5.5, 7.75)
// gives (0.25, 0.5, 0.75). All zeros stands for no solid voxel, and a point exactly on a solid
// voxel's lowest corner gives the same answer.
cVector3D<double> crVoxelChunkModel::_voxel_fraction(const cVector3D<double>& p) const {
    const cVector3D<double> f(std::floor(p.x), std::floor(p.y), std::floor(p.z));
    // Finiteness is checked first because converting NaN or infinity to an integer is undefined.
    if (!vxq_finite(f) || !_is_solid(static_cast<long long>(f.x), static_cast<long long>(f.y), static_cast<long long>(f.z)))
        return {0, 0, 0};
    return p - f;
}

// Corners are floored, as in collide: a corner just below 0 lies outside the chunk.
bool crVoxelChunkModel::intersects(const crObject::tPtr& other, const cVector3D<double>& offset) {
    if (intersects_children(other, offset)) return true;
    const cVector3D<double> c = _local_centre_of(*other, offset);
    const double r = other->radius;
    for (int k = 0; k < NUM_OPPOSING_DIRECTIONS; ++k) {
        const cVector3D<double> p = c + get_opposing_direction(k) * r;
        if (!vxq_finite(p)) return false;
        if (_is_solid(static_cast<long long>(std::floor(p.x)), static_cast<long long>(std::floor(p.y)),
                      static_cast<long long>(std::floor(p.z))))
            return true;
    }
    return false;
}

// Not a pure query: through collide it also moves other.
bool crVoxelChunkModel::resolve_collision(const crObject::tPtr& other, const cVector3D<double>& offset) {
    return collide(other, offset) != 0;
}

std::uint8_t crVoxelChunkModel::collide(const crObject::tPtr& other, const cVector3D<double>& offset) {
    const cVector3D<double> start = _local_centre_of(*other, offset);
    cVector3D<double> c = start;
    const double r = other->radius;
    std::uint8_t contact = 0;
    static constexpr std::uint8_t negative_bit[3] = {1u << CD_NEG_X, 1u << CD_NEG_Y, 1u << CD_NEG_Z};
    static constexpr std::uint8_t positive_bit[3] = {1u << CD_POS_X, 1u << CD_POS_Y, 1u << CD_POS_Z};
    // c carries the shifts made for earlier corners, so each corner is tested at the corrected
    // place and their order can affect the result.
    for (int k = 0; k < NUM_OPPOSING_DIRECTIONS; ++k) {
        const cVector3D<double>& corner = get_opposing_direction(k);
        const cVector3D<double> f = _voxel_fraction(c + corner * r);
        if (f.x == 0 && f.y == 0 && f.z == 0) continue;
        double depth[3];
        // A corner on the positive side leaves through the voxel's low face, one on the negative
        // side through its high face. For an all-positive corner with f = (0.2, 0.7, 0.9), x is
        // the shallowest axis and c.x drops by 0.2.
        for (int a = 0; a < 3; ++a) depth[a] = corner[a] > 0 ? f[a] : 1 - f[a];
        // Equal smallest depths go to the later axis.
        const int a = depth[0] < depth[1] && depth[0] < depth[2] ? 0 : (depth[1] < depth[2] ? 1 : 2);
        c[a] += corner[a] > 0 ? -depth[a] : depth[a];
        contact |= corner[a] > 0 ? positive_bit[a] : negative_bit[a];
    }
    if (contact != 0) {
        // The push was gathered on the chunk's axes and must be turned to world axes; the contact
        // bits set above stay on the chunk's axes.
        cVector3D<double> push = c - start;
        push.rotate(orientation);
        other->position += push;
    }
    const cVector3D<double> local = offset - position;
    // Runs after the push, so children meet other at its corrected position.
    for (const auto& child : children)
        contact |= collide_contact(*child, other, local);
    return contact;
}

cRaycastResult crVoxelChunkModel::raycast(const cRay& ray) const {
    cRaycastResult result;
    cVector3D<double> direction = ray.get_direction();
    direction.rotate_backwards(orientation);
    const double magnitude = direction.magnitude();
    if (!vxq_finite(ray.get_origin()) || !std::isfinite(magnitude) || magnitude == 0 || !std::isfinite(ray.get_length()))
        return result;
    const float margin = 0.01f;
    // The box is slightly larger than the chunk so that rounding in the clipping cannot drop the
    // outer faces: an origin clipped to just above 0 would have ceil 1 and skip plane 0.
    const double low = -static_cast<double>(margin), high = _Size + static_cast<double>(margin);
    const cRay local(_to_local(ray.get_origin()), direction / magnitude, ray.get_length());
    const cRay clipped = local.clip_to_zone(cZone3D({low, low, low}, {high, high, high}));
    const cVector3D<double>& o = clipped.get_origin();
    const cVector3D<double>& d = clipped.get_direction();
    const double length = clipped.get_length();
    if (length == 0) return result;
    double best = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a) {
        if (!(std::fabs(d[a]) > 0)) continue;
        const double end = o[a] + d[a] * length;
        const int step = d[a] >= 0 ? 1 : -1;
        // The planes lie between both ends: from 0.3 to 2.6 they are 1 and 2, and from 2.6 to 0.3
        // they are 2 and 1.
        const long long first = static_cast<long long>(d[a] > 0 ? std::ceil(o[a]) : std::floor(o[a]));
        const long long last = static_cast<long long>(d[a] > 0 ? std::floor(end) : std::ceil(end));
        // No plane is crossed, as from 0.3 to 0.8, where first is 1 and last is 0. The loop below
        // stops only on reaching last, so it would never end here.
        if (last != first && (last - first > 0 ? 1 : -1) != step) continue;
        const int b = (a + 1) % 3, e = (a + 2) % 3;
        for (long long plane = first;; plane += step) {
            cVector3D<double> crossing;
            crossing[a] = static_cast<double>(plane);
            crossing[b] = o[b] + d[b] / d[a] * (static_cast<double>(plane) - o[a]);
            crossing[e] = o[e] + d[e] / d[a] * (static_cast<double>(plane) - o[a]);
            long long voxel[3];
            // Half a step along the ray picks the voxel being entered: at plane 5 that is voxel 5
            // going up and voxel 4 going down.
            voxel[a] = static_cast<long long>(std::floor(static_cast<double>(plane) + (d[a] > 0 ? 0.5 : -0.5)));
            voxel[b] = static_cast<long long>(std::floor(crossing[b]));
            voxel[e] = static_cast<long long>(std::floor(crossing[e]));
            if (_is_solid(voxel[0], voxel[1], voxel[2])) {
                cVector3D<double> hit = crossing;
                hit.rotate(orientation);
                hit += position;
                // Measured from the caller's origin, not the clipped one, so hits from the three
                // axes compare directly and the distance is the full one.
                const double squared = (hit - ray.get_origin()).magnitude_squared();
                if (squared < best) {
                    best = squared;
                    cVector3D<double> normal(0, 0, 0);
                    normal[a] = -step;
                    normal.rotate(orientation);
                    result.hit = true;
                    result.point = hit;
                    result.normal = normal;
                    result.distance = std::sqrt(best);
                }
            }
            if (plane == last) break;
        }
    }
    return result;
}

}  // namespace Ivra::Ruvo
