// crHeightMapView: draws a height-map model's layer meshes, the first with its own blending and
// the later ones additively on top, so the material layers mix by their weights.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "object/object_view.h"
#include "render/render_state.h"
#include "render/renderer_mesh.h"

namespace Ivra {
class cMaterial;
}

namespace Ivra::Ruvo {

class crHeightMapModel;

class crHeightMapView : public crObjectView {
public:
    static constexpr unsigned MAX_RENDERERS = 8;

    // Renderer k draws layer mesh k with state k (the first eight states); every renderer takes
    // and returns its buffer ids through the pool. A model without meshes is logged and gets none.
    crHeightMapView(cModuleHobbin& platform, const std::shared_ptr<crHeightMapModel>& model,
                    const std::vector<crRenderState>& states, tVertexBufferPool pool);
    crHeightMapView(cModuleHobbin& platform, const std::shared_ptr<crHeightMapModel>& model,
                    const crRenderState& state, tVertexBufferPool pool);
    ~crHeightMapView() override;

    // Moves the rebuilt meshes of the model to the renderers still held by the instances.
    void rebuild_renderers();

    unsigned get_renderer_count() const { return _renderer_count; }
    std::shared_ptr<crRendererMesh> get_renderer(unsigned index) const {
        return index < MAX_RENDERERS ? _renderers[index].lock() : nullptr;
    }

private:
    void _build_renderers(const crHeightMapModel& model, const std::vector<crRenderState>& states,
                          const tVertexBufferPool& pool);

    unsigned _renderer_count = 0;
    std::array<std::weak_ptr<crRendererMesh>, MAX_RENDERERS> _renderers;
    // A render state only borrows its material: the view keeps its own copies alive.
    std::vector<std::shared_ptr<cMaterial>> _materials;
};

}  // namespace Ivra::Ruvo
