// A scene whose widgets hold script callbacks: once closed and dropped, every widget is freed
// (the sanitizer sees any left) and their death callbacks run.
#include <gtest/gtest.h>

#include "api/ui_members_fixture.h"
#include "dov_reader.h"
#include "scene/module_scene_manager.h"
#include "scene/scene_fixture.h"

namespace Ivra::test {
namespace {

class UICallbacksInAScene : public cSceneTest {
protected:
    void TearDown() override {
        scenes.reset();
        context.reset();
        cSceneTest::TearDown();
    }
    std::unique_ptr<cQuenContextStated> context;
    std::unique_ptr<cModuleSceneManager> scenes;
};

TEST_F(UICallbacksInAScene, ClosingAndDroppingTheSceneFreesItsWidgetsAndRunsTheirDeathCallbacks) {
    start();
    context = make_widget_context(*application, assets(), *ui);

    std::vector<std::string> log;
    scenes = std::make_unique<cModuleSceneManager>(*application);
    scenes->add_scene([&](cApplication& app) { return new cLogScene(app, "menu", log); }, true);
    scenes->init();
    auto& interface = scenes->get_scene("menu")->get_interface();
    auto top = interface.create_frame(dov_parse_string(
        "Name top Children { Frame { Name inner Children { Button { Name ok Text go } Label { Name l } } } }"));
    std::vector<std::weak_ptr<iUI>> widgets{top, top->get_child("inner"), top->get_child("inner")->get_child("ok"),
                                            top->get_child("inner")->get_child("l")};
    context->add_variable("ok", widgets[2].lock()->make_script_value(*context));
    context->add_variable("top", top->make_script_value(*context));
    top.reset();
    // Callbacks that name their own widgets, as scripts do; then the script lets go.
    context->execute_string(
        "ok.add_death_callback(Function() { trail.add(\"button gone\"); });"
        "ok.add_trigger_callback(Function() { this.set_text(\"x\"); });"
        "ok.get_parent().add_death_callback(Function() { trail.add(\"inner gone\"); });"
        "top.add_death_callback(Function() { trail.add(\"top gone\"); });"
        "UIButton no_button; ok = no_button; UIFrame no_frame; top = no_frame;",
        nullptr, quen_type_wildcard);
    ASSERT_TRUE(scenes->pop_scene());
    scenes->erase_scene("menu");
    for (const auto& widget : widgets) EXPECT_TRUE(widget.expired());
    // Children go before their parent's own death callbacks.
    EXPECT_EQ(context->evaluate_string("trail", nullptr, quen_type_wildcard)->to_string(),
              "(button gone, inner gone, top gone)");
    EXPECT_EQ(log, (std::vector<std::string>{"open menu", "close menu", "destroy menu"}));
}

}  // namespace
}  // namespace Ivra::test
