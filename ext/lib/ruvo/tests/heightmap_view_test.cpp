// Height-map view: a renderer per layer mesh, the later ones additive, the buffer ids of the
// caller's list, and its own copies of the states' materials, through the headless journal.
#include <gtest/gtest.h>

#include "classes/material.h"
#include "dov_log_capture.h"
#include "heightmap/heightmap_model.h"
#include "heightmap/heightmap_view.h"
#include "mesh/mesh.h"
#include "ruvo_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Opens the instance list to the tests.
class cHeightMapViewProbe : public crHeightMapView {
public:
    using crHeightMapView::crHeightMapView;
    void drop_instances() { instances.clear(); }
};

class HeightMapView : public cRuvoTest {
protected:
    std::shared_ptr<crHeightMapModel> model(bool meshes = true) {
        auto map = std::make_shared<crHeightMapModel>(nullptr, 7, cVector2D<long long>(4, 4), 1.0f, 1.0f, meshes);
        if (meshes) map->rebuild_meshes(false);
        return map;
    }
    // No lights: one pass per renderer.
    std::vector<crRenderState> states(int count, const cMaterial* material = nullptr) {
        return std::vector<crRenderState>(
            static_cast<std::size_t>(count),
            state(std::make_shared<std::vector<std::shared_ptr<cLight>>>(), BLENDING_MIX, material));
    }
    static tVertexBufferPool pool_of(std::vector<std::int32_t> ids) {
        return std::make_shared<std::vector<std::int32_t>>(std::move(ids));
    }
};

TEST_F(HeightMapView, LayerMeshesDrawInOrderTheLaterOnesAdditive) {
    auto map = model();
    std::vector<long> held;
    for (int k = 0; k < 8; ++k)
        held.push_back(map->get_mesh(k).use_count());
    auto pool = pool_of({11, 12, 13, 14});
    cHeightMapViewProbe view(*hobbin, map, states(3), pool);
    ASSERT_EQ(view.get_renderer_count(), 3u);
    // Renderer k holds layer mesh k and takes its buffer from the caller's list.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(map->get_mesh(k).use_count(), held[std::size_t(k)] + (k < 3 ? 1 : 0)) << k;
    EXPECT_EQ(*pool, std::vector<std::int32_t>{14});
    const auto before = mark();
    view.draw();
    EXPECT_EQ(since(before, {"set_blend_mode", "draw_vertex_buffer"}),
              (std::vector<std::string>{"set_blend_mode 2", "draw_vertex_buffer 11", "set_blend_mode 3",
                                        "draw_vertex_buffer 12", "set_blend_mode 3", "draw_vertex_buffer 13"}));

    // A rebuild moves every renderer to a buffer of the list and returns the old one.
    view.rebuild_renderers();
    EXPECT_EQ(*pool, std::vector<std::int32_t>{13});
    EXPECT_EQ(view.get_renderer(0)->get_vertex_buffer(), 14);
    // Renderers dropped from the instances are gone; a rebuild then does nothing.
    view.drop_instances();
    EXPECT_EQ(view.get_renderer(0), nullptr);
    const auto returned = *pool;
    EXPECT_EQ(returned.size(), 4u);
    view.rebuild_renderers();
    EXPECT_EQ(*pool, returned);
}

TEST_F(HeightMapView, AtMostEightRenderersAndNoneForAMeshlessModel) {
    auto map = model();
    crHeightMapView nine(*hobbin, map, states(9), nullptr);
    EXPECT_EQ(nine.get_renderer_count(), 8u);
    EXPECT_NE(nine.get_renderer(7), nullptr);
    crHeightMapView one(*hobbin, map, states(1)[0], nullptr);
    EXPECT_EQ(one.get_renderer_count(), 1u);

    cDovLogCapture log;
    crHeightMapView meshless(*hobbin, model(false), states(3), nullptr);
    EXPECT_TRUE(log.contains("ASSERT: Attempt to attach a crHeightMapView to a crHeightMapModel that is not "
                             "configured to generate mesh data"));
    EXPECT_EQ(meshless.get_renderer_count(), 0u);
    const auto before = mark();
    meshless.draw();
    meshless.rebuild_renderers();
    EXPECT_TRUE(since(before, {"draw_vertex_buffer", "draw_cache", "set_material"}).empty());
}

// The caller's material may go before the view draws.
TEST_F(HeightMapView, KeepsItsOwnCopyOfEachMaterial) {
    auto red = std::make_unique<cMaterial>(cColor(1, 0, 0, 1), cColor(0.5f, 0, 0, 1), cColor(0, 0, 0, 1),
                                           cColor(0, 0, 0, 1), 4.0f);
    crHeightMapView view(*hobbin, model(), states(2, red.get()), nullptr);
    red.reset();
    const auto before = mark();
    view.draw();
    const auto materials = since(before, {"set_material"});
    ASSERT_EQ(materials.size(), 2u);
    for (const auto& line : materials) {
        const auto values = numbers(line);
        ASSERT_GE(values.size(), 8u);
        EXPECT_DOUBLE_EQ(values[0], 1);
        EXPECT_DOUBLE_EQ(values[4], 0.5);
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
