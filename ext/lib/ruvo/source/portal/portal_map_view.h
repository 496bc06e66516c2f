// crPortalMapView: draws a portal map as one mesh renderer per draw mesh, each with the view's
// render state and the mesh's texture id first.
#pragma once

#include <memory>

#include "classes/material.h"
#include "object/object_view.h"
#include "render/render_state.h"
#include "render/renderer_mesh.h"

namespace Ivra::Ruvo {

class crPortalMapView : public crObjectView {
public:
    // The host must be a crPortalMapModel; the state's material is copied, so the caller's may go.
    crPortalMapView(cModuleHobbin& platform, std::shared_ptr<crObject> host, const crRenderState& renderState,
                    tVertexBufferPool bufferPool);
    ~crPortalMapView() override;

    // The instances follow the model's draw meshes as they are now (after its generate_meshes).
    void rebuild_renderers();
    std::size_t get_instance_count() const { return instances.size(); }
    const std::shared_ptr<RendererInstance>& get_instance(std::size_t i) const { return instances.at(i); }

private:
    // Declared first: the state points at it.
    std::shared_ptr<const cMaterial> _material;
    crRenderState _renderState;
    tVertexBufferPool _bufferPool;
};

}  // namespace Ivra::Ruvo
