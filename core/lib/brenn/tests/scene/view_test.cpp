// Views and passes without a scene: the tree walks, the pass's viewport into a buffer and its
// focal factor, and the camera projections.
#include <gtest/gtest.h>

#include <cmath>

#include "classes/camera.h"
#include "scene/render_pass.h"
#include "scene/scene_fixture.h"

namespace Ivra::test {
namespace {

// Adds nothing to the scene fixture; it only gives these tests their own suite name.
class View : public cSceneTest {};

std::unique_ptr<cViewBase> empty_view() { return std::make_unique<cViewFreestandingEmpty>(); }

TEST_F(View, CollectIsPreOrderAndAFlatDrawStaysAtTheView) {
    cViewFreestandingEmpty root;
    cViewBase* a = root.add_child(empty_view());
    cViewBase* a1 = a->add_child(empty_view());
    cViewBase* b = root.add_child(empty_view());
    std::vector<const cViewBase*> order;
    root.collect(order);
    // A view comes before its children, and a whole branch before the next sibling, so a1 precedes
    // b.
    EXPECT_EQ(order, (std::vector<const cViewBase*>{&root, a, a1, b}));

    // The parent adds 1 and the child 10, so the total tells who drew: 1 after the flat draw, then
    // 1 + 11 = 12 after the full one.
    int draws = 0;
    cViewFreestandingFunctor counted([&](const void*, const cViewBase::RenderParams&) { ++draws; },
                                     [](const void*, const cViewBase::RenderParams&) { return 0.0; });
    counted.add_child(std::make_unique<cViewFreestandingFunctor>(
        [&](const void*, const cViewBase::RenderParams&) { draws += 10; },
        [](const void*, const cViewBase::RenderParams&) { return 0.0; }));
    const cViewBase::RenderParams none;
    counted.draw_tree(none, false);
    EXPECT_EQ(draws, 1);
    counted.draw_tree(none, true);
    EXPECT_EQ(draws, 12);
}

TEST_F(View, AZoneIntoABufferSitsAtItsOriginAgainstTheScreenHeight) {
    start();
    const cZone2D<long long> zone({100, 50}, {300, 250});
    // The 200 by 200 zone loses its offset of (100, 50). It starts at x 0 and ends at the screen
    // height of 600, so y runs from 600 - 200 = 400.
    EXPECT_EQ(cRenderPass::viewport_zone(graphics(), zone, true), cZone2D<long long>({0, 400}, {200, 600}));
    EXPECT_EQ(cRenderPass::viewport_zone(graphics(), zone, false), zone);
    cRenderPass pass(4000, false, cRenderPass::default_perspective(), false, false, false, false, false, "", {}, "");
    EXPECT_NEAR(pass.get_focal_factor(), 0.5, 1e-3);
    pass.fov() = 60;
    // fov() gives access to the stored angle, and the factor follows it: 0.5 times the tangent of
    // 30 degrees, half of 60, is about 0.289.
    EXPECT_NEAR(pass.get_focal_factor(), 0.5 / std::sqrt(3.0), 1e-3);
}

TEST_F(View, ProjectionsOfAPerspectivePortal) {
    cCamera3D camera({1, 2, 3}, cMatrix3D());
    const cRenderPortal portal{0, {{0, 0}, {200, 100}}};
    // The parameters hold plain pointers, so the portal and camera above must live as long as they
    // are used.
    cViewBase::RenderParams params;
    params.portal = &portal;
    params.zone = &portal.zone;
    params.camera = &camera;
    // Straight ahead lands on the centre, y measured up from the bottom.
    EXPECT_EQ(cViewBase::project_to_screen(params, 45, {1, 2, -10}), cVector2D<double>(100, 50));
    // A point at the camera itself has no direction to project; the result is (0, 0).
    EXPECT_EQ(cViewBase::project_to_screen(params, 45, {1, 2, 3}), cVector2D<double>(0, 0));
    // A point to the right, 45 degrees off the axis: one portal height per fov.
    const cVector2D<double> right = cViewBase::project_to_screen(params, 45, {11, 2, -7});
    EXPECT_NEAR(right.x, 200, 1e-3);
    EXPECT_NEAR(right.y, 50, 1e-3);
    // The 10 is a distance along the ray, not a depth. At 45 degrees it splits into about 7.07 to
    // the right and 7.07 forward, giving x 8.07 and z -4.07.
    const cVector3D<double> back = cViewBase::project_to_world(params, 45, right, 10);
    EXPECT_NEAR(back.x, 1 + 10 * std::sqrt(0.5), 1e-2);
    EXPECT_NEAR(back.z, 3 - 10 * std::sqrt(0.5), 1e-2);
    EXPECT_DOUBLE_EQ(cViewBase::screen_size_factor(params, 2, 4), 0.005);
}

}  // namespace
}  // namespace Ivra::test
