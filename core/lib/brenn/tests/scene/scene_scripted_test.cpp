// The scripted scene and the Scene script type with the interpreter: hooks assigned from
// scripts, lights, cameras, the value's text and refusals, and a value that outlives its scene.
#include <gtest/gtest.h>

#include "classes/camera.h"
#include "classes/light.h"
#include "context/quen_context_guards.h"
#include "scene/module_scene_manager.h"
#include "scene/quen_var_scene.h"
#include "scene/scene_scripted.h"
#include "api/widget_script_fixture.h"
#include "ui/module/module_ui.h"
#include "ui/widget/ui_widget.h"
#include "values/quen_exception.h"
#include "values/quen_var_scalar.h"

namespace Ivra::test {
namespace {

// Runs its functions in the test's context with a Scene value as host, and logs their names.
class cRunningScene : public cSceneScripted {
public:
    // The name "scripted" matters beyond the log: the last test finds and erases its scene in the
    // manager by that name. Hooks are handed to the base class, while the context is kept for
    // running script functions.
    cRunningScene(cApplication& application, cQuenContextStated& context, const ScriptRenderHooks& hooks)
        : cSceneScripted(application, "scripted",
                         config_3d(application, cRenderPass::default_perspective(), nullptr, nullptr, nullptr), hooks,
                         default_portal_layout()),
          _context(context) {
        // This controller forwards the scene's updates to on_update(), which is how
        // scene->update() in frame() comes to run a script's on_update. Its result is passed back
        // unchanged.
        add_controller([this](const iSceneControllerBase::ControllerParams&) { return on_update(); });
    }

    // The name is logged before the handle is tested, so ran also lists hooks that no script has
    // assigned. An empty handle counts as success.
    bool run_script_function(tScriptFunction& function, const std::string& name) override {
        ran.push_back(name);
        if (!function) return true;
        // The guard makes a Scene value the host for the duration of the call, so that "this" in a
        // script means this scene. It must stay a named local: a temporary would be popped before
        // the call.
        const cQuenContextCallStatePushHost state(_context, make_scene_variable(_context, *this));
        const tQuenVarPtr result = function->call(_context, {});
        // Only a boolean false gives false. A function returning nothing or a number counts as
        // true, and the type test must come first because the cast is unchecked.
        return result->get_type_id() != quen_type_boolean || *static_cast<cQuenVarBoolean&>(*result).get_value(_context);
    }

    std::vector<std::string> ran;

private:
    // Held by reference, so the context has to outlive the scene.
    cQuenContextStated& _context;
};

class ScriptedScene : public cWidgetScriptTest {
protected:
    // The scene needs the context from the base SetUp, and the script variable needs the scene,
    // hence the order. The script array trail records what the hooks really did, whereas ran
    // records which hooks were reached.
    void SetUp() override {
        cWidgetScriptTest::SetUp();
        // A null condition, as for on_3d, lets the hook run. The on_2d condition reads draw_2d at
        // the time of drawing, so a test can switch it between frames.
        const cSceneScripted::ScriptRenderHooks hooks = {
            {2000, {"on_3d", nullptr}},
            {4000, {"on_2d", [this](const cViewBase::RenderParams&) { return draw_2d; }}},
        };
        scene = std::make_unique<cRunningScene>(*application, *context, hooks);
        register_scene_type(*context, *scene);
        add("scene", make_scene_variable(*context, *scene));
        run("mutable Array trail;");
    }
    void TearDown() override {
        // The scene goes before the base tears down, since it refers to the context.
        scene.reset();
        cWidgetScriptTest::TearDown();
    }
    void frame() {
        // A fixed step of a sixtieth of a second keeps frames independent of the clock. The ASSERT
        // below leaves only this helper when it fails, not the calling test.
        application->get_elapsed() = 1.0f / 60;
        hobbin->update();
        ASSERT_TRUE(scene->update());
    }

    std::unique_ptr<cRunningScene> scene;
    bool draw_2d = true;
};

TEST_F(ScriptedScene, AnUpdateAssignedInOnOpenRunsFromTheNextFrame) {
    // on_update is assigned from inside on_open, so it does not exist until on_open has run.
    // Assigning hooks runs none of them.
    EXPECT_EQ(run("scene.on_open = Function() { trail.add(\"open\");"
                  " this.on_update = Function() { trail.add(\"update\"); return true; }; };"
                  " scene.on_2d = Function() { trail.add(\"2d\"); }; return 0;"),
              "Integer 0");
    ASSERT_TRUE(scene->on_open_function());
    scene->on_open();
    EXPECT_EQ(scene->ran, (std::vector<std::string>{"on_open"}));
    EXPECT_EQ(run("return trail;"), run("return Array { \"open\" };"));
    frame();
    // The update comes before the drawing within one frame. on_3d was reached as well but has no
    // function, so it leaves nothing in trail.
    EXPECT_EQ(run("return trail;"), run("return Array { \"open\", \"update\", \"2d\" };"));
    // An unassigned hook is run as an empty handle; a false condition skips its hook.
    draw_2d = false;
    scene->ran.clear();
    frame();
    EXPECT_EQ(scene->ran, (std::vector<std::string>{"on_update", "on_3d"}));
}

TEST_F(ScriptedScene, LightsAreTheScenesOwnList) {
    // The handle is taken while the list is empty and kept through the test, so the later checks
    // also show that the list is changed in place and not replaced.
    const cSceneBase::tLights lights = scene->get_lights();
    EXPECT_TRUE(lights->empty());
    EXPECT_EQ(run("mutable Light l; scene.add_light(l); mutable Light copy = scene.add_light(l); return 0;"), "Integer 0");
    EXPECT_EQ(lights->size(), 2u);
    // Adding one script light twice makes two separate entries.
    EXPECT_NE((*lights)[0], (*lights)[1]);
    EXPECT_EQ(scene->get_lights(), lights);
    EXPECT_EQ(run("scene.clear_lights(); return 0;"), "Integer 0");
    EXPECT_TRUE(lights->empty());
}

TEST_F(ScriptedScene, CamerasAreTheScenesOwnAndBadLookUpsAreRefused) {
    // The zoom is set without an index and read with index 0, so a missing index means the first
    // camera. Reading 3 back also shows that the script changes the scene's camera and not a copy.
    EXPECT_EQ(run("scene.get_2d_camera(\"main2d\").set_zoom(3.0); return scene.get_2d_camera(\"main2d\", 0).zoom();"),
              "Real 3");
    EXPECT_EQ(static_cast<cCamera2D&>(*scene->get_cameras().at("main2d")[0]).zoom(), 3);
    EXPECT_EQ(run("return scene.get_2d_camera().zoom();"), "Real 3");
    // The four cases are an unknown name, an index past the single camera, and a camera of the
    // wrong dimension each way.
    for (const char* bad : {"scene.get_2d_camera(\"nope\");", "scene.get_2d_camera(\"main2d\", 1);",
                            "scene.get_2d_camera(\"main3d\");", "scene.get_3d_camera(\"main2d\", 0);"}) {
        SCOPED_TRACE(bad);
        // rfind with position 0 tests for a prefix, so the rest of the message is left open.
        EXPECT_EQ(run(bad).rfind("ERROR ExceptionInvalidType", 0), 0u) << run(bad);
    }
    // A failed lookup by name must not insert an entry.
    EXPECT_EQ(scene->get_cameras().size(), 2u);
    auto flat = std::make_unique<cSceneScripted>(*application, "flat", cSceneBase::config_interface_only(*application),
                                                 cSceneScripted::ScriptRenderHooks(), cSceneBase::default_portal_layout());
    try {
        flat->get_first_2d_camera();
        ADD_FAILURE() << "a 2d camera in a scene without cameras";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No 2d cameras found in scene");
    }
    try {
        // The plain class cannot run script functions, which is why cRunningScene overrides
        // run_script_function.
        flat->on_open();
        ADD_FAILURE() << "a raw scripted scene ran a function";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot run functions on a raw scripted scene, because there is no context");
    }
}

TEST_F(ScriptedScene, InterfaceFramesFromDataAssets) {
    auto panel = project->add_file(hobbin, folder.write("panel.dov", "Name panel\nZone < 0 0 100 100 >\n"));
    add("panel_data", panel->create_script_variable());
    EXPECT_EQ(run("return scene.add_ui(panel_data);"), "String panel");
    const auto frame = scene->get_interface().get_frame("panel");
    ASSERT_TRUE(frame);
    EXPECT_EQ(run("scene.hide_ui(\"panel\"); return scene.show_ui(\"nope\");"), "Nil Nil");
    EXPECT_FALSE(frame->is_visible());
    EXPECT_EQ(run("scene.show_ui(\"panel\"); return 0;"), "Integer 0");
    EXPECT_TRUE(frame->is_visible());
    // The value itself is needed here, to compare its pointer with the frame, so run(), which
    // gives only text, will not do.
    const auto found = context->execute_string("return scene.get_ui(\"panel\");", nullptr, quen_type_wildcard);
    EXPECT_EQ(found->get_type_name(), "UIFrame");
    EXPECT_EQ(found->get_pvalue(), frame.get());
    EXPECT_TRUE(context->execute_string("return scene.get_ui(\"nope\");", nullptr, quen_type_wildcard)->is_null());
}

TEST_F(ScriptedScene, TheValuePrintsItselfAndIsNotPersisted) {
    EXPECT_EQ(run("return scene;"), "Scene [Scene]");
    const auto value = make_scene_variable(*context, *scene);
    // Two values made separately for one scene compare equal.
    EXPECT_TRUE(value->equals(context->find_variable("scene")));
    EXPECT_EQ(run("mutable Scene copy = Scene(scene); return copy;"), "Scene [Scene]");
    std::ostringstream out;
    try {
        value->serialize(*context, out);
        ADD_FAILURE() << "serialised a scene";
    } catch (const exQuenInvalidType& error) {
        EXPECT_STREQ(error.what(), "Attempt to call serialize targeting an scene type variable");
    }
    try {
        value->set_from_variable(*context, cQuenVarInteger::init_from_value(*context, 1));
        ADD_FAILURE() << "a Scene took an Integer";
    } catch (const exQuenInvalidType& error) {
        EXPECT_STREQ(error.what(), "Attempt to call set_from_variable for lValue type Scene and rValue type Integer");
    }
    // The refused assignment must leave the value pointing at its scene.
    EXPECT_EQ(value->get_scene(), scene.get());
}

TEST_F(ScriptedScene, AValueKeptAfterItsSceneIsErasedIsANullReference) {
    cModuleSceneManager manager(*application);
    manager.init();
    manager.add_scene([this](cApplication& app) {
        return new cRunningScene(app, *context, cSceneScripted::ScriptRenderHooks());
    }, false);
    // This scene belongs to the local manager and is separate from the fixture's scene, though
    // both are built with the same name. Only the manager's one is erased below, while the script
    // variable stays.
    add("kept", make_scene_variable(*context, static_cast<cSceneScripted&>(*manager.get_scene("scripted"))));
    manager.erase_scene("scripted");
    EXPECT_EQ(run("mutable Light l; kept.add_light(l);"),
              "ERROR ExceptionNullReference: Null Reference in this variable of type Scene");
}

}  // namespace
}  // namespace Ivra::test
