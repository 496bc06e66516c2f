// Portal-map views over the headless plug-in: one renderer per draw mesh with its texture first,
// the attach report of a meshless map, a material that outlives its caller, and the buffer pool.
#include <gtest/gtest.h>

#include <algorithm>

#include "dov_log_capture.h"
#include "graphics/graphics_groups.h"
#include "portal/portal_map_view.h"
#include "portal_fixture.h"
#include "ruvo_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Builds views over small portal maps and checks them by the texture ids of their renderers or by
// the calls the headless plug-in journals. mark() notes a place in the journal before a step, and
// since() picks the named calls made after it. A map edit reaches an existing view through
// generate_meshes() and then rebuild_renderers(), in that order. Released renderers leave their
// buffers in the shared pool, which frees them with its last reference if graphics still runs.
class PortalView : public cRuvoTest {
protected:
    // The map and pool come by value, so a caller passing a named pointer keeps its own reference
    // and can edit the map or count the pool afterwards.
    std::shared_ptr<crPortalMapView> view_of(std::shared_ptr<crPortalMapModel> map, tVertexBufferPool pool = nullptr,
                                             const cMaterial* material = nullptr) {
        return std::make_shared<crPortalMapView>(*hobbin, std::move(map), state(make_default_lights(), BLENDING_DEFAULT, material),
                                                 std::move(pool));
    }
    static std::vector<int> first_textures(const crPortalMapView& view) {
        std::vector<int> ids;
        for (std::size_t i = 0; i < view.get_instance_count(); ++i)
            ids.push_back(view.get_instance(i)->renderer->get_texture(0));
        return ids;
    }
    // Ids come in the order they were freed, with repeats kept, so a double free would show.
    std::vector<int> freed_since(std::size_t from) const {
        std::vector<int> ids;
        for (const auto& line : since(from, {"free_vertex_buffer"}))
            ids.push_back(int(numbers(line).at(0)));
        return ids;
    }
};

TEST_F(PortalView, OneInstancePerTextureIdInAscendingOrder) {
    EXPECT_EQ(first_textures(*view_of(portal_cube_map(7))), std::vector<int>({7}));
    auto map = portal_cube_map(3);
    const int one = 1;
    // One face moves to texture 1 and the rest keep 3, which makes two meshes; 1 comes first
    // although it was set later.
    map->get_cube(0)->get_face(2)->set_textures(&one, 1);
    map->generate_meshes();
    EXPECT_EQ(first_textures(*view_of(map)), std::vector<int>({1, 3}));
    // A state's own textures after the first stay.
    crRenderState two = state();
    // The mesh's texture replaces 50 in the first slot, while 51 stays in the second, so the count
    // remains 2.
    two.textures = crTextureHandles{50, 51};
    crPortalMapView view(*hobbin, map, two, nullptr);
    EXPECT_EQ(first_textures(view), std::vector<int>({1, 3}));
    EXPECT_EQ(view.get_instance(0)->renderer->get_texture(1), 51);
    EXPECT_EQ(view.get_instance(0)->renderer->get_texture_count(), 2u);
}

TEST_F(PortalView, RenderersFollowTheMeshesOnlyWhenRebuilt) {
    auto map = portal_cube_map(7);
    auto view = view_of(map);
    map->extrude_cube(0, 1, {2, 2, 3});
    const int nine = 9;
    map->get_cube(1)->get_face(5)->set_textures(&nine, 1);
    map->generate_meshes();
    EXPECT_EQ(view->get_instance_count(), 1u);
    view->rebuild_renderers();
    EXPECT_EQ(first_textures(*view), std::vector<int>({7, 9}));
}

TEST_F(PortalView, AMeshlessMapIsReportedOnceAndDrawsNothing) {
    // The capture must exist before the view, because the report is made while the view is
    // constructed.
    cDovLogCapture log;
    auto view = view_of(portal_cube_map(7, false));
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                  return line.find("ASSERT: Attempt to attach a crHeightMapView to a crHeightMapModel that is not "
                                   "configured to generate mesh data") == 0;
              }),
              1);
    EXPECT_EQ(view->get_instance_count(), 0u);
    const auto before = mark();
    view->draw();
    EXPECT_TRUE(since(before, {"draw_vertex_buffer"}).empty());
}

TEST_F(PortalView, TheCallersMaterialMayGoBeforeTheDraw) {
    auto material = std::make_unique<cMaterial>();
    auto view = view_of(portal_cube_map(7), nullptr, material.get());
    // The view is still to draw, so a pointer kept to the caller's material would dangle here.
    material.reset();
    const auto before = mark();
    view->draw();
    EXPECT_FALSE(since(before, {"draw_vertex_buffer"}).empty());
}

TEST_F(PortalView, ThePoolFreesEachBufferOnceByItsLastHolder) {
    const auto start = mark();
    auto pool = make_vertex_buffer_pool(graphics());
    auto map = portal_two_cube_map();
    const int nine = 9;
    map->get_cube(1)->get_face(5)->set_textures(&nine, 1);
    map->generate_meshes();
    auto view = view_of(map, pool);
    view->rebuild_renderers();  // gives both buffers back and takes them again
    view.reset();
    EXPECT_TRUE(freed_since(start).empty()) << "released renderers hand their buffers to the pool";
    // Textures 7 and 9 give two meshes and so two buffers; more than 2 here would mean the rebuild
    // had not reused them.
    EXPECT_EQ(pool->size(), 2u);
    // The ids are copied while the pool lives; both lists are sorted later because the order of
    // freeing is not part of the check.
    std::vector<int> pooled(pool->begin(), pool->end());
    pool.reset();
    std::vector<int> freed = freed_since(start);
    std::sort(pooled.begin(), pooled.end());
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, pooled);
}

TEST_F(PortalView, APoolOutlivingGraphicsFreesNothing) {
    auto pool = make_vertex_buffer_pool(graphics());
    // The temporary view goes at once and leaves its single buffer in the pool.
    view_of(portal_cube_map(7), pool).reset();
    ASSERT_EQ(pool->size(), 1u);
    const auto before = mark();
    application.reset();
    const auto after = mark();
    pool.reset();
    EXPECT_EQ(mark(), after) << "nothing reaches the plug-in once it has shut down";
    (void)before;
}

}  // namespace
}  // namespace Ivra::Ruvo::test
