// crVoxelWorldView: draws a voxel world, one crVoxelChunkView per chunk near the viewer, made by
// crVoxelWorldViewAlgorithm from the world's render states.
#pragma once

#include <memory>
#include <vector>

#include "grid/infinite_grid_view.h"
#include "render/render_state.h"

namespace Ivra {
class cMaterial;
}

namespace Ivra::Ruvo {

class crVoxelWorldModel;

class crVoxelWorldViewAlgorithm : public iInfiniteGridViewAlgorithm {
public:
    // The states are copied with their materials, which every chunk view copies in turn.
    crVoxelWorldViewAlgorithm(cModuleHobbin& platform, const std::vector<crRenderState>& states);

    // A chunk view for 1 to 3 states; with any other number logged and empty.
    std::shared_ptr<crObjectView> build_view(const cVector3D<long long>& cell,
                                             const std::shared_ptr<crObject>& chunk) override;

private:
    std::vector<crRenderState> _RendererParams;
    std::vector<std::shared_ptr<cMaterial>> _materials;
};

class crVoxelWorldView : public crInfiniteGridView {
public:
    // A world without meshes is logged and viewed all the same: its chunk views stay empty.
    crVoxelWorldView(cModuleHobbin& platform, const std::shared_ptr<crVoxelWorldModel>& world,
                     const std::vector<crRenderState>& states);
    crVoxelWorldView(cModuleHobbin& platform, const std::shared_ptr<crVoxelWorldModel>& world,
                     std::shared_ptr<iInfiniteGridViewAlgorithm> algorithm);
    ~crVoxelWorldView() override;
};

}  // namespace Ivra::Ruvo
