// crHeightMapWorldView and its algorithm: a height-map view per chunk on one buffer pool.
#include "heightmap/heightmap_world_view.h"

#include <glog/logging.h>

#include "classes/material.h"
#include "graphics/api_graphics.h"
#include "heightmap/heightmap_model.h"
#include "heightmap/heightmap_view.h"
#include "heightmap/heightmap_world_model.h"

namespace Ivra::Ruvo {

namespace {

// Draws a height-map world by building one crHeightMapView for each chunk the grid hands over. The
// algorithm copies the render states and materials once and owns a single buffer pool, and
// build_view passes both to every view it makes. The world view only chooses the algorithm and
// logs an error when the world makes no meshes.
void hmv_check_meshes(const std::shared_ptr<crHeightMapWorldModel>& world) {
    if (world && !world->get_generate_meshes())
        LOG(ERROR) << "ASSERT: Attempt to attach a crHeightMapChunkView to a crHeightMapChunkModel that is not "
                      "configured to generate mesh data";
}

}  // namespace

crHeightMapViewAlgorithm::crHeightMapViewAlgorithm(cModuleHobbin& platform, const std::vector<crRenderState>& states)
    : iInfiniteGridViewAlgorithm(platform), _graphics_ids(make_vertex_buffer_pool(_graphics)) {
    // The stored states borrow the copies in _materials, so the two lists have to live equally
    // long.
    for (const crRenderState& state : states) _params.push_back(keep_material_copy(state, _materials));
}

std::shared_ptr<crObjectView> crHeightMapViewAlgorithm::build_view(const cVector3D<long long>& cell,
                                                                   const std::shared_ptr<crObject>& chunk) {
    (void)cell;
    const auto map = std::dynamic_pointer_cast<crHeightMapModel>(chunk);
    // The cast also yields null for an empty chunk pointer, so that case ends here too.
    if (!map) return nullptr;
    return std::make_shared<crHeightMapView>(_platform, map, _params, _graphics_ids);
}

crHeightMapWorldView::crHeightMapWorldView(cModuleHobbin& platform, const std::shared_ptr<crHeightMapWorldModel>& world,
                                           const std::vector<crRenderState>& states)
    : crHeightMapWorldView(platform, world, std::make_shared<crHeightMapViewAlgorithm>(platform, states)) {}

crHeightMapWorldView::crHeightMapWorldView(cModuleHobbin& platform, const std::shared_ptr<crHeightMapWorldModel>& world,
                                           std::shared_ptr<iInfiniteGridViewAlgorithm> algorithm)
    : crInfiniteGridView(platform, world, std::move(algorithm)) {
    // Only logs: each chunk's own view then finds no meshes, logs again and stays without
    // renderers.
    hmv_check_meshes(world);
}

}  // namespace Ivra::Ruvo
