// cSceneScripted: hooks, render-hook views, the light list and the camera look-ups.
#include "scene/scene_scripted.h"

#include <stdexcept>

#include "classes/camera.h"
#include "classes/light.h"

namespace Ivra {

// The handle shares the control block of _lifetime but points at the scene, so it expires when
// _lifetime is destroyed although nothing owns the scene through it. _lifetime must stay declared
// before _handle, because members are initialised in declaration order.
cSceneScripted::cSceneScripted(cApplication&, std::string name, const RenderConfig& config,
                               const ScriptRenderHooks& hooks, const PortalLayout& layout)
    : cSceneBase(std::move(name), config, layout, {}),
      _lights(std::make_shared<std::vector<std::shared_ptr<cLight>>>()),
      _lifetime(std::make_shared<char>(0)),
      _handle(std::shared_ptr<cSceneScripted>(_lifetime, this)) {
    for (const auto& [group, hook] : hooks) {
        // Creates an empty slot for scripts to fill; groups that name the same function share one
        // slot.
        _render_hook_functions.try_emplace(hook.first);
        // Name and condition are copied into the lambda, so the hooks argument may go away after
        // construction; the scene is captured as a plain pointer, so the view must not outlive it.
        auto draw = [this, name = hook.first, condition = hook.second](const void*,
                                                                        const cViewBase::RenderParams& params) {
            // An empty condition means the hook runs at every draw.
            if (condition && !condition(params)) return;
            // The slot is looked up at draw time, so a function assigned after construction is
            // picked up; the result is ignored.
            run_script_function(_render_hook_functions[name], name);
        };
        add_view(std::make_unique<cViewFreestandingFunctor>(
                     std::move(draw), [](const void*, const cViewBase::RenderParams&) { return 0.0; }),
                 group);
    }
}

cSceneScripted::~cSceneScripted() = default;

cSceneBase::tLights cSceneScripted::get_lights() { return _lights; }

// Controllers run first, then the interface step, then drawing. When the controllers return false,
// the other two are skipped and false goes to the caller.
bool cSceneScripted::update() {
    if (!run_controllers()) return false;
    volatile_update([this] { update_interface(); });
    render();
    return true;
}

void cSceneScripted::on_open() { run_script_function(_on_open_function, "on_open"); }
void cSceneScripted::on_close() { run_script_function(_on_close_function, "on_close"); }
bool cSceneScripted::on_update() { return run_script_function(_on_update_function, "on_update"); }

void cSceneScripted::volatile_update(const std::function<void()>& step) { step(); }

bool cSceneScripted::run_script_function(tScriptFunction&, const std::string&) {
    throw std::runtime_error("Cannot run functions on a raw scripted scene, because there is no context");
}

cCamera* cSceneScripted::first_camera_of_kind(int dimensions, const char* message) const {
    for (const auto& [id, cameras] : get_cameras())
        for (const auto& camera : cameras)
            if (camera->get_dimension_count() == dimensions) return camera.get();
    throw std::runtime_error(message);
}

cCamera* cSceneScripted::get_first_2d_camera() const { return first_camera_of_kind(2, "No 2d cameras found in scene"); }
cCamera* cSceneScripted::get_first_3d_camera() const { return first_camera_of_kind(3, "No 3d cameras found in scene"); }

cCamera* cSceneScripted::get_camera_at(const std::string& camera, int index) const {
    const auto& cameras = get_cameras();
    const auto found = cameras.find(camera);
    if (found == cameras.end()) throw std::out_of_range("No camera with the id " + camera + " in scene");
    // The sign is tested before the cast, since -1 would become a huge unsigned number.
    if (index < 0 || static_cast<std::size_t>(index) >= found->second.size())
        throw std::out_of_range("Camera id " + camera + " has no camera at index " + std::to_string(index));
    return found->second[static_cast<std::size_t>(index)].get();
}

}  // namespace Ivra
