// crInfiniteGridModel's queries: the chunks in a box, collisions handed to them, the ray cast
// along the loaded cells and the upright character's collision.
#include <algorithm>
#include <cmath>
#include <limits>

#include <glog/logging.h>

#include "grid/infinite_grid_model.h"
#include "object/object_physical.h"

namespace Ivra::Ruvo {
namespace {

// Answers spatial questions about the loaded chunks by turning a world position or ray into cells
// and handing the question on to the chunks found there. The box search feeds intersects, collide
// and the character collision, while raycast walks from cell to cell; both first call
// _refresh_box, because they limit their work to the range of loaded cells it keeps. The character
// collision depends on its order: probe floors and ceilings, push sideways one pair at a time,
// probe again, then settle vertically. It shares one member list between calls, so it must not be
// entered again while it runs.
bool query_finite(const cVector3D<double>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The part [t_low, t_high] of the line o + d t inside [low, high]; false when it misses.
bool query_clip_slab(double o, double d, double low, double high, double& t_low, double& t_high) {
    // A line parallel to the slab would divide by zero below; it is inside for every t or for
    // none, so the range stays as it was.
    if (d == 0) return o >= low && o <= high;
    // With o = 2.5, d = 0.5 and the slab [0, 4] the crossings are t = -5 and t = 3, so a range
    // starting at 0 becomes [0, 3]. A negative d meets the high side first, hence the swap. The
    // range is narrowed, not replaced, so calls for several axes intersect.
    double a = (low - o) / d, b = (high - o) / d;
    if (a > b) std::swap(a, b);
    t_low = std::max(t_low, a);
    t_high = std::min(t_high, b);
    return t_low <= t_high;
}

}  // namespace

std::vector<std::shared_ptr<crObject>> crInfiniteGridModel::collect_chunks_in_box(const cVector3D<double>& centre,
                                                                                  double half) const {
    std::vector<std::shared_ptr<crObject>> found;
    collect_chunks_in_box(centre, half, found);
    return found;
}

// Results depend on _refresh_box having run, as the loaded range may be stale after a drop. The
// list holds shared pointers, so the chunks found outlive a later unload for as long as the caller
// keeps them.
void crInfiniteGridModel::collect_chunks_in_box(const cVector3D<double>& centre, double half,
                                                std::vector<std::shared_ptr<crObject>>& out) const {
    out.clear();
    _refresh_box();
    if (_box_empty) return;
    const cVector3D<double> h(half, half, half);
    // With chunks of 16, a centre at 0 and a half of 10 reach cells -1 to 1, as cell 0 ends at 8.
    const cVector3D<long long> low = get_cell_at(centre - h), high = get_cell_at(centre + h);
    // Only the loaded cells can hold chunks.
    const long long x0 = std::max(low.x, _box_low_x), x1 = std::min(high.x, _box_high_x);
    const long long z0 = std::max(low.z, _box_low_z), z1 = std::min(high.z, _box_high_z);
    if (x0 > x1 || z0 > z1) return;
    // Unlike get_chunk, this does not pull a box into the nearest layer: one wholly above or below
    // the layers gives y0 > y1 and finds nothing.
    const long long y0 = std::max<long long>(low.y, 0), y1 = std::min<long long>(high.y, _layer_count - 1);
    // Counted in double, since the product of two wide long long ranges could overflow.
    const double cells = (double(x1) - double(x0) + 1) * (double(z1) - double(z0) + 1);
    for (long long y = y0; y <= y1; ++y) {
        const Layer& layer = _layers[static_cast<std::size_t>(y)];
        // Looks up each cell while that costs no more than a few times the layer's chunk count.
        // With 100 chunks the limit is 464 cells: a 21 by 21 box (441) is looked up, a 22 by 22
        // box (484) takes the scan below.
        if (cells <= 4.0 * double(layer.chunks.size()) + 64) {
            for (long long z = z0; z <= z1; ++z)
                for (long long x = x0; x <= x1; ++x) {
                    const auto chunk = layer.chunks.find(grid_chunk_key(x, z));
                    if (chunk != layer.chunks.end()) out.push_back(chunk->second);
                }
            continue;
        }
        // A box far larger than the layer's chunks: pick them from the map, in the same order.
        std::vector<cVector2D<long long>> inside;
        for (const auto& entry : layer.chunks) {
            const cVector2D<long long> xz = get_cell_of_key(entry.first);
            if (xz.x >= x0 && xz.x <= x1 && xz.y >= z0 && xz.y <= z1) inside.push_back(xz);
        }
        // The hash map has no useful order, so sorting by z (held in y here), then x, gives
        // callers the same order as the lookup branch.
        std::sort(inside.begin(), inside.end(), [](const auto& a, const auto& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        for (const auto& xz : inside)
            out.push_back(layer.chunks.at(grid_chunk_key(xz.x, xz.y)));
    }
}

bool crInfiniteGridModel::intersects(const crObject::tPtr& other, const cVector3D<double>& offset) {
    bool result = false;
    // The call stands left of the ||, so each chunk is asked even after one has reported a
    // contact.
    for (const auto& chunk : collect_chunks_in_box(other->position + offset, other->radius))
        result = chunk->intersects(other, offset) || result;
    return result;
}

std::uint8_t crInfiniteGridModel::collide(const crObject::tPtr& other, const cVector3D<double>& offset) {
    std::uint8_t result = 0;
    for (const auto& chunk : collect_chunks_in_box(other->position + offset, other->radius))
        result |= collide_contact(*chunk, other, offset);
    return result;
}

bool crInfiniteGridModel::resolve_collision(const crObject::tPtr& other, const cVector3D<double>& offset) {
    return collide(other, offset) != 0;
}

cRaycastResult crInfiniteGridModel::raycast(const cRay& ray) const {
    const cRaycastResult miss;
    const cVector3D<double>& o = ray.get_origin();
    const cVector3D<double>& d = ray.get_direction();
    if (!query_finite(o) || !query_finite(d) || !std::isfinite(ray.get_length())) return miss;
    if (d.x == 0 && d.z == 0) {
        const auto chunk = get_chunk_at(o);
        return chunk ? chunk->raycast(ray) : miss;
    }
    _refresh_box();
    if (_box_empty) return miss;
    // In cell units cell n spans [n, n + 1) on every axis. The walk goes along the unit
    // direction (scaled first, so no component overflows), so its corner steps always advance.
    const double largest = std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
    // For d = (3, 0, 4) this gives (0.75, 0, 1) with norm 1.25, then (0.6, 0, 0.8). The ray's
    // length counts multiples of d, so it is scaled by largest * norm = 5: a length of 2 with
    // chunks of 16 is 0.625 cells.
    cVector3D<double> unit = d / largest;
    const double norm = unit.magnitude();
    unit = unit / norm;
    const cRay cells(o / _chunk_size + cVector3D<double>(0.5, 0.5, 0.5), unit,
                     ray.get_length() / _chunk_size * (largest * norm));
    const cVector3D<double>& co = cells.get_origin();
    double t_low = 0;
    // Unbounded rays end at the far side of the loaded cells.
    double t_high = ray.get_length() > 0 ? cells.get_length() : std::numeric_limits<double>::infinity();
    // The + 1 takes in the whole last cell, which spans up to n + 1. Only x and z are clipped; the
    // height is handled by the walk's layer count and the clamp below.
    if (std::isnan(t_high) ||
        !query_clip_slab(co.x, unit.x, double(_box_low_x), double(_box_high_x) + 1, t_low, t_high) ||
        !query_clip_slab(co.z, unit.z, double(_box_low_z), double(_box_high_z) + 1, t_low, t_high))
        return miss;
    cGridRayWalk walk(cells, t_low, t_high, 0, _layer_count);
    cVector3D<double> previous, point;
    if (!walk.next(previous)) return miss;
    bool asked = false;
    cVector3D<long long> last;
    while (walk.next(point)) {
        // The midpoint of two steps names the cell between them without doubt, where a step itself
        // may lie on a border: 2.4 and 3.0 give 2.7, so cell 2.
        const cVector3D<double> m = (previous + point) * 0.5;
        previous = point;
        const cVector3D<long long> cell(saturate_to_cell(std::floor(m.x)),
                                        std::clamp<long long>(saturate_to_cell(std::floor(m.y)), 0, _layer_count - 1),
                                        saturate_to_cell(std::floor(m.z)));
        // Corner steps can ask the same cell twice; its answer does not change.
        if (asked && cell == last) continue;
        asked = true;
        last = cell;
        // Cells with no loaded chunk are passed over. The chunk gets the original world ray, not
        // the one in cell units.
        if (const auto chunk = get_chunk(cell)) {
            const cRaycastResult result = chunk->raycast(ray);
            if (result.hit) return result;
        }
    }
    return miss;
}

void probe_character_corners(const crObjectPhysical& character, const std::vector<std::shared_ptr<crObject>>& chunks,
                             tSurfaceHeight* floors, tSurfaceHeight* ceilings) {
    std::fill(floors, floors + 4, std::nullopt);
    std::fill(ceilings, ceilings + 4, std::nullopt);
    const auto& config = character.get_config();
    const float half = config ? float(config->get_height()) / 2 : 0.0f;
    const cVector3D<double> centre = character.get_collision_centre();
    const double r = character.radius;
    // Each corner is tried against all the chunks, because a character standing across a border
    // has corners over different ones.
    for (const auto& chunk : chunks)
        for (int i = 0; i < NUM_OPPOSING_DIRECTIONS; ++i) {
            const cVector3D<double>& dir = get_opposing_direction(i);
            const cRay probe(centre + cVector3D<double>(r * dir.x, 0, r * dir.z), {0, dir.y, 0}, half);
            const cRaycastResult hit = chunk->raycast(probe);
            if (!hit.hit) continue;
            const double y = hit.point.y;
            const int c = OPPOSING_DIRECTION_CORNER[i];
            // Keeps the tightest gap: floor hits at 1.0 and 1.5 leave 1.5, ceiling hits at 3.0 and
            // 2.6 leave 2.6. An empty entry takes the first hit.
            if (dir.y < 0 && (!floors[c] || y > *floors[c])) floors[c] = y;
            if (dir.y > 0 && (!ceilings[c] || y < *ceilings[c])) ceilings[c] = y;
        }
}

std::uint8_t crInfiniteGridModel::collide_character(const std::shared_ptr<crObjectPhysical>& character) {
    if (!character || !character->get_config()) {
        LOG(ERROR) << "ASSERT: " << "Cannot find config for character world collide" << " (" << __FILE__ << ":"
                   << __LINE__ << ")";
        return 0;
    }
    const float half = float(character->get_config()->get_height()) / 2;
    const float extent = std::max(radius, half);
    collect_chunks_in_box(character->get_collision_centre(), extent, _character_chunks);
    tSurfaceHeight floors[4], ceilings[4];
    double limits[4];
    probe_character_corners(*character, _character_chunks, floors, ceilings);
    get_character_side_limits(character, _character_chunks, floors, ceilings, limits);
    std::uint8_t result = 0;
    // Each pair pushes with directions (0, 1) or (4, 5) from limits (0, 1) or (2, 3).
    const auto push_pair = [&](int first) {
        const int direction = first == 0 ? 0 : 4;
        for (int k = 0; k < 2; ++k) {
            // -1 marks no push, so neither the character nor the result changes. For first = 2 and
            // k = 0 the direction is 4 and the flag 16.
            if (limits[first + k] == -1) continue;
            character->push_out_along_axis(static_cast<std::uint8_t>(direction + k), limits[first + k]);
            result |= static_cast<std::uint8_t>(1u << (direction + k));
        }
    };
    // The pair with the smaller largest push goes first; the other is asked again after it moved.
    const int first = std::max(limits[3], limits[2]) > std::max(limits[0], limits[1]) ? 0 : 2;
    push_pair(first);
    // The first push may have cleared or changed the other pair's overlap, so old limits could
    // push too far. The floors and ceilings passed are still those from before the move.
    get_character_side_limits(character, _character_chunks, floors, ceilings, limits);
    push_pair(2 - first);
    // The sideways pushes moved the corners, so the heights probed earlier may belong to other
    // ground.
    probe_character_corners(*character, _character_chunks, floors, ceilings);
    result |= character->clamp_to_floor_and_ceiling(4, floors, ceilings);
    // Releases the chunks, so that the scratch list does not keep unloaded ones alive until the
    // next call; the capacity remains.
    _character_chunks.clear();
    return result;
}

void crInfiniteGridModel::get_character_side_limits(const std::shared_ptr<crObjectPhysical>& character,
                                                    const std::vector<std::shared_ptr<crObject>>& chunks,
                                                    const tSurfaceHeight* floors, const tSurfaceHeight* ceilings,
                                                    double* limits) {
    (void)character, (void)chunks, (void)floors, (void)ceilings;
    // With all four at -1, collide_character pushes nowhere sideways and only the floor and
    // ceiling step acts, unless a derived grid overrides this.
    std::fill(limits, limits + 4, -1.0);
}

}  // namespace Ivra::Ruvo
