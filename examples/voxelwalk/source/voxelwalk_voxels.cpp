// The voxel world the walker digs and builds in: 2 layers of seeded hills, edits kept as ".vdo"
// files; and the frame's follow step both worlds share.
#include <glog/logging.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "module/module_hobbin.h"
#include "voxel/delta_octree_io_disk.h"
#include "voxel/voxel_delta_octree.h"
#include "voxel/voxel_world_model.h"
#include "voxel/voxel_world_view.h"
#include "voxelwalk_world.h"

namespace voxelwalk {

using namespace Ivra;
using namespace Ivra::Ruvo;

// Turns the point into a grid cell, then asks for the chunks around it, updates the grid and
// refreshes the views, in that order, so the views are refreshed from a grid that has already
// taken this call's requests and update. The same cell and radius go to the request and the
// refresh, which keeps what is loaded and what is drawn centred alike.
void iWalkWorld::follow(const cVector3D<double>& at, float seconds, bool force, int radius) {
    const cVector3D<long long> cell = grid().get_cell_at(at);
    grid().request_chunks_around(cell, radius, force);
    grid().update(seconds);
    view().refresh_views_around(cell, radius);
}

namespace {

constexpr std::uint8_t voxels_layers = 2;
// The most loads at once: the rest wait for a later frame.
constexpr std::int32_t voxels_pending_limit = 4;

class cVoxelWalkWorld : public iWalkWorld {
public:
    cVoxelWalkWorld(cModuleHobbin& platform, std::shared_ptr<const cHills> hills, const std::string& folder,
                    const crRenderState& state)
        : _world(make_world(std::move(hills), folder)), _view(platform, _world, std::vector<crRenderState>{state}) {}

    crInfiniteGridModel& grid() override { return *_world; }
    crInfiniteGridView& view() override { return _view; }

    bool dig(const cRay& ray) override {
        const cRaycastResult hit = _world->raycast(ray);
        if (!hit.hit) return false;
        // Half a voxel behind the face that was hit lies inside its voxel.
        const cVector3D<double> inside = hit.point - hit.normal * 0.5;
        crVoxel voxel;
        // Both the lookup and the material must succeed before the edit, so a point with no
        // readable voxel, or an empty one, returns false and changes nothing.
        if (!_world->get_voxel_at(inside, voxel) || material_of(voxel) == MATERIAL_NONE) return false;
        _world->edit_voxel(inside, make_voxel(MATERIAL_NONE));
        const cVector3D<long long> global = _world->world_to_voxel(inside);
        // The window test finds its digs by matching "dug voxel" and three integers in this log
        // line, so the wording and the x y z order must stay.
        LOG(INFO) << "voxelwalk: dug voxel " << global.x << " " << global.y << " " << global.z;
        return true;
    }

    // Steps half a voxel out along the normal to reach the cell in front of the face. A hit on a
    // top face at y = 2 gives 2.5, which is global voxel 10 and a box from 2 to 3.
    bool place(const cRay& ray, const cVector3D<double>& feet, double radius, double height) override {
        const cRaycastResult hit = _world->raycast(ray);
        if (!hit.hit) return false;
        const cVector3D<double> before = hit.point + hit.normal * 0.5;
        crVoxel voxel;
        if (!_world->get_voxel_at(before, voxel) || material_of(voxel) != MATERIAL_NONE) return false;
        const cVector3D<long long> global = _world->world_to_voxel(before);
        // The voxel's box in world units against the body's upright box.
        const cVector3D<double> low(double(global.x) - 8, double(global.y) - 8, double(global.z) - 8);
        // The body spans feet.y to feet.y + height, and radius to each side in x and z. The
        // comparisons are strict, so touching is no overlap: with feet at y = 3, a box from 2 to 3
        // fails 3 > 3 and may be filled.
        const bool holds_body = low.x < feet.x + radius && low.x + 1 > feet.x - radius && low.z < feet.z + radius &&
                                low.z + 1 > feet.z - radius && low.y < feet.y + height && low.y + 1 > feet.y;
        if (holds_body) return false;
        _world->edit_voxel(before, make_voxel(MATERIAL_STONE));
        LOG(INFO) << "voxelwalk: placed stone at " << global.x << " " << global.y << " " << global.z;
        return true;
    }

    std::size_t save() override { return _world->get_delta_octree()->save_all(); }

private:
    // Static because it runs in the constructor's initializer list, before the members exist. A
    // folder that can't be created throws here, so no world is built.
    static std::shared_ptr<crVoxelWorldModel> make_world(std::shared_ptr<const cHills> hills, const std::string& folder) {
        std::filesystem::create_directories(folder);
        crVoxelWorldSettings settings;
        settings.interpreter = std::make_shared<cInterpreter>();
        settings.generator = std::make_shared<cGenerator>(std::move(hills));
        settings.layers = voxels_layers;
        settings.max_pending_loads = voxels_pending_limit;
        return std::make_shared<crVoxelWorldModel>(nullptr, 0, settings, std::make_shared<deltaOctreeIODisk>(folder));
    }

    // Must stay declared before the view, which is constructed from it; members initialize in
    // declaration order.
    std::shared_ptr<crVoxelWorldModel> _world;
    crVoxelWorldView _view;
};

}  // namespace

std::unique_ptr<iWalkWorld> make_voxel_world(cModuleHobbin& platform, std::shared_ptr<const cHills> hills,
                                             const std::string& edits_folder, const crRenderState& state) {
    return std::make_unique<cVoxelWalkWorld>(platform, std::move(hills), edits_folder, state);
}

}  // namespace voxelwalk
