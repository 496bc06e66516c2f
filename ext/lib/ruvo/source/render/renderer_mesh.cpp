// crRendererMesh and crRendererVbo: prepared geometry under the base's passes.
#include "render/renderer_mesh.h"

#include <stdexcept>

#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "graphics/render_cache.h"

namespace Ivra::Ruvo {

// Prepares a mesh once and then draws it in whichever form the graphics service supports: vertex
// buffer, display list or straight from the cache. `_prepare` makes the choice and records it in
// `_empty` and the two ids, where -1 means none, and `draw_geometry` follows it. A mesh with a
// pool returns its buffer there instead of freeing it, so that another mesh can take it over. The
// pool's deleter frees the ids left in it, but only while the graphics service is alive, since
// `vbos` belongs to that service.
tVertexBufferPool make_vertex_buffer_pool(cApiGraphics& graphics) {
    const std::weak_ptr<cApiGraphics> alive = graphics.get_handle();
    const cApiGraphics::Vbos* vbos = graphics.vbos.get();
    return tVertexBufferPool(new std::vector<std::int32_t>, [alive, vbos](std::vector<std::int32_t>* ids) {
        if (!alive.expired())
            for (const std::int32_t id : *ids)
                vbos->free(id);
        delete ids;
    });
}

crRendererMesh::crRendererMesh(std::shared_ptr<cGraphicsRenderCache> cache, const crRenderState& state,
                               tVertexBufferPool pool)
    : crRenderer(state), _pool(std::move(pool)), _cache(std::move(cache)) {
    if (!_cache) throw std::invalid_argument("A mesh renderer needs a render cache");
    _prepare();
}

crRendererMesh::~crRendererMesh() { _release(); }

// The buffer goes back to the end of the pool and `_prepare` takes the front one, so a mesh may
// come out with another id. Each step locks for itself, because `std::mutex` cannot be locked
// twice by one thread.
void crRendererMesh::refresh() {
    _release();
    _prepare();
}

void crRendererMesh::_prepare() {
    std::lock_guard<std::mutex> hold(_lock);
    _empty = _cache->get_polys() == 0;
    _vertex_buffer = -1;
    _display_list = -1;
    if (_empty) return;
    cApiGraphics& g = graphics();
    if (g.supports_vertex_buffers()) {
        if (_pool && !_pool->empty()) {
            _vertex_buffer = _pool->front();
            _pool->erase(_pool->begin());
            // The buffer still holds another mesh's data, or older data of this one, until this
            // update.
            g.vbos->update(*_cache, _vertex_buffer);
        } else {
            _vertex_buffer = g.vbos->upload(*_cache, -1);
        }
    } else if (g.supports_display_lists()) {
        // A list records the material in force when it is compiled.
        g.set_material(*get_material());
        _display_list = g.display_lists->compile(*_cache, -1);
    }
}

void crRendererMesh::_release() {
    std::lock_guard<std::mutex> hold(_lock);
    if (_vertex_buffer != -1) {
        if (_pool)
            _pool->push_back(_vertex_buffer);
        else
            graphics().vbos->free(_vertex_buffer);
    }
    if (_display_list != -1) graphics().display_lists->free(_display_list);
}

// Both ids at -1 on a mesh that is not empty mean that neither form was supported, so the cache is
// drawn directly.
void crRendererMesh::draw_geometry() {
    std::lock_guard<std::mutex> hold(_lock);
    cApiGraphics& g = graphics();
    if (_empty) {
        // Filled since it was prepared, and not refreshed.
        if (_cache->get_polys() > 0) g.caches->draw(*_cache);
    } else if (_vertex_buffer != -1) {
        g.vbos->draw(_vertex_buffer);
    } else if (_display_list == -1) {
        g.caches->draw(*_cache);
    } else {
        g.display_lists->draw(_display_list);
    }
}

void crRendererVbo::draw_geometry() {
    // Draws from a vertex buffer only; without one nothing is drawn.
    if (_vertex_buffer != -1) graphics().vbos->draw(_vertex_buffer);
}

}  // namespace Ivra::Ruvo
