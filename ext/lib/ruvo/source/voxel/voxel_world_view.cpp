// crVoxelWorldView and its algorithm: a chunk view per chunk over one, two or three states.
#include "voxel/voxel_world_view.h"

#include <glog/logging.h>

#include "classes/material.h"
#include "voxel/voxel_chunk_model.h"
#include "voxel/voxel_chunk_view.h"
#include "voxel/voxel_world_model.h"

namespace Ivra::Ruvo {

namespace {

// Turns a voxel world's chunks into drawable views. The world view hands its algorithm to the grid
// view and checks the world's mesh setting; the algorithm copies the render states once when
// built, then answers build_view by choosing a chunk view constructor from how many states it
// holds. That count does not change afterwards.
void vxv_check_meshes(const std::shared_ptr<crVoxelWorldModel>& world) {
    if (world && !world->get_generate_meshes())
        LOG(ERROR) << "ASSERT: Attempt to attach a crVoxelWorldView to a crVoxelWorldModel that is not configured "
                      "to generate mesh data";
}

}  // namespace

crVoxelWorldViewAlgorithm::crVoxelWorldViewAlgorithm(cModuleHobbin& platform, const std::vector<crRenderState>& states)
    : iInfiniteGridViewAlgorithm(platform) {
    // Order is kept, so the first state given reaches the chunk view as p[0].
    for (const crRenderState& state : states) _RendererParams.push_back(keep_material_copy(state, _materials));
}

std::shared_ptr<crObjectView> crVoxelWorldViewAlgorithm::build_view(const cVector3D<long long>& cell,
                                                                    const std::shared_ptr<crObject>& chunk) {
    (void)cell;
    // Gives null for an empty pointer as well as for an object of another kind, so one test covers
    // both.
    const auto voxels = std::dynamic_pointer_cast<crVoxelChunkModel>(chunk);
    if (!voxels) return nullptr;
    const auto& p = _RendererParams;
    switch (p.size()) {
    case 1: return std::make_shared<crVoxelChunkView>(_platform, voxels, p[0]);
    case 2: return std::make_shared<crVoxelChunkView>(_platform, voxels, p[0], p[1]);
    case 3: return std::make_shared<crVoxelChunkView>(_platform, voxels, p[0], p[1], p[2]);
    default:
        LOG(ERROR) << "ASSERT: Cannot create voxel world views, because there are no renderer params to build the "
                      "meshes out of";
        return nullptr;
    }
}

// Delegates, so that both ways of construction run the mesh check below.
crVoxelWorldView::crVoxelWorldView(cModuleHobbin& platform, const std::shared_ptr<crVoxelWorldModel>& world,
                                   const std::vector<crRenderState>& states)
    : crVoxelWorldView(platform, world, std::make_shared<crVoxelWorldViewAlgorithm>(platform, states)) {}

crVoxelWorldView::crVoxelWorldView(cModuleHobbin& platform, const std::shared_ptr<crVoxelWorldModel>& world,
                                   std::shared_ptr<iInfiniteGridViewAlgorithm> algorithm)
    : crInfiniteGridView(platform, world, std::move(algorithm)) {
    // An empty world passes silently; the check only logs and never stops construction.
    vxv_check_meshes(world);
}

crVoxelWorldView::~crVoxelWorldView() = default;

}  // namespace Ivra::Ruvo
