// crVoxelWorldModel's character walls: how deep each side of an upright character reaches into
// solid voxels, sampled at its corners between its floor and its ceiling.
#include <algorithm>

#include "object/object_physical.h"
#include "voxel/voxel_chunk_model.h"
#include "voxel/voxel_world_model.h"

namespace Ivra::Ruvo {

namespace {

// Corners (-x, -z), (-x, +z), (+x, -z), (+x, +z): their opposing directions.
constexpr int kWallCornerDirection[4] = {0, 1, 4, 5};

struct cWallFrame {
    float half = 0, margin = 0;
};

// The points of one corner (or side middle) p to sample: p itself between a floor and a ceiling
// that agree, and one point toward each that is known, held inside the body by the margin.
int wall_samples(const cVector3D<double>& p, const tSurfaceHeight& floor, const tSurfaceHeight& ceiling,
                 double chunk_y, const cWallFrame& frame, cVector3D<double>* out) {
    int n = 0;
    // Neither found counts as the same too.
    const bool same = floor == ceiling;
    if (same) out[n++] = p;
    if (floor)
        out[n++] = {p.x, same ? p.y - frame.half : std::min(*floor - chunk_y, p.y - frame.half + frame.margin), p.z};
    if (ceiling)
        out[n++] = {p.x, same ? p.y + frame.half : std::max(*ceiling - chunk_y, p.y + frame.half - frame.margin), p.z};
    return n;
}

// How far a point inside a solid voxel lies past the face it entered by, seen from a side
// pointing along sign.
double wall_depth(double fraction, double sign) { return sign > 0 ? fraction : 1 - fraction; }

// The larger of the two corners' values that are known, none when neither is.
tSurfaceHeight wall_known_max(const tSurfaceHeight& a, const tSurfaceHeight& b) {
    if (!a) return b;
    if (!b) return a;
    return std::max(*a, *b);
}

cWallFrame wall_frame_of(const crObjectPhysical& character) {
    const auto& config = character.get_config();
    if (!config) return {};
    return {float(config->get_height()) / 2, float(config->get_margin())};
}

}  // namespace

void crVoxelWorldModel::get_character_side_limits(const std::shared_ptr<crObjectPhysical>& character,
                                                  const std::vector<std::shared_ptr<crObject>>& chunks,
                                                  const tSurfaceHeight* floors, const tSurfaceHeight* ceilings,
                                                  double* limits) {
    std::fill(limits, limits + 4, -1.0);
    if (!character) return;
    const cWallFrame frame = wall_frame_of(*character);
    const cVector3D<double> centre = character->get_collision_centre();
    const double r = character->radius;
    for (const auto& object : chunks) {
        const auto* chunk = dynamic_cast<const crVoxelChunkModel*>(object.get());
        if (!chunk) continue;
        const cVector3D<double> c = chunk->_to_local(centre);
        for (int k = 0; k < 4; ++k) {
            const cVector3D<double>& dir = get_opposing_direction(kWallCornerDirection[k]);
            cVector3D<double> samples[3];
            const int n = wall_samples(c + cVector3D<double>(r * dir.x, 0, r * dir.z), floors[k], ceilings[k],
                                       chunk->position.y, frame, samples);
            for (int i = 0; i < n; ++i) {
                const cVector3D<double> f = chunk->_voxel_fraction(samples[i]);
                if (f.x == 0 && f.y == 0 && f.z == 0) continue;
                const double depth_x = wall_depth(f.x, dir.x), depth_z = wall_depth(f.z, dir.z);
                double& limit_x = limits[dir.x > 0 ? 1 : 0];
                double& limit_z = limits[dir.z > 0 ? 3 : 2];
                if (depth_x > 0 && limit_x <= depth_x) limit_x = depth_x;
                if (depth_z > 0 && limit_z <= depth_z) limit_z = depth_z;
            }
        }
    }
    // Both sides of an axis touched: corners reach into walls beside the character, so each side
    // is measured again from its middle.
    if (limits[0] != -1 && limits[1] != -1) {
        limits[0] = _refine_side(*character, chunks, {-1, 0, 0}, wall_known_max(floors[0], floors[1]),
                                 wall_known_max(ceilings[0], ceilings[1]));
        limits[1] = _refine_side(*character, chunks, {1, 0, 0}, wall_known_max(floors[2], floors[3]),
                                 wall_known_max(ceilings[2], ceilings[3]));
    }
    if (limits[2] != -1 && limits[3] != -1) {
        limits[2] = _refine_side(*character, chunks, {0, 0, -1}, wall_known_max(floors[0], floors[2]),
                                 wall_known_max(ceilings[0], ceilings[2]));
        limits[3] = _refine_side(*character, chunks, {0, 0, 1}, wall_known_max(floors[1], floors[3]),
                                 wall_known_max(ceilings[1], ceilings[3]));
    }
}

double crVoxelWorldModel::_refine_side(const crObjectPhysical& character,
                                       const std::vector<std::shared_ptr<crObject>>& chunks,
                                       const cVector3D<double>& d, const tSurfaceHeight& lower,
                                       const tSurfaceHeight& upper) const {
    // A side moving away from its wall is not pushed.
    if (d.dot(character.velocity) < 0) return -1;
    const cWallFrame frame = wall_frame_of(character);
    const cVector3D<double> centre = character.get_collision_centre();
    double result = -1;
    for (const auto& object : chunks) {
        const auto* chunk = dynamic_cast<const crVoxelChunkModel*>(object.get());
        if (!chunk) continue;
        cVector3D<double> samples[3];
        const int n = wall_samples(chunk->_to_local(centre) + d * double(character.radius), lower, upper,
                                   chunk->position.y, frame, samples);
        for (int i = 0; i < n; ++i) {
            const cVector3D<double> f = chunk->_voxel_fraction(samples[i]);
            if (f.x == 0 && f.y == 0 && f.z == 0) continue;
            const double depth = d.x != 0 ? wall_depth(f.x, d.x) : wall_depth(f.z, d.z);
            if (depth > 0) result = std::max(result, depth);
        }
    }
    return result;
}

}  // namespace Ivra::Ruvo
