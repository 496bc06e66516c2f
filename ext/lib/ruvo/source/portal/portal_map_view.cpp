// crPortalMapView: one mesh renderer per texture id of the model's draw meshes.
#include "portal/portal_map_view.h"

#include <vector>

#include "portal/portal_map_model.h"
#include "portal/portal_report.h"

namespace Ivra::Ruvo {
namespace {

// The state with the texture id as its first texture (an empty list gains the entry).
crTextureHandles view_textures_with_first(const crTextureHandles& textures, std::int32_t id) {
    // The id takes slot 0 and the loop starts at 1, so an old first texture is replaced, not
    // shifted: {7, 8, 9} with id 3 gives {3, 8, 9}.
    std::vector<std::int32_t> handles{id};
    for (unsigned i = 1; i < textures.size(); ++i)
        handles.push_back(textures[i]);
    return crTextureHandles(handles);
}

}  // namespace

crPortalMapView::crPortalMapView(cModuleHobbin& platform, std::shared_ptr<crObject> host,
                                 const crRenderState& renderState, tVertexBufferPool bufferPool)
    : crObjectView(platform, std::move(host)),
      _material(std::make_shared<const cMaterial>(renderState.material ? *renderState.material : default_material())),
      _renderState(renderState),
      _bufferPool(std::move(bufferPool)) {
    // The copied state still points at the caller's material here; it must point at the view's own
    // copy before renderers are built from it.
    _renderState.material = _material.get();
    const auto map = std::dynamic_pointer_cast<crPortalMapModel>(model);
    // A failed check is only logged and construction goes on; with a host of another type the view
    // simply ends up without instances.
    PORTAL_ASSERT(map && map->get_generate_meshes(), "crPortalMapView",
                  "Attempt to attach a crHeightMapView to a crHeightMapModel that is not configured to generate mesh data");
    rebuild_renderers();
}

// Members of this class die before those of its base, so the inherited instances are dropped here,
// while the material their states point at still exists.
crPortalMapView::~crPortalMapView() { instances.clear(); }

void crPortalMapView::rebuild_renderers() {
    // Clearing first keeps a repeated call from drawing meshes twice.
    instances.clear();
    const auto map = std::dynamic_pointer_cast<crPortalMapModel>(model);
    if (!map) return;
    for (const auto& [id, mesh] : map->get_meshes()) {
        // Each mesh starts from a fresh copy, so its texture id never reaches the next mesh or the
        // view's own state.
        crRenderState state = _renderState;
        state.textures = view_textures_with_first(_renderState.textures, id);
        add_renderer_instance(std::make_shared<crRendererMesh>(mesh, state, _bufferPool), {0, 0, 0}, {0, 0, 0, 1},
                              {1, 1, 1});
    }
}

}  // namespace Ivra::Ruvo
