// cSceneBase: the base of every scene: a fixed list of render passes with their group roots,
// cameras, render buffers and portals, the scene controllers, and the scene's interface manager.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classes/ray.h"
#include "render/render_buffer.h"
#include "scene/render_pass.h"
#include "scene/scene_controller.h"
#include "scene/view.h"
#include "ui/module/interface_manager.h"

namespace Ivra {

class cApiGraphics;
class cApiInput;
class cApiShaderGenerator;
class cApplication;
class cCamera;
class cLight;
class cModuleHobbin;
class cShaderScreen;

class cSceneBase {
public:
    using tLights = std::shared_ptr<std::vector<std::shared_ptr<cLight>>>;

    struct RenderConfig {
        std::vector<cRenderPass> passes;
        std::map<std::string, std::shared_ptr<cRenderBuffer::Param>> buffer_params;
        cApplication* application = nullptr;
    };
    struct PortalLayout {
        std::int32_t count = 1;
        std::int32_t columns = 1;
    };
    static const PortalLayout& default_portal_layout();

    // One pass, 5999, over the screen; a new configuration each call, for this application.
    static RenderConfig config_interface_only(cApplication& application);
    // An empty shader: that buffer does not exist and its writers draw to the next target.
    static RenderConfig config_2d(cApplication& application, std::shared_ptr<cShaderScreen> shader_2d,
                                  std::shared_ptr<cShaderScreen> shader_final);
    static RenderConfig config_3d(cApplication& application, const cRenderPass::Settings& settings,
                                  std::shared_ptr<cShaderScreen> shader_3d, std::shared_ptr<cShaderScreen> shader_2d,
                                  std::shared_ptr<cShaderScreen> shader_final);

    // The services must be active (the scene manager's pre_init asks for them). Takes the
    // controllers.
    cSceneBase(std::string name, const RenderConfig& config, const PortalLayout& layout,
               std::vector<iSceneControllerBase*> controllers = {});
    virtual ~cSceneBase();
    cSceneBase(const cSceneBase&) = delete;
    cSceneBase& operator=(const cSceneBase&) = delete;

    // The base answers a new list with one default light on every call.
    virtual tLights get_lights();
    // One frame; false asks the scene manager to pop the scene.
    virtual bool update();
    virtual void on_open() {}
    virtual void on_close() {}

    const std::string& get_name() const { return _name; }
    cInterfaceManager& get_interface() { return _interface; }
    const RenderConfig& get_config() const { return _config; }
    cApplication& get_application() const { return *_config.application; }

    iSceneControllerBase* add_controller(std::unique_ptr<iSceneControllerBase> controller);
    iSceneControllerBase* add_controller(std::function<bool(const iSceneControllerBase::ControllerParams&)> update);
    // The view joins the group's root; a group without a root throws and the view is dropped.
    cViewBase* add_view(std::unique_ptr<cViewBase> view, RENDER_PASS_GROUP group);

    // Draws every pass in configuration order.
    void render();
    cRay get_pick_ray(const cVector2D<long long>& screen, std::size_t pass, std::size_t portal);
    cRay make_pick_ray(const cVector2D<long long>& screen, const std::string& camera, double fov, std::size_t portal);

    const std::vector<std::unique_ptr<cRenderPortal>>& get_portals() const { return _portals; }
    const std::map<std::string, std::vector<std::unique_ptr<cCamera>>>& get_cameras() const { return _cameras; }
    const std::map<std::string, std::vector<std::unique_ptr<cRenderBuffer>>>& get_render_buffers() const {
        return _render_buffers;
    }
    cViewBase* get_group_root(RENDER_PASS_GROUP group) const;

protected:
    iSceneControllerBase::ControllerParams controller_params();
    // Runs the controllers in order; false as soon as one answers false.
    bool run_controllers();
    // The interface manager's frame step with the cursor and the pointer inputs.
    void update_interface();
    cModuleHobbin* platform() const { return _platform; }
    cApiInput* input() const { return _input; }
    cApiGraphics* graphics() const { return _graphics; }

private:
    void build_portals(const PortalLayout& layout);
    void build_render_buffers();
    void build_cameras();
    // After a change of the screen size the portals and buffers follow it.
    void follow_screen_size();
    void render_group(const cViewBase::RenderParams& params, const cRenderPass& pass);
    void draw_sources(const cViewBase::RenderParams& params, const cRenderPass& pass, cRenderBuffer* target);
    cCamera* camera_for(const cRenderPass& pass, std::size_t index) const;

    std::string _name;
    cInterfaceManager _interface;
    RenderConfig _config;
    PortalLayout _layout;
    cModuleHobbin* _platform = nullptr;
    cApiShaderGenerator* _shader_generator = nullptr;
    cApiInput* _input = nullptr;
    cApiGraphics* _graphics = nullptr;
    std::vector<std::unique_ptr<iSceneControllerBase>> _controllers;
    std::map<RENDER_PASS_GROUP, std::unique_ptr<cViewBase>> _group_roots;
    std::map<std::string, std::vector<std::unique_ptr<cCamera>>> _cameras;
    std::map<std::string, std::vector<std::unique_ptr<cRenderBuffer>>> _render_buffers;
    std::vector<std::unique_ptr<cRenderPortal>> _portals;
    cVector2D<long long> _built_for{0, 0};
    // The sorted groups' view lists, kept so that a warm frame allocates nothing.
    std::vector<const cViewBase*> _collected;
    std::vector<std::pair<double, const cViewBase*>> _sorted;
};

}  // namespace Ivra
