// Voxel chunk view: a renderer per slot and state (set A by the first, set B by the others), the
// draw list following the filled slots, and its own copies of the materials, through the journal.
#include <gtest/gtest.h>

#include "classes/material.h"
#include "dov_log_capture.h"
#include "mesh/mesh.h"
#include "ruvo_fixture.h"
#include "voxel/voxel_chunk_view.h"
#include "voxel_chunk_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Checks which renderers crVoxelChunkView makes for a chunk and what it draws with them. A test
// fills a chunk, builds a view with one to three render states, then compares the view's instance
// count with the draw calls that appear in the journal. Voxels written straight into the array
// need rebuild_all_meshes before the view is made, and a voxel changed later shows up in the view
// after refresh_renderers.
class VoxelView : public cRuvoTest {
protected:
    // No lights: one pass per instance.
    crRenderState plain(const cMaterial* material = nullptr) {
        return state(std::make_shared<std::vector<std::shared_ptr<cLight>>>(), BLENDING_MIX, material);
    }
    // The number of states picks the constructor, and any value other than 1 or 2 gives three. The
    // states all share one material pointer, which may be null.
    std::unique_ptr<crVoxelChunkView> view_of(const std::shared_ptr<crVoxelChunkModel>& chunk, int states,
                                              const cMaterial* material = nullptr) {
        if (states == 1) return std::make_unique<crVoxelChunkView>(*hobbin, chunk, plain(material));
        if (states == 2) return std::make_unique<crVoxelChunkView>(*hobbin, chunk, plain(material), plain(material));
        return std::make_unique<crVoxelChunkView>(*hobbin, chunk, plain(material), plain(material), plain(material));
    }
    std::size_t draws(crVoxelChunkView& view) {
        // The mark limits the count to calls made by this draw, leaving out what building the view
        // put in the journal.
        const auto before = mark();
        view.draw();
        return since(before, {"draw_vertex_buffer"}).size();
    }
};

TEST_F(VoxelView, EachStateGetsARendererPerSlotSetBFromTheSecondOn) {
    auto interpreter = std::make_shared<cTestVoxelInterpreter>();
    // Both flags make a face go into the meshes of both sets, so renderers beyond the first have
    // something to draw.
    interpreter->flags = crVoxelFaceDescription::SET_A | crVoxelFaceDescription::SET_B;
    for (int states = 1; states <= 3; ++states) {
        auto chunk = make_voxel_chunk(interpreter);
        chunk->get_voxels()[0] = SOLID_VOXEL;
        chunk->rebuild_all_meshes();
        auto view = view_of(chunk, states);
        for (int slot = 0; slot < crVoxelChunkModel::SLOT_COUNT; ++slot) {
            for (std::size_t j = 0; j < static_cast<std::size_t>(states); ++j)
                EXPECT_NE(view->get_renderer(slot, j), nullptr);
            // The index one past the last state answers null instead of failing.
            EXPECT_EQ(view->get_renderer(slot, static_cast<std::size_t>(states)), nullptr);
            // Held by the chunk, the copy get_mesh returns and the renderers of the set.
            EXPECT_EQ(chunk->get_mesh(slot, false).use_count(), 3) << slot;
            // The chunk and the returned copy hold two references and each state after the first
            // adds one: 2 for a single state, 4 for three. A renderer bound to the wrong set would
            // shift this count and the one above.
            EXPECT_EQ(chunk->get_mesh(slot, true).use_count(), states + 1) << slot;
        }
        // Only the centre holds quads: set A once, set B once per further state.
        EXPECT_EQ(view->get_instance_count(), static_cast<std::size_t>(states));
        EXPECT_EQ(draws(*view), static_cast<std::size_t>(states));
    }
}

TEST_F(VoxelView, FilledSlotsAreDrawnAfterRefreshingTheRenderers) {
    auto chunk = make_voxel_chunk(std::make_shared<cTestVoxelInterpreter>());
    chunk->rebuild_all_meshes();
    auto view = view_of(chunk, 2);
    // Renderers exist for empty slots too; what follows the filled slots is the instance list,
    // still empty here.
    for (int slot = 0; slot < crVoxelChunkModel::SLOT_COUNT; ++slot)
        for (std::size_t j = 0; j < 2; ++j) EXPECT_NE(view->get_renderer(slot, j), nullptr);
    EXPECT_EQ(view->get_instance_count(), 0u);
    EXPECT_EQ(draws(*view), 0u);
    chunk->set_voxel({3, 3, 3}, SOLID_VOXEL);
    // The edit alone does not reach the view: its instance list stays as it was until the refresh.
    EXPECT_EQ(view->get_instance_count(), 0u);
    view->refresh_renderers();
    // One instance although there are two states, because without the flags of the previous test
    // the voxel fills the mesh of one set only.
    EXPECT_EQ(view->get_instance_count(), 1u);
    EXPECT_EQ(draws(*view), 1u);
    chunk->set_voxel({3, 3, 3}, EMPTY_VOXEL);
    view->refresh_renderers();
    EXPECT_EQ(view->get_instance_count(), 0u);
}

TEST_F(VoxelView, AMeshlessChunkIsReportedAndViewedEmpty) {
    // The capture has to exist before the view, whose constructor writes the message.
    cDovLogCapture log;
    auto chunk = make_voxel_chunk(std::make_shared<cTestVoxelInterpreter>(), false);
    auto view = view_of(chunk, 1);
    EXPECT_TRUE(log.contains("ASSERT: Attempt to attach a crVoxelChunkView to a crVoxelChunkModel that is not "
                             "configured to generate mesh data"));
    // The message does not stop construction: the renderer is there, with nothing to draw.
    EXPECT_NE(view->get_renderer(6, 0), nullptr);
    EXPECT_EQ(draws(*view), 0u);
}

// The caller's material may go before the view draws.
TEST_F(VoxelView, KeepsItsOwnCopyOfEachMaterial) {
    auto red = std::make_unique<cMaterial>(cColor(1, 0, 0, 1), cColor(0.5f, 0, 0, 1), cColor(0, 0, 0, 1),
                                           cColor(0, 0, 0, 1), 4.0f);
    auto chunk = make_voxel_chunk(std::make_shared<cTestVoxelInterpreter>());
    chunk->get_voxels()[0] = SOLID_VOXEL;
    chunk->rebuild_all_meshes();
    auto view = view_of(chunk, 1, red.get());
    // Destroying the material before the draw means that the values checked below can come only
    // from the view's copy.
    red.reset();
    const auto before = mark();
    view->draw();
    const auto materials = since(before, {"set_material"});
    ASSERT_EQ(materials.size(), 1u);
    const auto values = numbers(materials[0]);
    ASSERT_GE(values.size(), 8u);
    // The colours arrive as four numbers each, so 0 is the red of the first colour and 4 the red
    // of the second.
    EXPECT_DOUBLE_EQ(values[0], 1);
    EXPECT_DOUBLE_EQ(values[4], 0.5);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
