// The height-map world of the hills: chunks of 32 cells of spacing 1; digging lowers the ground
// on every chunk the brush reaches, so that shared edges stay equal. Nothing is saved.
#include <glog/logging.h>

#include <cmath>
#include <memory>
#include <vector>

#include "grid/grid_cell.h"
#include "heightmap/heightmap_model.h"
#include "heightmap/heightmap_world_model.h"
#include "heightmap/heightmap_world_view.h"
#include "module/module_hobbin.h"
#include "voxelwalk_world.h"

namespace voxelwalk {

using namespace Ivra;
using namespace Ivra::Ruvo;

namespace {

constexpr std::uint8_t terrain_cells = 32;
constexpr float terrain_brush = 3;
constexpr float terrain_falloff = 1;
constexpr float terrain_dig_depth = 1;
// Cells beyond the brush's radius that its soft edge still touches (while e < 4 falloff^2).
constexpr long long terrain_reach = 6;

// Heights at the samples' world positions: chunk (x, z) starts at (32 x - 16, 32 z - 16).
class cTerrainHills : public crHeightMapWorldParams {
public:
    explicit cTerrainHills(std::shared_ptr<const cHills> hills) : _hills(std::move(hills)) {
        chunk_cells = terrain_cells;
        cell_spacing = 1;
        texture_repeat = 1;
        max_pending_loads = 4;
    }
    void generate(const cVector2D<long long>& cell, crHeightMapModel* model) override {
        const long long x0 = cell.x * terrain_cells - terrain_cells / 2, z0 = cell.y * terrain_cells - terrain_cells / 2;
        for (long long z = 0; z <= terrain_cells; ++z)
            for (long long x = 0; x <= terrain_cells; ++x)
                model->set_height(x, z, static_cast<float>(_hills->height(double(x0 + x), double(z0 + z))));
    }

private:
    std::shared_ptr<const cHills> _hills;
};

class cTerrainWalkWorld : public iWalkWorld {
public:
    cTerrainWalkWorld(cModuleHobbin& platform, std::shared_ptr<const cHills> hills, const crRenderState& state)
        : _world(std::make_shared<crHeightMapWorldModel>(nullptr, 0, std::make_shared<cTerrainHills>(std::move(hills)))),
          _view(platform, _world, std::vector<crRenderState>{state}) {}

    crInfiniteGridModel& grid() override { return *_world; }
    crInfiniteGridView& view() override { return _view; }

    bool dig(const cRay& ray) override {
        const cRaycastResult hit = _world->raycast(ray);
        if (!hit.hit) return false;
        // The sample nearest the hit, in world cells; each chunk lowers it in its own indices.
        const long long gx = std::llround(hit.point.x), gz = std::llround(hit.point.z);
        const long long half = terrain_cells / 2;
        int lowered = 0;
        for (long long cz = floor_div(gz - terrain_reach + half, terrain_cells);
             cz <= floor_div(gz + terrain_reach + half, terrain_cells); ++cz)
            for (long long cx = floor_div(gx - terrain_reach + half, terrain_cells);
                 cx <= floor_div(gx + terrain_reach + half, terrain_cells); ++cx) {
                const cVector3D<long long> cell(cx, 0, cz);
                auto* map = dynamic_cast<crHeightMapModel*>(_world->get_chunk(cell).get());
                if (!map) continue;
                map->raise(static_cast<int>(gx - (cx * terrain_cells - half)),
                           static_cast<int>(gz - (cz * terrain_cells - half)), -terrain_dig_depth, terrain_brush,
                           terrain_falloff);
                map->rebuild_meshes(false);
                _view.rebuild_view(cell);
                ++lowered;
            }
        LOG(INFO) << "voxelwalk: lowered the ground at " << gx << " " << gz << " on " << lowered << " chunks";
        return lowered > 0;
    }

    bool place(const cRay&, const cVector3D<double>&, double, double) override { return false; }
    std::size_t save() override { return 0; }

private:
    std::shared_ptr<crHeightMapWorldModel> _world;
    crHeightMapWorldView _view;
};

}  // namespace

std::unique_ptr<iWalkWorld> make_terrain_world(cModuleHobbin& platform, std::shared_ptr<const cHills> hills,
                                               const crRenderState& state) {
    return std::make_unique<cTerrainWalkWorld>(platform, std::move(hills), state);
}

}  // namespace voxelwalk
