// cGraphicsBatchedRenderCacheMap: one growing render cache of primitives per key (a texture id).
#pragma once

#include <map>
#include <memory>

#include "graphics/render_cache.h"

namespace Ivra {

class cGraphicsBatchedRenderCacheMap {
public:
    struct CacheContainer {
        std::unique_ptr<cGraphicsRenderCache> cache;
        unsigned count = 0;  // primitives in use; the cache may hold more
    };
    using tContainers = std::map<unsigned, std::unique_ptr<CacheContainer>>;

    cGraphicsBatchedRenderCacheMap(unsigned vertices_per_primitive, bool uvs, bool normals, bool tangents,
                                   bool colours);

    // Every batch empties; caches and their memory stay for the next rebuild.
    void reset();
    // One primitive: one element per corner in each array; an array the map does not carry is null.
    void append(unsigned key, const cVector3D<double>* positions, const cVector2D<double>* uvs,
                const cVector3D<double>* normals, const cVector3D<double>* tangents, const cColor* colours);

    unsigned get_vertices_per_primitive() const { return _vertices_per_primitive; }
    const tContainers& get_containers() const { return _containers; }

private:
    unsigned _vertices_per_primitive;
    tContainers _containers;
    bool _has_uvs;
    bool _has_normals;
    bool _has_tangents;
    bool _has_colours;
};

}  // namespace Ivra
