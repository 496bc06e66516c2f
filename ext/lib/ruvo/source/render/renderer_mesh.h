// crRendererMesh draws a render cache moved once to a vertex buffer (or a display list, or drawn
// directly); crRendererVbo draws a vertex buffer someone else owns.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "render/renderer.h"

namespace Ivra {
class cApiGraphics;
class cGraphicsRenderCache;
}  // namespace Ivra

namespace Ivra::Ruvo {

// Spare vertex-buffer ids that renderers sharing it reuse instead of freeing and creating.
using tVertexBufferPool = std::shared_ptr<std::vector<std::int32_t>>;

// A pool whose last holder frees the ids left in it, unless graphics has shut down by then (and
// with it every buffer): each pooled buffer is freed once.
tVertexBufferPool make_vertex_buffer_pool(cApiGraphics& graphics);

class crRendererMesh : public crRenderer {
public:
    // The cache is required (std::invalid_argument); the pool may be empty.
    crRendererMesh(std::shared_ptr<cGraphicsRenderCache> cache, const crRenderState& state, tVertexBufferPool pool);
    ~crRendererMesh() override;

    // Gives the buffer back and prepares the cache's current contents.
    void refresh();
    void draw_geometry() override;

    std::int32_t get_vertex_buffer() const { return _vertex_buffer; }
    std::int32_t get_display_list() const { return _display_list; }

private:
    void _prepare();
    void _release();

    std::mutex _lock;
    tVertexBufferPool _pool;
    std::shared_ptr<cGraphicsRenderCache> _cache;
    bool _empty = false;
    std::int32_t _vertex_buffer = 0;
    std::int32_t _display_list = 0;
};

class crRendererVbo : public crRenderer {
public:
    crRendererVbo(std::int32_t vertex_buffer, const crRenderState& state)
        : crRenderer(state), _vertex_buffer(vertex_buffer) {}
    ~crRendererVbo() override = default;

    void draw_geometry() override;

private:
    std::int32_t _vertex_buffer;
};

}  // namespace Ivra::Ruvo
