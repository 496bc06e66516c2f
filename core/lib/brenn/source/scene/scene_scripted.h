// cSceneScripted: a scene whose behaviour is script functions: open, close and update hooks,
// render hooks drawn as views of their groups, a light list and the camera look-ups of the
// Scene script value. It holds no script context: a subclass runs the functions.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scene/scene_base.h"

namespace Ivra {

class cQuenFunction;

class cSceneScripted : public cSceneBase {
public:
    // The script function a hook runs; empty until a script assigns it.
    using tScriptFunction = std::shared_ptr<cQuenFunction>;
    using tDrawCondition = std::function<bool(const cViewBase::RenderParams&)>;
    // Group -> (function name, condition checked at every draw of the group).
    using ScriptRenderHooks = std::map<RENDER_PASS_GROUP, std::pair<std::string, tDrawCondition>>;

    // The application argument is not read: the configuration carries it.
    cSceneScripted(cApplication& application, std::string name, const RenderConfig& config,
                   const ScriptRenderHooks& hooks, const PortalLayout& layout);
    ~cSceneScripted() override;

    // The scene's own list, the same every call.
    tLights get_lights() override;
    bool update() override;
    void on_open() override;
    void on_close() override;
    // Runs on_update; the subclass's controller calls it once per frame.
    bool on_update();

    // The interface step; a subclass wraps it (an exception guard).
    virtual void volatile_update(const std::function<void()>& step);
    // Throws here: a raw scripted scene has no context.
    virtual bool run_script_function(tScriptFunction& function, const std::string& name);
    virtual bool is_scripted() const { return true; }

    // First in ascending id order, then list order; throws "No 2d cameras found in scene".
    cCamera* get_first_2d_camera() const;
    cCamera* get_first_3d_camera() const;
    // Checked: an unknown id or an index past the end throws std::out_of_range, and nothing is inserted.
    cCamera* get_camera_at(const std::string& camera, int index) const;

    tScriptFunction& on_open_function() { return _on_open_function; }
    tScriptFunction& on_close_function() { return _on_close_function; }
    tScriptFunction& on_update_function() { return _on_update_function; }
    std::map<std::string, tScriptFunction>& render_hook_functions() { return _render_hook_functions; }
    // Expires with the scene: script values hold this, never the scene.
    std::weak_ptr<cSceneScripted> get_handle() const { return _handle; }

private:
    cCamera* first_camera_of_kind(int dimensions, const char* message) const;

    tScriptFunction _on_open_function;
    tScriptFunction _on_close_function;
    tScriptFunction _on_update_function;
    tLights _lights;
    std::map<std::string, tScriptFunction> _render_hook_functions;
    std::shared_ptr<char> _lifetime;
    std::weak_ptr<cSceneScripted> _handle;
};

}  // namespace Ivra
