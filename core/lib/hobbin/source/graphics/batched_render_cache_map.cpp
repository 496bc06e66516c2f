// The batch map: appends into per-key caches that start at 16 primitives and double when full.
#include "graphics/batched_render_cache_map.h"

#include <stdexcept>
#include <string>

namespace Ivra {

namespace {

// It must not be 0, since doubling 0 never grows. A batch of 100 primitives passes through 16, 32
// and 64 to reach 128.
constexpr unsigned initial_primitives = 16;

// A mismatch in either direction throws: an array the map carries but the caller left out, or one
// given that the map has no room for.
void check_lines_up(bool given, bool carried, const char* message) {
    if (given != carried) throw std::runtime_error(message);
}

}  // namespace

cGraphicsBatchedRenderCacheMap::cGraphicsBatchedRenderCacheMap(unsigned vertices_per_primitive, bool uvs,
                                                               bool normals, bool tangents, bool colours)
    : _vertices_per_primitive(vertices_per_primitive),
      _has_uvs(uvs),
      _has_normals(normals),
      _has_tangents(tangents),
      _has_colours(colours) {}

void cGraphicsBatchedRenderCacheMap::reset() {
    // Keys survive with a count of 0, and draw_batched() passes over them until something is
    // appended again.
    for (auto& entry : _containers) entry.second->count = 0;
}

void cGraphicsBatchedRenderCacheMap::append(unsigned key, const cVector3D<double>* positions,
                                            const cVector2D<double>* uvs, const cVector3D<double>* normals,
                                            const cVector3D<double>* tangents, const cColor* colours) {
    // All argument checks run before the map is touched, so a rejected call adds no key and
    // changes no batch.
    if (!positions) throw std::runtime_error("Cannot append without vertex data");
    check_lines_up(uvs != nullptr, _has_uvs, "UV existance does not line up with BRCM");
    check_lines_up(normals != nullptr, _has_normals, "Norm existance does not line up with BRCM");
    check_lines_up(tangents != nullptr, _has_tangents, "Tan existance does not line up with BRCM");
    check_lines_up(colours != nullptr, _has_colours, "Color existance does not line up with BRCM");

    auto found = _containers.find(key);
    if (found == _containers.end()) {
        auto container = std::make_unique<CacheContainer>();
        container->cache = std::make_unique<cGraphicsRenderCache>(
            initial_primitives, _vertices_per_primitive, _has_uvs, _has_normals, _has_tangents, _has_colours);
        found = _containers.emplace(key, std::move(container)).first;
    }
    CacheContainer* container = found->second.get();
    if (!container || !container->cache)
        throw std::runtime_error("Could not extract BRCM container for key " + std::to_string(key));

    cGraphicsRenderCache& cache = *container->cache;
    // With 16 in use out of 16, the cache is allocated anew for 32. Only the new primitive is
    // written below, so this method relies on allocate() keeping the earlier ones.
    if (container->count >= static_cast<unsigned>(cache.get_primitive_count()))
        cache.allocate(2 * cache.get_primitive_count(), _vertices_per_primitive, _has_uvs, _has_normals,
                       _has_tangents, _has_colours);
    // The count before the increment is the index of the first unused primitive.
    const int p = static_cast<int>(container->count);
    for (unsigned c = 0; c < _vertices_per_primitive; ++c) {
        const int corner = static_cast<int>(c);
        cache.write_vertex(p, corner, positions[c]);
        if (uvs) cache.write_uv(p, corner, uvs[c]);
        if (normals) cache.write_normal(p, corner, normals[c]);
        if (tangents) cache.write_tangent(p, corner, tangents[c]);
        if (colours) cache.write_color(p, corner, colours[c]);
    }
    // Counted last, so a primitive whose writing throws halfway is never drawn.
    container->count += 1;
}

}  // namespace Ivra
