// The two worlds' edits by the view ray over the headless plug-in: a terrain dig lowers the
// ground on every chunk the brush reaches, so that their shared edges stay equal; stone is placed
// before the voxel the ray hits, never inside the walker.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "app/application.h"
#include "classes/light.h"
#include "graphics/api_graphics.h"
#include "heightmap/heightmap_model.h"
#include "module/module_hobbin.h"
#include "render/render_state.h"
#include "util/files.h"
#include "voxel/voxel_world_model.h"
#include "voxelwalk_scene.h"
#include "voxelwalk_world.h"

namespace {

using namespace Ivra;
using namespace Ivra::Ruvo;
namespace fs = std::filesystem;

class WalkWorld : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path run = fs::path(VOXELWALK_PROGRAM).parent_path();
        previous = get_working_directory();
        application = std::make_unique<cApplication>();
        // The shader generator reads its templates from the runnable tree's data.
        set_working_directory(run.string());
        hobbin = &application->add_module<cModuleHobbin>();
        hobbin->set_plugin_folder((run / "plugin" / "debug").string());
        hobbin->add_api<cApiGraphics>();
        hobbin->add_api<cApiAssetManager>();
        hobbin->add_api<cApiShaderGenerator>();
        hobbin->init();
        edits = fs::temp_directory_path() / ("walk_world_test_" + std::to_string(::getpid()));
    }
    void TearDown() override {
        application.reset();
        fs::remove_all(edits);
        set_working_directory(previous);
    }
    crRenderState state() const { return crRenderState(*hobbin, crTextureHandles{}, make_default_lights(), BLENDING_NONE); }

    std::string previous;
    std::unique_ptr<cApplication> application;
    cModuleHobbin* hobbin = nullptr;
    fs::path edits;
    std::shared_ptr<const voxelwalk::cHills> hills = std::make_shared<voxelwalk::cHills>(1);
};

const crHeightMapModel& map_at(voxelwalk::iWalkWorld& world, long long x, long long z) {
    return dynamic_cast<const crHeightMapModel&>(*world.grid().get_chunk({x, 0, z}));
}

// A ray straight down onto world (x, z).
cRay ray_down(double x, double z) { return cRay({x, 20, z}, {0, -1, 0}, 40); }
// Nearly: a voxel world's ray cast misses a ray with no sideways part.
cRay ray_steep(double x, double z) {
    return cRay({x, 20, z}, cVector3D<double>(0.001, -1, 0.001).normalized(), 40);
}

TEST_F(WalkWorld, ATerrainDigLowersEveryChunkItReachesAndKeepsTheirEdgesEqual) {
    // Chunk (0, 0) spans world -16 .. 16, so x = 16 is the edge it shares with chunk (1, 0).
    // Inside a chunk, on an edge, on a corner, and inside a chunk off the origin.
    struct {
        double x, z;
    } const cases[] = {{0.2, 0.3}, {15.8, 2.1}, {16.1, -15.9}, {-30, 10}};
    // Far enough apart that no two brushes overlap.
    auto world = voxelwalk::make_terrain_world(*hobbin, hills, state());
    world->follow({0, 8, 0}, 0, true, 2);
    for (const auto& c : cases) {
        const double before = hills->height(std::round(c.x), std::round(c.z));
        const long long half = 16;
        ASSERT_TRUE(world->dig(ray_down(c.x, c.z))) << c.x << " " << c.z;
        const cRaycastResult after = world->grid().raycast(ray_down(std::round(c.x), std::round(c.z)));
        ASSERT_TRUE(after.hit);
        EXPECT_NEAR(after.point.y, before - 1, 1e-3) << c.x << " " << c.z;
        // Every shared edge near the dig: x edges of chunks (-1 .. 1) and z edges alike.
        for (long long a = -1; a <= 0; ++a)
            for (long long b = -1; b <= 1; ++b)
                for (long long k = 0; k <= 2 * half; ++k) {
                    EXPECT_EQ(map_at(*world, a, b).get_height(2 * half, k), map_at(*world, a + 1, b).get_height(0, k))
                        << c.x << " " << c.z << ": x edge of " << a << " " << b << " at " << k;
                    EXPECT_EQ(map_at(*world, b, a).get_height(k, 2 * half), map_at(*world, b, a + 1).get_height(k, 0))
                        << c.x << " " << c.z << ": z edge of " << b << " " << a << " at " << k;
                }
    }
}

TEST_F(WalkWorld, StoneGoesBeforeTheHitVoxelButNeverIntoTheWalker) {
    auto world = voxelwalk::make_voxel_world(*hobbin, hills, edits.string(), state());
    world->follow({0.5, 8, 0.5}, 0, true, 1);
    const double top = double(hills->column_top(8, 8));
    auto& voxels = dynamic_cast<crVoxelWorldModel&>(world->grid());
    crVoxel voxel;
    // A walker standing elsewhere: the stone lands on the ground at (0.5, top + 0.5, 0.5).
    EXPECT_TRUE(world->place(ray_steep(0.5, 0.5), {5.5, top, 5.5}, 0.3, 1.7));
    ASSERT_TRUE(voxels.get_voxel_at({0.5, top + 0.5, 0.5}, voxel));
    EXPECT_EQ(voxelwalk::material_of(voxel), voxelwalk::MATERIAL_STONE);
    // Standing on that stone, the next one would hold its feet.
    EXPECT_FALSE(world->place(ray_steep(0.5, 0.5), {0.6, top + 1, 0.4}, 0.3, 1.7));
    ASSERT_TRUE(voxels.get_voxel_at({0.5, top + 1.5, 0.5}, voxel));
    EXPECT_EQ(voxelwalk::material_of(voxel), voxelwalk::MATERIAL_NONE);
    // Digging takes the stone away again.
    EXPECT_TRUE(world->dig(ray_steep(0.5, 0.5)));
    ASSERT_TRUE(voxels.get_voxel_at({0.5, top + 0.5, 0.5}, voxel));
    EXPECT_EQ(voxelwalk::material_of(voxel), voxelwalk::MATERIAL_NONE);
}

// One second of holding forward and right, cut into frames of 1/60, 1/30, 1/120 and 1/15 s: the
// walker turns and moves alike, at its speed; longer frames walk in as many steps as they hold.
TEST_F(WalkWorld, TheWalkerMovesByTheElapsedTimeNotByFrames) {
    voxelwalk::cWalkKeys keys;
    keys.forward = keys.right = true;
    std::vector<cVector3D<double>> ends;
    std::vector<cVector3D<double>> looks;
    for (const int frames : {60, 30, 120, 15}) {
        voxelwalk::cWalkOptions options;
        options.edits_folder = (edits / std::to_string(frames)).string();
        voxelwalk::cWalk walk(*hobbin, options, make_default_lights());
        const cVector3D<double> start = walk.walker().position;
        for (int frame = 0; frame < frames; ++frame) walk.step(keys, 1.0f / float(frames));
        ends.push_back(walk.walker().position - start);
        looks.push_back(walk.view_ray().get_direction());
    }
    const cVector3D<double> along(ends[0].x, 0, ends[0].z);
    // 4 units along an arc that turns 2.4 radians.
    EXPECT_NEAR(along.magnitude(), 2 * (4 / 2.4) * std::sin(1.2), 0.05);
    for (std::size_t i = 1; i < ends.size(); ++i) {
        EXPECT_NEAR((ends[i] - ends[0]).magnitude(), 0, 1e-9) << i;
        EXPECT_NEAR((looks[i] - looks[0]).magnitude(), 0, 1e-9) << i;
    }
    // Turned 2.4 radians to the right of -z.
    EXPECT_NEAR(std::atan2(looks[0].x, -looks[0].z), 2.4, 1e-6);
}

}  // namespace
