// iWalkWorld: what the walking scene asks of the world it walks: the grid it collides with, its
// view, the frame's requests and refresh, the edits under the view ray and the save; the voxel
// world and the height-map terrain behind it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "classes/ray.h"
#include "grid/infinite_grid_model.h"
#include "grid/infinite_grid_view.h"
#include "render/render_state.h"
#include "voxelwalk_hills.h"

namespace Ivra {
class cModuleHobbin;
}

namespace voxelwalk {

// Chunks requested and viewed around the walker's cell, and loaded with force before the
// first frame.
constexpr int chunk_radius = 4;
constexpr int start_radius = 2;

class iWalkWorld {
public:
    virtual ~iWalkWorld() = default;

    virtual Ivra::Ruvo::crInfiniteGridModel& grid() = 0;
    virtual Ivra::Ruvo::crInfiniteGridView& view() = 0;
    // Requests and updates the chunks around the point and keeps the views near it.
    void follow(const Ivra::cVector3D<double>& at, float seconds, bool force, int radius);
    // Enter: what the ray hits is dug (a voxel, or the ground lowered); false when it hits nothing.
    virtual bool dig(const Ivra::cRay& ray) = 0;
    // Backspace: stone before what the ray hits, unless it would hold the body (centre, radius,
    // height); false when nothing was placed.
    virtual bool place(const Ivra::cRay& ray, const Ivra::cVector3D<double>& feet, double radius,
                       double height) = 0;
    // The columns not saved (a terrain keeps nothing).
    virtual std::size_t save() = 0;
};

// The 2-layer voxel world, its edits in `edits_folder` (made when missing).
std::unique_ptr<iWalkWorld> make_voxel_world(Ivra::cModuleHobbin& platform, std::shared_ptr<const cHills> hills,
                                             const std::string& edits_folder,
                                             const Ivra::Ruvo::crRenderState& state);
// The height-map world of the same hills; its edits are not saved.
std::unique_ptr<iWalkWorld> make_terrain_world(Ivra::cModuleHobbin& platform, std::shared_ptr<const cHills> hills,
                                               const Ivra::Ruvo::crRenderState& state);

}  // namespace voxelwalk
