// The scene base: construction errors, portals, cameras and buffers of the configurations,
// controllers, sorted views, the pass set-up in the journal and rendering failures.
#include <gtest/gtest.h>

#include <stdexcept>

#include "classes/camera.h"
#include "dov_reader.h"
#include "graphics/api_graphics.h"
#include "render/shader_screen.h"
#include "scene/scene_fixture.h"

namespace Ivra::test {
namespace {

using tPass = cRenderPass;
using tSources = std::vector<cRenderPass::Source>;

// Fixture that builds scenes from hand-made pass lists. A test calls start() first, then config()
// and make(), and reads the result from `drawn`, from the journal or from the text of the
// exception.
class SceneBase : public cSceneTest {
protected:
    const cRenderPass::Settings& flat() { return cRenderPass::default_orthographic(); }
    const cRenderPass::Settings& deep() { return cRenderPass::default_perspective(); }
    // A pass with everything off but what is given.
    tPass pass(RENDER_PASS_GROUP group, bool per_portal = false, bool perspective = false, std::string camera = "",
               std::string target = "", tSources sources = {}) {
        // The helper takes the target before the sources, but the constructor wants the sources
        // before the target. The five false values are the switches a test turns on itself when it
        // needs them, as the sorting test does with sort_views.
        return tPass(group, per_portal, perspective ? deep() : flat(), false, false, false, false, false,
                     std::move(camera), std::move(sources), std::move(target));
    }
    // Passes name their buffers by id, so an id used as a target is also given in `buffers` to get
    // an entry in buffer_params. The application must exist already, which means after start().
    cSceneBase::RenderConfig config(std::vector<tPass> passes, std::vector<std::string> buffers = {}) {
        cSceneBase::RenderConfig result;
        result.application = application.get();
        result.passes = std::move(passes);
        for (const auto& id : buffers) result.buffer_params[id] = std::make_shared<cRenderBuffer::Param>(nullptr);
        return result;
    }
    std::unique_ptr<cSceneBase> make(const cSceneBase::RenderConfig& c, cSceneBase::PortalLayout layout = {1, 1}) {
        return std::make_unique<cSceneBase>("test", c, layout);
    }
    // Turns the exception into its text so that a test can compare it in one line. A call that
    // does not throw gives "(no error)", which then shows up as a readable mismatch.
    std::string failure_of(const std::function<void()>& call) {
        try {
            call();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "(no error)";
    }
    // A view that logs its name when drawn and sorts by its key.
    std::unique_ptr<cViewBase> logging_view(const std::string& name, double key) {
        // The draw function holds the fixture's `this`, so the view must not be drawn after the
        // fixture is gone. The key is copied into the second function and stays the same for the
        // life of the view.
        return std::make_unique<cViewFreestandingFunctor>(
            [this, name](const void*, const cViewBase::RenderParams&) { drawn.push_back(name); },
            [key](const void*, const cViewBase::RenderParams&) { return key; });
    }
    std::vector<std::string> drawn;
};

TEST_F(SceneBase, ConstructionFailures) {
    start();
    const std::string shared = "A Camera key is being shared between ortho and perspective renderpasses";
    const std::string buffer = "A renderbuffer is being written to by renderpasses using portals and renderpasses that "
                               "arent - buffer dimensions undefined.";
    const std::string cameras = "A Camera key is being shared between renderpasses using portals and renderpasses "
                                "that arent - camera count undefined.";
    // Each entry breaks one rule and keeps the others, so the message tells which check fired. The
    // shared camera comes twice with groups 1000 and 4000 swapped, because the clash must be found
    // whichever kind of pass registers the key first. Every entry from the third on has pass 5999,
    // the interface layer, or it would stop at the ui layer message.
    const struct {
        std::vector<tPass> passes;
        std::vector<std::string> buffers;
        std::string expected;
    } cases[] = {
        {{}, {}, "A scene was created without any render passes"},
        {{pass(4000)}, {}, "A scene was created without a ui layer"},
        {{pass(4000), pass(5999), pass(4000)}, {}, "Multiple renderpasses have registered for the same group ID"},
        {{pass(1000, true, true, "cam"), pass(4000, true, false, "cam"), pass(5999)}, {}, shared},
        {{pass(4000, true, false, "cam"), pass(1000, true, true, "cam"), pass(5999)}, {}, shared},
        {{pass(1000, true, false, "", "B"), pass(2000, false, false, "", "B"), pass(5999)}, {"B"}, buffer},
        {{pass(1000, true, false, "cam"), pass(2000, false, false, "cam"), pass(5999)}, {}, cameras},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.expected);
        // The layout has two portals, so per-portal passes and whole-screen passes really do need
        // different numbers of cameras and buffers.
        EXPECT_EQ(failure_of([&] { make(config(entry.passes, entry.buffers), {2, 2}); }), entry.expected);
    }
    // Made afresh for each application: none is kept from an earlier one.
    EXPECT_EQ(interface_only().application, application.get());
    auto scene = make(config({pass(5999)}));
    // The configuration has group 5999 alone, so group 4000 has no pass to take the view.
    EXPECT_EQ(failure_of([&] { scene->add_view(logging_view("lost", 0), 4000); }),
              "Attempt to add a view to the nonexistent RenderPassGroup: 4000");
}

TEST_F(SceneBase, PortalsFillRowsAndThePerPortalCamerasFollowThem) {
    resolution = "1000 600";
    start();
    // Three portals, two to a row, need two rows: each zone is 1000 / 2 = 500 wide and 600 / 2 =
    // 300 high. Portal 2 starts the second row at (0, 300), and the fourth cell stays empty.
    const auto scene = make(cSceneBase::config_3d(*application, deep(), nullptr, nullptr, nullptr), {3, 2});
    std::vector<cZone2D<long long>> zones;
    for (const auto& portal : scene->get_portals()) zones.push_back(portal->zone);
    EXPECT_EQ(zones, (std::vector<cZone2D<long long>>{
                         {{0, 0}, {500, 300}}, {{500, 0}, {1000, 300}}, {{0, 300}, {500, 600}}}));
    // Without shaders every pass draws to the screen.
    EXPECT_TRUE(scene->get_render_buffers().empty());
    const auto& cameras = scene->get_cameras();
    // One key for the 3D passes and one for the flat ones, each with a camera per portal. ASSERT
    // guards the indexing below, which would read past the end of a shorter list.
    ASSERT_EQ(cameras.size(), 2u);
    ASSERT_EQ(cameras.at("main3d").size(), 3u);
    ASSERT_EQ(cameras.at("main2d").size(), 3u);
    EXPECT_EQ(cameras.at("main3d")[2]->get_dimension_count(), 3);
    EXPECT_EQ(cameras.at("main2d")[0]->get_dimension_count(), 2);
}

TEST_F(SceneBase, AControllerAnsweringFalseStopsTheFrameBeforeTheInterface) {
    start();
    auto scene = make(config({pass(4000), pass(5999)}));
    auto panel = make_frame("panel", {{0, 0}, {800, 600}});
    const auto widget = probe(*panel, "probe", 0, 0, 10, 10);
    scene->get_interface().add_frame(panel);
    scene->add_view(logging_view("world", 0), 4000);
    bool go_on = true;
    int asked = 0;
    // The controller reads go_on and asked by reference, so the test steers it between frames
    // without registering it again.
    scene->add_controller([&](const iSceneControllerBase::ControllerParams& params) {
        EXPECT_EQ(params.scene, scene.get());
        ++asked;
        return go_on;
    });
    EXPECT_TRUE(frame(*scene));
    EXPECT_EQ(widget->updates, 1);
    go_on = false;
    EXPECT_FALSE(frame(*scene));
    EXPECT_EQ(asked, 2);
    // The controller was asked twice, but the widget was updated and the view drawn in the first
    // frame only: a false answer ends the update before both steps.
    EXPECT_EQ(widget->updates, 1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"world"}));
    // The prefix also matches graphics.set_view_2d and graphics.set_view_3d, so an empty list
    // means that no pass was set up in the second frame.
    EXPECT_TRUE(last_frame({"graphics.set_view"}).empty());
}

TEST_F(SceneBase, ASortingPassDrawsTheWholeTreeOnceByKey) {
    start();
    auto sorting = pass(3000);
    sorting.sort_views = true;
    auto scene = make(config({sorting, pass(4000), pass(5999)}));
    // The child "half" hangs under the view with key 2.0 but has key 0.5. It can come first only
    // if the pass sorts children together with their parents instead of drawing them after their
    // own parent.
    cViewBase* late = scene->add_view(logging_view("two", 2.0), 3000);
    late->add_child(logging_view("half", 0.5));
    scene->add_view(logging_view("one", 1.0), 3000);
    cViewBase* tree = scene->add_view(logging_view("tree", 9.0), 4000);
    tree->add_child(logging_view("leaf", -1.0));
    frame(*scene);
    // Group 3000 comes out by rising key, 0.5, 1.0, 2.0, with "half" drawn once and not again
    // under "two". Group 4000 does not sort, so "tree" with 9.0 still precedes its child "leaf"
    // with -1.0.
    EXPECT_EQ(drawn, (std::vector<std::string>{"half", "one", "two", "tree", "leaf"}));
}

TEST_F(SceneBase, PassesSetUpPerspectiveAndFlatViewsInOrder) {
    start();
    auto lit = tPass(2000, true, deep(), false, false, true, true, true, "eye", {}, "");
    auto scene = make(config({lit, pass(4000), pass(5999)}));
    // The cast is unchecked. It holds because the "eye" pass uses the perspective settings, which
    // give a three-dimensional camera.
    auto& eye = static_cast<cCamera3D&>(*scene->get_cameras().at("eye")[0]);
    eye.set_position({1, 2, 3});
    frame(*scene);
    const auto calls = last_frame({"graphics.set_depth_range", "graphics.set_view", "graphics.set_scene_color",
                                   "graphics.set_fog", "graphics.use_program", "graphics.set_lighting",
                                   "graphics.set_pass_switch", "graphics.set_material", "graphics.bind_texture",
                                   "graphics.set_blend_mode"});
    // Program numbers are looked up at run time rather than written into the expected text. The
    // lit pass must use the basic set and the flat pass the unlit one.
    const int basic = shaders().get_basic_set()->get_program(0), unlit = shaders().get_unlit_set()->get_program(0);
    const std::string material = "graphics.set_material 1 1 1 1 1 1 1 1 0 0 0 1 0 0 0 1 0";
    // The first eleven calls belong to pass 2000 and the last eight to pass 4000. Depth range,
    // scene colour and fog appear for the perspective pass only, and the position given to the
    // camera returns as the 1 2 3 in set_view_3d.
    const std::vector<std::string> expected = {
        "graphics.set_depth_range 0.25 1000",
        "graphics.set_view_3d 0 0 800 600 45 1 2 3 1 0 0 0 1 0 0 0 1",
        "graphics.set_scene_color 0 0 0 1",
        "graphics.set_fog 0 0 0 1 0.35 900 1000",
        "graphics.use_program " + std::to_string(basic),
        "graphics.set_lighting true",
        "graphics.set_pass_switch true",
        material,
        "graphics.bind_texture 0 0",
        "graphics.set_blend_mode 1",
        "graphics.set_blend_mode 1",
        "graphics.set_view_2d 0 0 800 600",
        "graphics.use_program " + std::to_string(unlit),
        "graphics.set_lighting false",
        "graphics.set_pass_switch false",
        material,
        "graphics.bind_texture 0 0",
        "graphics.set_blend_mode 1",
        "graphics.set_blend_mode 1",
    };
    // Pass 5999 may add calls of its own, so only the first 19 are compared. The size is asserted
    // first because the range below would otherwise run past the end.
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(SceneBase, RenderingFailuresNameWhatIsMissing) {
    start();
    // A source id that no pass writes has no buffers.
    auto orphan = make(config({pass(4000, false, false, "", "", {{"Ghost", 1.0}}), pass(5999)}));
    // Construction accepts the unknown source id; the lookup fails when the pass is rendered.
    EXPECT_EQ(failure_of([&] { orphan->render(); }),
              "Could not find the specified source renderbuffer id in the scene's map");
    // A whole-screen buffer read by a per-portal pass: portal 1 has no buffer of its own.
    auto shared = make(config({pass(1000, false, false, "", "Whole"), pass(4000, true, false, "", "", {{"Whole", 1.0}}),
                               pass(5999)},
                              {"Whole"}),
                       {2, 2});
    EXPECT_EQ(failure_of([&] { shared->render(); }),
              "Source Renderbuffer and target renderpass seem to share a viewport, but the PortalId 1 doesn't exist "
              "in the source RB group.");
}

TEST_F(SceneBase, AThrowingPassGivesTheScreenBackAndABufferFollowsTheScreenSize) {
    start();
    auto shader = std::make_shared<cShaderScreen>(graphics(), 3, 0u);
    // The last argument is the screen shader. With it the scene draws through a buffer, unlike the
    // portal test above, where no shader is given and the buffer map is empty.
    auto scene = make(cSceneBase::config_3d(*application, deep(), nullptr, nullptr, shader));
    bool fail = true;
    scene->add_view(std::make_unique<cViewFreestandingFunctor>(
                        [&](const void*, const cViewBase::RenderParams&) {
                            if (fail) throw std::runtime_error("view fault");
                        },
                        [](const void*, const cViewBase::RenderParams&) { return 0.0; }),
                    5000);
    EXPECT_THROW(frame(*scene), std::runtime_error);
    // frame() counts the frame before it updates the scene, so the journal read here is that of
    // the frame that threw. The last bind must be -1, the screen, or later drawing would land in
    // the scene's buffer.
    const auto binds = last_frame({"graphics.bind_render_buffer"});
    ASSERT_FALSE(binds.empty());
    EXPECT_EQ(binds.back(), "graphics.bind_render_buffer -1 true");
    fail = false;
    // A new screen size: the final buffer is made again for it instead of refusing every frame.
    graphics().initialize(dov_parse_string("resolution < 640 480 >"));
    EXPECT_TRUE(frame(*scene));
    EXPECT_EQ(last_frame({"graphics.create_render_buffer"}).size(), 1u);
    // rfind with position 0 tests for a prefix, so the size is checked and the arguments after it
    // are left open.
    EXPECT_EQ(last_frame({"graphics.create_render_buffer"})[0].rfind("graphics.create_render_buffer 640 480", 0), 0u);
}

}  // namespace
}  // namespace Ivra::test
