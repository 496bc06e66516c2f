// The voxel world's view: a chunk view per chunk over one to three states (none, logged, for
// other counts), the meshless world's report, and the chunk views an edit rebuilds.
#include <gtest/gtest.h>

#include "ruvo_fixture.h"
#include "voxel/voxel_chunk_view.h"
#include "voxel/voxel_world_view.h"
#include "voxel_fixture.h"
#include "voxel_world_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Checks which chunk views a voxel world view makes, draws and replaces, using recorded graphics
// calls and captured log lines. A test attaches the view to a world, requests chunks and calls
// update, after which the views are counted. Drawing is measured by the vertex buffer calls made
// between a mark and the end of draw.
class VoxelWorldView : public cRuvoTest {
protected:
    std::shared_ptr<crVoxelWorldModel> make(bool meshes = true) {
        auto settings = voxel_world_settings(std::make_shared<cGroundGenerator>(), meshes);
        auto interpreter = std::make_shared<cTestVoxelInterpreter>();
        // Faces go into both sets, so the second and third states have something to draw too. With
        // three states a chunk makes 3 draws, A once and B twice, and two chunks make 6.
        interpreter->flags = crVoxelFaceDescription::SET_A | crVoxelFaceDescription::SET_B;
        settings.interpreter = interpreter;
        return std::make_shared<crVoxelWorldModel>(nullptr, 7, settings, nullptr);
    }
    std::vector<crRenderState> states(std::size_t count) {
        return std::vector<crRenderState>(count, state(std::make_shared<std::vector<std::shared_ptr<cLight>>>(),
                                                       BLENDING_MIX));
    }
    std::size_t draws(crObjectView& view) {
        const auto before = mark();
        view.draw();
        return since(before, {"draw_vertex_buffer"}).size();
    }
};

TEST_F(VoxelWorldView, OneToThreeStatesMakeChunkViewsOtherCountsNone) {
    const std::string refused =
        "Cannot create voxel world views, because there are no renderer params to build the meshes out of";
    for (const std::size_t count : {0u, 1u, 2u, 3u, 4u}) {
        // Made anew for each count, so lines from an earlier round are not counted again, and
        // declared first so that it outlives the world and the view.
        cVoxelLogCapture log;
        auto world = make();
        crVoxelWorldView view(*hobbin, world, states(count));
        world->request_chunk({0, 0, 0}, true);
        world->request_chunk({1, 0, 0}, true);
        world->update(0);
        const bool built = count >= 1 && count <= 3;
        EXPECT_EQ(view.view_count(), built ? 2u : 0u) << count;
        // The refusal is logged once per chunk, not once per view: two chunks give two lines.
        EXPECT_EQ(log.count(refused), built ? 0u : 2u) << count;
        if (!built) continue;
        auto chunk_view = std::dynamic_pointer_cast<crVoxelChunkView>(view.get_view({0, 0, 0}));
        ASSERT_NE(chunk_view, nullptr);
        EXPECT_EQ(chunk_view->get_state_count(), count);
        // Each chunk's ground top (its centre slot): set A once, set B once per further state.
        EXPECT_EQ(draws(view), 2 * count) << count;
    }
}

TEST_F(VoxelWorldView, AMeshlessWorldIsReportedOncePerViewAndStillViewed) {
    const std::string meshless =
        "Attempt to attach a crVoxelWorldView to a crVoxelWorldModel that is not configured to generate mesh data";
    for (const bool meshes : {true, false}) {
        cVoxelLogCapture log;
        auto world = make(meshes);
        crVoxelWorldView view(*hobbin, world, states(1));
        // Built from a ready algorithm instead of a list of states, to show that both ways of
        // making a view report the meshless world.
        crVoxelWorldView second(*hobbin, world, std::make_shared<crVoxelWorldViewAlgorithm>(*hobbin, states(2)));
        EXPECT_EQ(log.count(meshless), meshes ? 0u : 2u);
        world->request_chunk({0, 0, 0}, true);
        world->update(0);
        // The chunk gets its view even without meshes; that view just has nothing to draw.
        EXPECT_EQ(view.view_count(), 1u);
        EXPECT_EQ(draws(view), meshes ? 1u : 0u);
    }
}

TEST_F(VoxelWorldView, ACornerEditRebuildsTheViewsOfTheChunksItTouches) {
    auto world = make();
    crVoxelWorldView view(*hobbin, world, states(1));
    for (const long long x : {0, 1})
        for (const long long z : {0, 1}) world->request_chunk({x, 0, z}, true);
    world->update(0);
    ASSERT_EQ(view.view_count(), 4u);
    // Holding the old views keeps their addresses in use, so a different pointer later on really
    // means a new view.
    std::vector<std::shared_ptr<crObjectView>> before;
    for (const long long x : {0, 1})
        for (const long long z : {0, 1}) before.push_back(view.get_view({x, 0, z}));
    // Global voxel (15, 8, 15): the ground's top at the corner toward +x and +z.
    world->edit_voxel({7.5, 0.5, 7.5}, SOLID_VOXEL);
    std::size_t rebuilt = 0;
    std::size_t i = 0;
    for (const long long x : {0, 1})
        for (const long long z : {0, 1}) {
            // No update runs after the edit, so the views must be replaced by now. The index walks
            // the cells in the order they were stored: (0,0), (0,1), (1,0), (1,1).
            const bool changed = view.get_view({x, 0, z}) != before[i++];
            rebuilt += changed;
            // The edited voxel borders the chunks toward +x and +z, which are rebuilt with its
            // own. Chunk (1, 0, 1) meets it only along an edge and keeps its view.
            EXPECT_EQ(changed, x == 0 || z == 0) << x << " " << z;
        }
    EXPECT_EQ(rebuilt, 3u);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
