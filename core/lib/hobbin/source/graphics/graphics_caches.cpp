// The Caches, Vbos, DisplayLists and RenderBuffers groups: render caches drawn, uploaded or
// compiled, and the off-screen framebuffers.
#include "graphics/batched_render_cache_map.h"
#include "graphics/graphics_groups.h"
#include "graphics/render_cache.h"

namespace Ivra {

namespace {

// Nothing here frees this pointer. Each helper below hands it to an entry while the cache it came
// from is still alive.
const cGraphicsRenderCacheArrays* arrays_of(const cGraphicsRenderCache& cache) { return cache.get_arrays(); }

// The indexed forms' temporary cache: count triangles, tangents deduced.
cGraphicsRenderCache triangles(const cVector3D<double>* positions, const cVector2D<double>* uvs,
                               const cVector3D<double>* normals, const cColor* colours,
                               const std::uint32_t* position_index, const std::uint32_t* uv_index,
                               const std::uint32_t* normal_index, const std::uint32_t* colour_index, int count) {
    // Each attribute has an index array of its own, so corners can share a position and still
    // differ in texture coordinate, normal or colour. The 3 is the corners per primitive and the
    // final true asks for the tangents.
    return cGraphicsRenderCache(positions, uvs, normals, colours, position_index, uv_index, normal_index, colour_index,
                                count, 3, true);
}

}  // namespace

using cCaches = cApiGraphics::Caches;
using cVbos = cApiGraphics::Vbos;
using cDisplayLists = cApiGraphics::DisplayLists;
using cRenderBuffers = cApiGraphics::RenderBuffers;

// The 0 stands where draw_batched() passes its number of primitives in use; a plain cache has no
// such separate count.
void cCaches::draw(const cGraphicsRenderCache& cache) const { _call<cGraphicsTable::draw_cache>(arrays_of(cache), 0); }

void cCaches::draw_indexed(const tVec3* positions, const tUv* uvs, const tVec3* normals, const cColor* colours,
                           const std::uint32_t* position_index, const std::uint32_t* uv_index,
                           const std::uint32_t* normal_index, const std::uint32_t* colour_index,
                           std::int16_t count) const {
    // The temporary cache lives until draw() returns, so its arrays hold for the whole entry call.
    // It is built again on each call, and the 16-bit count limits one call to 32767 triangles.
    draw(triangles(positions, uvs, normals, colours, position_index, uv_index, normal_index, colour_index, count));
}

// Batches without primitives in use are skipped, with no bind.
void cCaches::draw_batched(const cGraphicsBatchedRenderCacheMap& map, bool bind_textures) const {
    // std::map iterates by ascending key, so batches are drawn in order of texture id and not in
    // the order they were appended. This matters wherever blending depends on draw order.
    for (const auto& [key, container] : map.get_containers()) {
        // The skip is more than a saving: a 0 passed on to draw_cache would look the same as the
        // call draw() makes for a cache without a count.
        if (container->count == 0) continue;
        if (bind_textures) _call<cGraphicsTable::bind_texture>(static_cast<std::int32_t>(key), std::uint16_t{0});
        // The count is needed because the cache is usually larger than its contents: after 17
        // appends it has room for 32, and only 17 may be drawn.
        _call<cGraphicsTable::draw_cache>(arrays_of(*container->cache), static_cast<std::int32_t>(container->count));
    }
}

void cCaches::draw_line_3d(const tVec3& a, const tUv& uv_a, const cColor& colour_a, const tVec3& b, const tUv& uv_b,
                           const cColor& colour_b) const {
    _call<cGraphicsTable::draw_line_3d>(&a, &uv_a, &colour_a, &b, &uv_b, &colour_b);
}

void cCaches::draw_triangle_3d(const tVec3& p1, const tVec3* n1, const tUv& uv1, const cColor& c1, const tVec3& p2,
                               const tVec3* n2, const tUv& uv2, const cColor& c2, const tVec3& p3, const tVec3* n3,
                               const tUv& uv3, const cColor& c3) const {
    // The normals alone arrive as pointers and go on unchanged, so a null one reaches the entry as
    // null.
    _call<cGraphicsTable::draw_triangle_3d>(&p1, n1, &uv1, &c1, &p2, n2, &uv2, &c2, &p3, n3, &uv3, &c3);
}

std::int32_t cVbos::upload(const cGraphicsRenderCache& cache, std::int32_t id) const {
    // The id to use from now on is the one the entry answers, which need not be the one passed in.
    return _call<cGraphicsTable::upload_vertex_buffer>(arrays_of(cache), id);
}

std::int32_t cVbos::upload_indexed(const tVec3* positions, const tUv* uvs, const tVec3* normals, const cColor* colours,
                                   const std::uint32_t* position_index, const std::uint32_t* uv_index,
                                   const std::uint32_t* normal_index, const std::uint32_t* colour_index,
                                   std::int32_t count, std::int32_t id) const {
    // The temporary cache ends with this statement, so the uploaded buffer cannot go on reading
    // from its arrays afterwards.
    return upload(
        triangles(positions, uvs, normals, colours, position_index, uv_index, normal_index, colour_index, count), id);
}

void cVbos::update(const cGraphicsRenderCache& cache, std::int32_t id) const {
    // Unlike upload(), this answers no id: the caller goes on using the one it passed.
    _call<cGraphicsTable::update_vertex_buffer>(arrays_of(cache), id);
}

void cVbos::update_indexed(const tVec3* positions, const tUv* uvs, const tVec3* normals, const cColor* colours,
                           const std::uint32_t* position_index, const std::uint32_t* uv_index,
                           const std::uint32_t* normal_index, const std::uint32_t* colour_index, std::int32_t count,
                           std::int32_t id) const {
    // All the triangles are built afresh for each update, even when only a few vertices have
    // changed.
    update(triangles(positions, uvs, normals, colours, position_index, uv_index, normal_index, colour_index, count),
           id);
}

void cVbos::draw(std::int32_t id) const { _call<cGraphicsTable::draw_vertex_buffer>(id); }
void cVbos::free(std::int32_t id) const { _call<cGraphicsTable::free_vertex_buffer>(id); }

std::int32_t cDisplayLists::compile(const cGraphicsRenderCache& cache, std::int32_t id) const {
    // An id of -1 means there is no list yet, so one is created. Otherwise the old list is deleted
    // and recorded again under its own number: compile(cache, 7) frees 7, begins 7 and answers 7.
    // The caller must keep the answer, as it is the only way to learn a new id.
    if (id != -1)
        free(id);
    else
        id = create();
    begin(id);
    // This is the same entry Caches::draw() uses; standing between begin() and end() is what puts
    // the drawing into the list.
    _call<cGraphicsTable::draw_cache>(arrays_of(cache), 0);
    end();
    return id;
}

std::int32_t cDisplayLists::compile_indexed(const tVec3* positions, const tUv* uvs, const tVec3* normals,
                                            const cColor* colours, const std::uint32_t* position_index,
                                            const std::uint32_t* uv_index, const std::uint32_t* normal_index,
                                            const std::uint32_t* colour_index, std::int32_t count,
                                            std::int32_t id) const {
    return compile(
        triangles(positions, uvs, normals, colours, position_index, uv_index, normal_index, colour_index, count), id);
}

void cDisplayLists::draw(std::int32_t id) const { _call<cGraphicsTable::draw_display_list>(id); }
void cDisplayLists::free(std::int32_t id) const { _call<cGraphicsTable::delete_display_list>(id); }
// To record by hand, follow the order compile() uses: create() for an id, begin() with it, the
// drawing calls, then end(), which takes no id and closes the list that was begun.
void cDisplayLists::begin(std::int32_t id) const { _call<cGraphicsTable::begin_display_list>(id); }
void cDisplayLists::end() const { _call<cGraphicsTable::end_display_list>(); }
std::int32_t cDisplayLists::create() const { return _call<cGraphicsTable::new_display_list>(); }

std::int32_t cRenderBuffers::create(const cVector2D<long long>& size, const cColor& colour, bool depth, bool normal,
                                    bool position, bool extra) const {
    // The four switches are all plain bools, so the compiler does not notice if two are swapped;
    // their order must match the entry's.
    return _call<cGraphicsTable::create_render_buffer>(_low32(size.x), _low32(size.y), &colour, depth, normal, position,
                                                       extra);
}

void cRenderBuffers::free(std::int32_t id) const { _call<cGraphicsTable::free_render_buffer>(id); }
void cRenderBuffers::bind(std::int32_t id, bool flag) const { _call<cGraphicsTable::bind_render_buffer>(id, flag); }

void cRenderBuffers::draw(std::int32_t id, const cZone2D<long long>& zone, const cColor& colour) const {
    // The entry takes an origin and a size where a zone has two corners: (10, 20) to (110, 70) is
    // sent as 10, 20, 100, 50.
    const cVector2D<long long> size = zone.size();
    _call<cGraphicsTable::draw_render_buffer>(id, _low32(zone.first.x), _low32(zone.first.y), _low32(size.x),
                                              _low32(size.y), &colour);
}

void cRenderBuffers::draw_quad(std::int32_t id, std::int32_t value) const {
    // The corners go once around a square from -1 to 1 in x and y, at z 0. Being static, the array
    // is built on first use and its address stays good after the call.
    static const cVector3D<double> corners[4] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    _call<cGraphicsTable::draw_render_buffer_quad>(id, corners, value);
}

cVector2D<long long> cRenderBuffers::get_size(std::int32_t id) const {
    // The zeros stand as the answer if the entry writes nothing.
    cVector2D<long long> size(0, 0);
    _call<cGraphicsTable::get_render_buffer_size>(id, &size.x, &size.y);
    return size;
}

}  // namespace Ivra
