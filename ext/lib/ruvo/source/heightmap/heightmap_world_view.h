// crHeightMapWorldView: draws a height-map world, one crHeightMapView per chunk near the viewer,
// made by crHeightMapViewAlgorithm over one list of render states and one pool of buffers.
#pragma once

#include <memory>
#include <vector>

#include "grid/infinite_grid_view.h"
#include "render/render_state.h"
#include "render/renderer_mesh.h"

namespace Ivra {
class cMaterial;
}

namespace Ivra::Ruvo {

class crHeightMapWorldModel;

class crHeightMapViewAlgorithm : public iInfiniteGridViewAlgorithm {
public:
    // The states are copied with their materials, which every chunk view copies in turn.
    crHeightMapViewAlgorithm(cModuleHobbin& platform, const std::vector<crRenderState>& states);

    // A height-map view on the shared pool; empty for a chunk that is no height map.
    std::shared_ptr<crObjectView> build_view(const cVector3D<long long>& cell,
                                             const std::shared_ptr<crObject>& chunk) override;
    // Every chunk view's renderers take their buffers from it and give them back; its last
    // holder frees the ids left in it.
    const tVertexBufferPool& get_pool() const { return _graphics_ids; }

private:
    std::vector<crRenderState> _params;
    std::vector<std::shared_ptr<cMaterial>> _materials;
    tVertexBufferPool _graphics_ids;
};

class crHeightMapWorldView : public crInfiniteGridView {
public:
    // A world without meshes is logged and viewed all the same.
    crHeightMapWorldView(cModuleHobbin& platform, const std::shared_ptr<crHeightMapWorldModel>& world,
                         const std::vector<crRenderState>& states);
    crHeightMapWorldView(cModuleHobbin& platform, const std::shared_ptr<crHeightMapWorldModel>& world,
                         std::shared_ptr<iInfiniteGridViewAlgorithm> algorithm);
};

}  // namespace Ivra::Ruvo
