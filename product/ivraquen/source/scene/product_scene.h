// cScene: the product's scene. A scripted scene whose script functions run through the
// harness's guard and only while no error shows, whose overlay pass draws the error overlay,
// and whose controller turns F1, F11, F12 and Escape into the harness's intents.
#pragma once

#include <string>

#include "scene/scene_scripted.h"

namespace Ivra {

// The render-pass groups of a scripted scene and the script function each draws.
inline const cSceneScripted::ScriptRenderHooks SCENE_RENDER_PASS_GROUPS = {
    {1000, {"on_3d_skybox", {}}}, {2000, {"on_3d", {}}}, {3000, {"on_3d_transluscent", {}}},
    {4000, {"on_2d", {}}},        {5000, {"on_2d_overlay", {}}},
};

class cScene : public cSceneScripted {
public:
    cScene(cApplication& application, const std::string& name);

    void volatile_update(const std::function<void()>& step) override;
    bool run_script_function(tScriptFunction& function, const std::string& name) override;

    // The controller: the keys, then on_update while no error shows.
    bool handle_keys(const iSceneControllerBase::ControllerParams& params);
    // The overlay pass's check: draws the overlay and answers false while an error shows.
    bool draw_error_overlay(const cViewBase::RenderParams& params);

    // The overlay's text below "ERROR!" for a message.
    static std::string overlay_text(const std::string& message);
};

}  // namespace Ivra
