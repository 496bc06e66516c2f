// crVoxelChunkView: a mesh renderer per slot and state, drawn in the chunk's own frame.
#include "voxel/voxel_chunk_view.h"

#include <glog/logging.h>

#include "classes/material.h"
#include "mesh/mesh.h"
#include "voxel/voxel_chunk_model.h"

namespace Ivra::Ruvo {

// Turns a chunk's meshes into drawable instances, with renderers indexed by mesh slot and then by
// render state. The constructors differ only in how many states they hand to _build, which copies
// the states, creates the renderers and fills the inherited instance list. Later mesh changes go
// through refresh_renderers, which keeps the renderer objects and rebuilds only that list.
crVoxelChunkView::crVoxelChunkView(cModuleHobbin& platform_module, const std::shared_ptr<crVoxelChunkModel>& chunk,
                                   const crRenderState& a)
    : crObjectView(platform_module, chunk) {
    _build({a});
}

crVoxelChunkView::crVoxelChunkView(cModuleHobbin& platform_module, const std::shared_ptr<crVoxelChunkModel>& chunk,
                                   const crRenderState& a, const crRenderState& b)
    : crObjectView(platform_module, chunk) {
    _build({a, b});
}

crVoxelChunkView::crVoxelChunkView(cModuleHobbin& platform_module, const std::shared_ptr<crVoxelChunkModel>& chunk,
                                   const crRenderState& a, const crRenderState& b, const crRenderState& c)
    : crObjectView(platform_module, chunk) {
    _build({a, b, c});
}

crVoxelChunkView::~crVoxelChunkView() = default;

// A meshless chunk is reported and viewed all the same: its meshes stay empty.
void crVoxelChunkView::_build(const std::vector<crRenderState>& states) {
    // The constructors accept only a crVoxelChunkModel, which is what makes this unchecked cast
    // valid.
    const auto chunk = std::static_pointer_cast<crVoxelChunkModel>(model);
    if (!chunk || !chunk->get_generate_meshes())
        LOG(ERROR) << "ASSERT: Attempt to attach a crVoxelChunkView to a crVoxelChunkModel that is not configured "
                      "to generate mesh data";
    // Must come before _build_renderers, which creates one renderer per stored state. With a null
    // chunk the states are still stored, but no renderers exist.
    for (const crRenderState& state : states) _RendererParams.push_back(keep_material_copy(state, _materials));
    if (chunk) _build_renderers();
}

std::shared_ptr<crRendererMesh> crVoxelChunkView::get_renderer(int slot, std::size_t state) const {
    if (slot < 0 || slot >= SLOT_COUNT) return nullptr;
    const auto& renderers = _Renderers[static_cast<std::size_t>(slot)];
    // Checked against the renderers themselves, since a view built without a chunk has states but
    // no renderers.
    return state < renderers.size() ? renderers[state] : nullptr;
}

// Appends, so it may run only once per view. With three states, slot 2 asks for get_mesh(2, false)
// once and get_mesh(2, true) twice.
void crVoxelChunkView::_build_renderers() {
    const auto& chunk = static_cast<const crVoxelChunkModel&>(*model);
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        for (std::size_t j = 0; j < _RendererParams.size(); ++j)
            _Renderers[static_cast<std::size_t>(slot)].push_back(
                std::make_shared<crRendererMesh>(chunk.get_mesh(slot, j > 0), _RendererParams[j], nullptr));
    _add_instances();
}

// Empty meshes get no instance, but their renderers stay in place so that a later refresh can draw
// them.
void crVoxelChunkView::_add_instances() {
    const auto& chunk = static_cast<const crVoxelChunkModel&>(*model);
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        for (std::size_t j = 0; j < _RendererParams.size(); ++j)
            if (chunk.get_mesh(slot, j > 0)->get_primitive_count() > 0)
                add_renderer_instance(_Renderers[static_cast<std::size_t>(slot)][j], {0, 0, 0},
                                      cQuaternion(0, 0, 0, 1), {1, 1, 1});
}

void crVoxelChunkView::refresh_renderers() {
    // Cleared first, because _add_instances appends and would otherwise draw the slots twice.
    instances.clear();
    if (!model) return;
    for (auto& renderers : _Renderers)
        for (auto& renderer : renderers) renderer->refresh();
    _add_instances();
}

}  // namespace Ivra::Ruvo
