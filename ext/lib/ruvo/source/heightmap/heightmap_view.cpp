// crHeightMapView: one mesh renderer per layer mesh, at the model's own origin.
#include "heightmap/heightmap_view.h"

#include <algorithm>

#include <glog/logging.h>

#include "classes/material.h"
#include "heightmap/heightmap_model.h"
#include "mesh/mesh.h"

namespace Ivra::Ruvo {

// Makes one mesh renderer per render state, up to MAX_RENDERERS, and hands each to the base view
// as an instance at the model's origin. Both constructors lead to _build_renderers, which runs
// once and fixes the renderer count; rebuild_renderers later walks the same range. The view refers
// to its renderers weakly but owns the material copies that their states borrow.
crHeightMapView::crHeightMapView(cModuleHobbin& platform_module, const std::shared_ptr<crHeightMapModel>& viewed,
                                 const std::vector<crRenderState>& states, tVertexBufferPool pool)
    : crObjectView(platform_module, viewed) {
    if (!viewed || !viewed->get_generate_meshes()) {
        LOG(ERROR) << "ASSERT: "
                   << "Attempt to attach a crHeightMapView to a crHeightMapModel that is not configured to generate "
                      "mesh data";
        // The count stays 0, so a later rebuild_renderers has nothing to walk.
        return;
    }
    _build_renderers(*viewed, states, pool);
}

crHeightMapView::crHeightMapView(cModuleHobbin& platform_module, const std::shared_ptr<crHeightMapModel>& viewed,
                                 const crRenderState& state, tVertexBufferPool pool)
    : crHeightMapView(platform_module, viewed, std::vector<crRenderState>{state}, std::move(pool)) {}

crHeightMapView::~crHeightMapView() = default;

void crHeightMapView::_build_renderers(const crHeightMapModel& viewed, const std::vector<crRenderState>& states,
                                       const tVertexBufferPool& pool) {
    // The states set the count, not the model's layers: ten states give eight renderers, an empty
    // list gives none.
    _renderer_count = static_cast<unsigned>(std::min<std::size_t>(states.size(), MAX_RENDERERS));
    for (unsigned k = 0; k < _renderer_count; ++k) {
        crRenderState state = keep_material_copy(states[k], _materials);
        if (k > 0) state.blending = BLENDING_ADDITIVE;
        auto renderer = std::make_shared<crRendererMesh>(viewed.get_mesh(static_cast<int>(k)), state, pool);
        _renderers[k] = renderer;
        add_renderer_instance(renderer, {0, 0, 0}, cQuaternion(0, 0, 0, 1), {1, 1, 1});
    }
}

void crHeightMapView::rebuild_renderers() {
    // A renderer that its instances have let go no longer locks and is passed over.
    for (unsigned k = 0; k < _renderer_count; ++k)
        if (auto renderer = _renderers[k].lock()) renderer->refresh();
}

}  // namespace Ivra::Ruvo
