// crVoxelChunkView: draws a voxel chunk's seven mesh slots, set A with the first render state
// and set B with each further one.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "object/object_view.h"
#include "render/render_state.h"
#include "render/renderer_mesh.h"

namespace Ivra {
class cMaterial;
}

namespace Ivra::Ruvo {

class crVoxelChunkModel;

class crVoxelChunkView : public crObjectView {
public:
    static constexpr int SLOT_COUNT = 7;

    crVoxelChunkView(cModuleHobbin& platform, const std::shared_ptr<crVoxelChunkModel>& chunk, const crRenderState& a);
    crVoxelChunkView(cModuleHobbin& platform, const std::shared_ptr<crVoxelChunkModel>& chunk, const crRenderState& a,
                     const crRenderState& b);
    crVoxelChunkView(cModuleHobbin& platform, const std::shared_ptr<crVoxelChunkModel>& chunk, const crRenderState& a,
                     const crRenderState& b, const crRenderState& c);
    ~crVoxelChunkView() override;

    // After the chunk's meshes changed: every renderer takes its mesh anew, and only slots with
    // quads are drawn.
    void refresh_renderers();

    std::size_t get_state_count() const { return _RendererParams.size(); }
    // Null outside the slots or states.
    std::shared_ptr<crRendererMesh> get_renderer(int slot, std::size_t state) const;
    std::size_t get_instance_count() const { return instances.size(); }

private:
    void _build(const std::vector<crRenderState>& states);
    void _build_renderers();
    void _add_instances();

    std::vector<crRenderState> _RendererParams;
    std::array<std::vector<std::shared_ptr<crRendererMesh>>, SLOT_COUNT> _Renderers;
    // A render state only borrows its material: the view keeps its own copies alive.
    std::vector<std::shared_ptr<cMaterial>> _materials;
};

}  // namespace Ivra::Ruvo
