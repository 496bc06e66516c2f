// The product scene: its configuration, guarded script functions, keys and error overlay.
#include "scene/product_scene.h"

#include "app/application.h"
#include "context/quen_context_guards.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "graphics/graphics_records.h"
#include "harness/exception_guard.h"
#include "harness/module_quen_harness.h"
#include "input/input_names.h"
#include "module/module_hobbin.h"
#include "scene/quen_var_scene.h"
#include "services/api_input.h"

namespace Ivra {

namespace {

// Ties a scripted scene to the harness, whose message and pending reload are the state that the
// methods here consult. The constructor installs a check for each render group and a controller
// that runs handle_keys. While a message is set, script functions are skipped, on_update is not
// called and the overlay pass draws the error text instead of the script's overlay. Exceptions
// from an update step become a harness report, and script functions run through the harness's
// guarded call.
constexpr int key_escape = INPUT_KEY_ESCAPE;
constexpr int key_f1 = input_function_key(1);
constexpr int key_f11 = input_function_key(11);
constexpr int key_f12 = input_function_key(12);

cModuleQuenHarness& harness_of(cApplication& application) { return application.get_module<cModuleQuenHarness>(); }

// The groups' hooks with the product's checks: no script draws while a reload is pending,
// and the overlay pass draws the error overlay instead of on_2d_overlay while an error shows.
cSceneScripted::ScriptRenderHooks product_hooks(cScene& scene, cApplication& application) {
    // A copy of the shared table: the function names stay as they are and just the check, the
    // second half of each pair, is filled in.
    cSceneScripted::ScriptRenderHooks hooks = SCENE_RENDER_PASS_GROUPS;
    for (auto& [group, hook] : hooks) {
        if (group == RPG_2D_OVERLAY)
            hook.second = [&scene](const cViewBase::RenderParams& params) { return scene.draw_error_overlay(params); };
        else
            hook.second = [&application](const cViewBase::RenderParams&) {
                // Answering false makes the group skip its script function for this pass.
                return !harness_of(application).is_reload_requested();
            };
    }
    return hooks;
}

}  // namespace

// product_hooks receives *this before the base class is constructed. That works because the hook
// merely stores the reference and first uses it when the overlay pass asks its check.
cScene::cScene(cApplication& application, const std::string& name)
    : cSceneScripted(application, name,
                     config_3d(application, cRenderPass::default_perspective(), nullptr, nullptr, nullptr),
                     product_hooks(*this, application), PortalLayout{1, 1}) {
    add_controller([this](const iSceneControllerBase::ControllerParams& params) { return handle_keys(params); });
}

void cScene::volatile_update(const std::function<void()>& step) {
    // An empty report means that the step ended without an exception, so there is nothing to
    // record.
    const std::string report = format_engine_exception(step, "Exception caught in volatile update loop");
    if (!report.empty()) harness_of(get_application()).format_exception_report(report);
}

bool cScene::run_script_function(tScriptFunction& function, const std::string& name) {
    cModuleQuenHarness& harness = harness_of(get_application());
    // A call skipped because of a showing error or an empty function answers true, so the skip
    // does not look like a script function that answered false.
    if (!harness.get_message().empty() || !function) return true;
    cQuenContextStated& context = harness.get_context();
    const std::shared_ptr<cQuenVarScene> self = make_scene_variable(context, *this);
    // The scope and the call state are locals so that both last through the guarded call; they are
    // destroyed in reverse order, the call state first.
    const cQuenContextScopePush scope(context);
    const cQuenContextCallStatePushHost state(context, self);
    // Named after the call state is pushed, the scene first and then the function, so the outer
    // name comes before the inner one.
    context.add_call_stack_name(get_name());
    context.add_call_stack_name(name);
    return harness.call_guarded(function);
}

bool cScene::handle_keys(const iSceneControllerBase::ControllerParams& params) {
    cModuleQuenHarness& harness = harness_of(*params.application);
    cApiInput& input = *params.input;
    // The function keys are handled before the checks below, so they keep working while an error
    // shows or a reload is pending. Holding Ctrl with F1 turns the last argument to false.
    if (input.is_pressed(key_f1))
        harness.send_intent(cModuleQuenHarness::intent_state_page, true, !input.is_ctrl_down());
    if (input.is_pressed(key_f11)) harness.send_intent(cModuleQuenHarness::intent_open_project, true, false);
    if (input.is_pressed(key_f12)) harness.send_intent(cModuleQuenHarness::intent_reload, false, false);
    if (harness.is_reload_requested()) return true;
    if (!harness.get_message().empty()) {
        // No project interface stays on screen under the overlay.
        get_interface().clear();
        // Escape quits just here, while an error shows; otherwise the key is left to the project.
        if (input.is_pressed(key_escape)) harness.send_intent(cModuleQuenHarness::intent_quit, false, false);
        return true;
    }
    // A false from on_update becomes a quit intent; the controller itself still answers true.
    if (!on_update()) harness.send_intent(cModuleQuenHarness::intent_quit, false, false);
    return true;
}

std::string cScene::overlay_text(const std::string& message) {
    // Both are colour markers placed inside the text: each hint switches to the key colour for the
    // key's name and back to the body colour after it.
    const std::string& key = report_colors::key();
    const std::string& grey = report_colors::body();
    // Cut to fit above the key hints at 84 characters a row; the log keeps the whole report.
    return overlay_excerpt("   " + message, 84, 4, 24) + "\n\n\n\n" +     //
           "(" + key + "F1" + grey + " to open state webpage)\n" +      //
           "(" + key + "F11" + grey + " to open project)\n" +           //
           "(" + key + "F12" + grey + " to reload)";
}

bool cScene::draw_error_overlay(const cViewBase::RenderParams& params) {
    cModuleQuenHarness& harness = harness_of(get_application());
    // With no error to draw, this gives the same answer as the other groups' check, so
    // on_2d_overlay also stays off while a reload is pending.
    if (harness.get_message().empty()) return !harness.is_reload_requested();
    // The pass may come without a graphics service, in which case the application's own is used.
    cApiGraphics& graphics =
        params.graphics ? *params.graphics : get_application().get_module<cModuleHobbin>().get_api<cApiGraphics>();
    // The 84 here matches the row width that overlay_text cuts the message to; change the two
    // together.
    const cTextStyle style(0, 0, 0, 1, 84, 0);
    graphics.draw2d->draw_text_ex(cVector2D<long long>(0, 0), 16, 12, "ERROR!", cColor(1, 0, 0, 1), style, -1);
    graphics.draw2d->draw_text_ex(cVector2D<long long>(0, 24), 16, 12, overlay_text(harness.get_message()),
                                  cColor(1, 1, 1, 1), style, -1);
    // False keeps the script's on_2d_overlay from drawing over the error text.
    return false;
}

}  // namespace Ivra
