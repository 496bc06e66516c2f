// cSceneBase: construction of the pipeline, the frame step and the controllers and views.
#include "scene/scene_base.h"

#include <set>
#include <stdexcept>

#include "api/api_shader_generator.h"
#include "app/application.h"
#include "classes/camera.h"
#include "classes/light.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "services/api_input.h"
#include "ui/module/module_ui.h"

namespace Ivra {

// Builds a scene's fixed render pipeline from its configuration and steps it once per frame. The
// constructor makes portals first, since their number decides how many buffers and cameras a
// per-portal pass gets, then gives each pass group one root view. Views join these roots, while
// controllers are kept in a list of their own. update() runs the controllers, then the interface,
// then draws. Contradictory configurations are refused with an exception during construction, so
// later code can rely on one root per group and one kind of camera per key.
const cSceneBase::PortalLayout& cSceneBase::default_portal_layout() {
    static const PortalLayout layout{1, 1};
    return layout;
}

cSceneBase::cSceneBase(std::string name, const RenderConfig& config, const PortalLayout& layout,
                       std::vector<iSceneControllerBase*> controllers)
    : _name(std::move(name)),
      _interface(&config.application->get_module<cModuleUI>()),
      _config(config),
      _layout(layout) {
    // Owned from here on, also when a later step throws.
    for (iSceneControllerBase* controller : controllers) add_controller(std::unique_ptr<iSceneControllerBase>(controller));
    _platform = &config.application->get_module<cModuleHobbin>();
    _shader_generator = &_platform->get_api<cApiShaderGenerator>();
    _input = &_platform->get_api<cApiInput>();
    _graphics = &_platform->get_api<cApiGraphics>();
    build_portals(layout);
    build_render_buffers();
    build_cameras();
    if (_config.passes.empty()) throw std::runtime_error("A scene was created without any render passes");
    for (const cRenderPass& pass : _config.passes) {
        // Views are added by group ID, so two passes with one ID would leave no way to tell which
        // root is meant.
        if (_group_roots.count(pass.group))
            throw std::runtime_error("Multiple renderpasses have registered for the same group ID");
        if (pass.group == RPG_INTERFACE) {
            // The interface is drawn as a view like any other, through a callable that holds this
            // scene's address; the scene can't be copied, so that address stays right.
            _group_roots[pass.group] = std::make_unique<cViewFreestandingFunctor>(
                [this](const void*, const cViewBase::RenderParams&) { _interface.draw(_input->cursor()); },
                [](const void*, const cViewBase::RenderParams&) { return 0.0; });
        } else {
            _group_roots[pass.group] = std::make_unique<cViewFreestandingEmpty>();
        }
    }
    if (!_group_roots.count(RPG_INTERFACE)) throw std::runtime_error("A scene was created without a ui layer");
}

// Defined here, where cCamera is complete: the header only declares it, and destroying the
// unique_ptrs to cameras needs the full type.
cSceneBase::~cSceneBase() = default;

cSceneBase::tLights cSceneBase::get_lights() {
    auto lights = std::make_shared<std::vector<std::shared_ptr<cLight>>>();
    lights->push_back(std::make_shared<cLight>());
    return lights;
}

iSceneControllerBase* cSceneBase::add_controller(std::unique_ptr<iSceneControllerBase> controller) {
    _controllers.push_back(std::move(controller));
    // The object is held by pointer, so the returned address survives growth of the list.
    return _controllers.back().get();
}

iSceneControllerBase* cSceneBase::add_controller(
    std::function<bool(const iSceneControllerBase::ControllerParams&)> update) {
    return add_controller(std::make_unique<cSceneControllerBaseFreestandingFunctor>(std::move(update)));
}

cViewBase* cSceneBase::add_view(std::unique_ptr<cViewBase> view, RENDER_PASS_GROUP group) {
    const auto root = _group_roots.find(group);
    if (root == _group_roots.end())
        throw std::runtime_error("Attempt to add a view to the nonexistent RenderPassGroup: " + std::to_string(group));
    // The root takes ownership; the returned pointer is for access only.
    return root->second->add_child(std::move(view));
}

cViewBase* cSceneBase::get_group_root(RENDER_PASS_GROUP group) const {
    const auto root = _group_roots.find(group);
    return root == _group_roots.end() ? nullptr : root->second.get();
}

void cSceneBase::build_portals(const PortalLayout& layout) {
    _portals.clear();
    const cVector2D<long long> screen = _graphics->get_resolution();
    // Remembers the size these zones were computed from.
    _built_for = screen;
    const long long count = layout.count, columns = layout.columns > 0 ? layout.columns : 1;
    // Rounds up: 3 portals in 2 columns give (3 - 1) / 2 + 1 = 2 rows. A column count of zero or
    // less was raised to 1 above, so the division holds.
    const long long rows = count > 0 ? (count - 1) / columns + 1 : 1;
    for (long long i = 0; i < count; ++i) {
        const long long col = i % columns, row = i / columns;
        // Multiplying before dividing makes one portal's right edge the next one's left edge,
        // without gaps. A width of 1000 in 3 columns is cut at 0, 333, 666 and 1000.
        const cVector2D<long long> from(screen.x * col / columns, screen.y * row / rows);
        const cVector2D<long long> to(col + 1 == columns ? screen.x : screen.x * (col + 1) / columns,
                                      row + 1 == rows ? screen.y : screen.y * (row + 1) / rows);
        _portals.push_back(std::make_unique<cRenderPortal>(cRenderPortal{static_cast<std::int32_t>(i), {from, to}}));
    }
}

void cSceneBase::build_render_buffers() {
    _render_buffers.clear();
    // A buffer is made only if some pass writes to it. The first writer sets the count, one per
    // portal or a single one, and later writers must agree with it.
    for (const auto& [id, param] : _config.buffer_params) {
        const cRenderPass* first = nullptr;
        for (const cRenderPass& pass : _config.passes) {
            if (pass.target != id) continue;
            if (!first) {
                first = &pass;
                auto& buffers = _render_buffers[id];
                const std::size_t count = pass.per_portal ? _portals.size() : 1;
                for (std::size_t i = 0; i < count; ++i)
                    buffers.push_back(std::make_unique<cRenderBuffer>(_graphics, *param));
            } else if (pass.per_portal != first->per_portal) {
                throw std::runtime_error(
                    "A renderbuffer is being written to by renderpasses using portals and renderpasses that arent - "
                    "buffer dimensions undefined.");
            }
        }
    }
}

void cSceneBase::build_cameras() {
    _cameras.clear();
    std::set<std::string> perspective, orthographic;
    std::map<std::string, bool> per_portal;
    for (const cRenderPass& pass : _config.passes) {
        if (pass.camera.empty()) continue;
        const bool is_3d = pass.settings.perspective;
        // Checked before the key is recorded. begin() casts a perspective pass's camera straight
        // to cCamera3D, so one key must never stand for both kinds.
        if ((is_3d ? orthographic : perspective).count(pass.camera))
            throw std::runtime_error("A Camera key is being shared between ortho and perspective renderpasses");
        (is_3d ? perspective : orthographic).insert(pass.camera);
        const auto known = per_portal.find(pass.camera);
        if (known != per_portal.end()) {
            // A per-portal pass wants one camera per portal, a pass drawn once one camera.
            if (known->second != pass.per_portal)
                throw std::runtime_error(
                    "A Camera key is being shared between renderpasses using portals and renderpasses that arent - "
                    "camera count undefined.");
            // Passes with the same key share the cameras made for the first one: the three 3D
            // passes of config_3d all look through one "main3d" list.
            continue;
        }
        per_portal[pass.camera] = pass.per_portal;
        auto& cameras = _cameras[pass.camera];
        const std::size_t count = pass.per_portal ? _portals.size() : 1;
        for (std::size_t i = 0; i < count; ++i) {
            if (is_3d)
                cameras.push_back(std::make_unique<cCamera3D>());
            else
                cameras.push_back(std::make_unique<cCamera2D>());
        }
    }
}

iSceneControllerBase::ControllerParams cSceneBase::controller_params() {
    return {_config.application, _platform, _input, this};
}

bool cSceneBase::run_controllers() {
    const iSceneControllerBase::ControllerParams params = controller_params();
    for (const auto& controller : _controllers)
        if (!controller->update(params)) return false;
    return true;
}

void cSceneBase::update_interface() {
    _interface.update(_config.application->get_elapsed(), _input->cursor(), ui_pointer_inputs);
}

bool cSceneBase::update() {
    // When a controller ends the scene, this frame neither updates the interface nor draws.
    if (!run_controllers()) return false;
    // Comes after the controllers, so what a click sets off here is seen by them in the next
    // frame.
    update_interface();
    render();
    return true;
}

}  // namespace Ivra
