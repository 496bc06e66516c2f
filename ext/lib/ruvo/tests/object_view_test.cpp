// Object views: the transform levels and renderer draws the headless journal shows, and the
// material and light walk through child views.
#include <gtest/gtest.h>

#include "graphics/graphics_groups.h"
#include "object/object_view.h"
#include "ruvo_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Each test builds a small tree of views, calls draw() or a setter on the root and checks what
// came out the other end. A marker renderer turns every geometry pass into one vertex buffer draw,
// and cViewTree exposes the protected lists so that parents and children can be linked by hand.
// The fixture's factories supply models, views and renderers, and view_draw reduces the journal to
// the transform and draw lines, whose exact order the tests compare. The last test stands apart:
// it runs on a platform without the shader generator and expects construction to throw.
class cViewMarkerRenderer : public crRenderer {
public:
    using crRenderer::crRenderer;
    // One draw call and nothing else, so the number of draw_vertex_buffer lines equals the number
    // of times the geometry was drawn.
    void draw_geometry() override { graphics().vbos->draw(77); }
};

// Opens the child list to the tests.
class cViewTree : public crObjectView {
public:
    using crObjectView::crObjectView;
    void add_child(std::shared_ptr<crObjectView> child) { children.push_back(std::move(child)); }
    std::size_t instance_count() const { return instances.size(); }
};

class ObjectView : public cRuvoTest {
protected:
    // Only the position is set, so models given different positions can be told apart in the
    // journal by their translation line.
    std::shared_ptr<crObject> view_model(cVector3D<double> at = {1, 2, 3}) {
        auto object = std::make_shared<crObject>(nullptr, 0);
        object->position = at;
        return object;
    }
    std::shared_ptr<cViewTree> view_of(std::shared_ptr<crObject> model) {
        return std::make_shared<cViewTree>(*hobbin, std::move(model));
    }
    std::shared_ptr<crRenderer> view_renderer() {
        // No lights: one pass, one draw per render.
        return std::make_shared<cViewMarkerRenderer>(state(std::make_shared<std::vector<std::shared_ptr<cLight>>>()));
    }
    // The mark is taken just before draw(), which keeps calls made while building the view out of
    // the result. Filtering to these five names keeps the indexes used by the tests independent of
    // other graphics calls, such as material changes.
    std::vector<std::string> view_draw(crObjectView& view) {
        const auto before = mark();
        view.draw();
        return since(before, {"push_translation_3d", "push_rotation_3d", "push_scale_3d", "pop", "draw_vertex_buffer"});
    }
    // The depth is checked after every line as well as at the end: a pop followed by a push would
    // sum to 0, yet it passes through -1 and fails inside the loop.
    static void expect_balanced(const std::vector<std::string>& seen) {
        int depth = 0;
        for (const auto& line : seen) {
            if (line.rfind("push_", 0) == 0) ++depth;
            if (line == "pop") --depth;
            EXPECT_GE(depth, 0);
        }
        EXPECT_EQ(depth, 0);
    }
};

TEST_F(ObjectView, AnEmptyModelPushesNothing) {
    auto view = view_of(nullptr);
    // The quaternion {0, 0, 0, 1} is the identity. The instance is there to show that a null model
    // suppresses renderer draws too, not just the model's own transforms.
    view->add_renderer_instance(view_renderer(), {}, {0, 0, 0, 1}, {1, 1, 1});
    EXPECT_TRUE(view_draw(*view).empty());
}

// The model contributes a translation and a rotation but no scale, hence two pushes and two pops
// even when there is nothing to draw between them.
TEST_F(ObjectView, NoInstancesNoChildrenPushAndPopTwoLevels) {
    auto view = view_of(view_model());
    const auto seen = view_draw(*view);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "push_translation_3d 1 2 3");
    EXPECT_EQ(seen[1].rfind("push_rotation_3d", 0), 0u);
    EXPECT_EQ(seen[2], "pop");
    EXPECT_EQ(seen[3], "pop");
}

TEST_F(ObjectView, OneRendererAddedTwiceDrawsTwiceUnderItsOwnTransforms) {
    auto view = view_of(view_model());
    auto renderer = view_renderer();
    EXPECT_EQ(view->add_renderer_instance(renderer, {5, 0, 0}, {0, 0, 0, 1}, {2, 2, 2}), renderer);
    view->add_renderer_instance(renderer, {0, 7, 0}, {0, 0, 0, 1}, {3, 3, 3});
    EXPECT_EQ(view->instance_count(), 2u);
    const auto seen = view_draw(*view);
    expect_balanced(seen);
    // Model (2 pushes), then per instance: translation, rotation, scale, draw, three pops.
    ASSERT_EQ(seen.size(), 2u + 2 * 7 + 2);
    // Seven lines per instance put the first one at indexes 2 to 8 and the second at 9 to 15, so
    // seen[9] and seen[11] below are the second translation and scale. The model's own pops are 16
    // and 17.
    const std::vector<std::string> first(seen.begin() + 2, seen.begin() + 9);
    EXPECT_EQ(first[0], "push_translation_3d 5 0 0");
    EXPECT_EQ(first[1], "push_rotation_3d 1 0 0 0 1 0 0 0 1");
    EXPECT_EQ(first[2], "push_scale_3d 2 2 2");
    EXPECT_EQ(first[3].rfind("draw_vertex_buffer", 0), 0u);
    EXPECT_EQ(seen[9], "push_translation_3d 0 7 0");
    EXPECT_EQ(seen[11], "push_scale_3d 3 3 3");
}

// The three positions differ in axis, so each view's translation line is unique. The child has no
// renderer of its own and only passes the draw on to the grandchild.
TEST_F(ObjectView, ChildViewsDrawInsideTheModelFrameAndStayBalanced) {
    auto root = view_of(view_model({1, 0, 0}));
    auto child = view_of(view_model({0, 1, 0}));
    auto grandchild = view_of(view_model({0, 0, 1}));
    root->add_renderer_instance(view_renderer(), {}, {0, 0, 0, 1}, {4, 4, 4});
    grandchild->add_renderer_instance(view_renderer(), {}, {0, 0, 0, 1}, {1, 1, 1});
    child->add_child(grandchild);
    root->add_child(child);
    const auto seen = view_draw(*root);
    expect_balanced(seen);
    // The root's instance scale is popped before the child's translation.
    const auto child_at = std::find(seen.begin(), seen.end(), "push_translation_3d 0 1 0");
    ASSERT_NE(child_at, seen.end());
    EXPECT_EQ(*(child_at - 1), "pop");
    // Twelve pops in all: root model 2, root instance 3, child model 2, grandchild model 2,
    // grandchild instance 3.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "pop"), 2 + 3 + 2 + 2 + 3);
}

// The child in the middle holds no renderers, so the walk must not stop at a view without
// instances. The material is compared by address: the renderers have to hold the very pointer
// given to the root.
TEST_F(ObjectView, MaterialAndLightsReachGrandchildren) {
    auto root = view_of(view_model());
    auto child = view_of(view_model());
    auto grandchild = view_of(view_model());
    auto own = view_renderer(), deep = view_renderer();
    root->add_renderer_instance(own, {}, {0, 0, 0, 1}, {1, 1, 1});
    grandchild->add_renderer_instance(deep, {}, {0, 0, 0, 1}, {1, 1, 1});
    child->add_child(grandchild);
    root->add_child(child);
    const cMaterial material;
    root->set_material(&material);
    EXPECT_EQ(own->get_material(), &material);
    EXPECT_EQ(deep->get_material(), &material);
    auto lights = make_default_lights();
    root->set_lights(lights);
    EXPECT_EQ(own->get_lights(), lights);
    EXPECT_EQ(deep->get_lights(), lights);
}

// The headless platform without the shader generator.
class ObjectViewUnshaded : public Ivra::test::cHeadlessPlatformTest {};

TEST_F(ObjectViewUnshaded, AnInactiveServiceMakesTheConstructorThrow) {
    try {
        crObjectView view(*hobbin, std::make_shared<crObject>(nullptr, 0));
        FAIL() << "constructed without the shader generator";
    } catch (const std::runtime_error& error) {
        // The text is compared exactly, so rewording the exception message means changing this
        // line too.
        EXPECT_STREQ(error.what(), "Requesting an inactive or nonexistant api");
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
