// cSceneBase: drawing the passes: portals, cameras, target and source buffers, sorted views.
#include <algorithm>
#include <stdexcept>

#include "api/api_shader_generator.h"
#include "app/application.h"
#include "classes/camera.h"
#include "graphics/api_graphics.h"
#include "scene/scene_base.h"

namespace Ivra {

namespace {

// Deactivates the pass's target on every exit, so that an error overlay reaches the screen.
class cTargetScope {
public:
    // The scope keeps a reference to the params, so the caller's params must outlive it; a null
    // target, as in a pass that draws straight to the screen, makes the destructor do nothing.
    cTargetScope(cRenderBuffer* target, const cViewBase::RenderParams& params) : _target(target), _params(params) {}
    ~cTargetScope() {
        if (_target) _target->deactivate(_params);
    }
    cTargetScope(const cTargetScope&) = delete;
    cTargetScope& operator=(const cTargetScope&) = delete;

private:
    cRenderBuffer* _target;
    const cViewBase::RenderParams& _params;
};

}  // namespace

// Camera lists run parallel to the portals: entry i serves portal i, and whole-screen passes ask
// for entry 0. A pass that names no camera gets null, while an unknown id or a list that is too
// short throws. The pointer returned stays owned by the scene.
cCamera* cSceneBase::camera_for(const cRenderPass& pass, std::size_t index) const {
    if (pass.camera.empty()) return nullptr;
    const auto found = _cameras.find(pass.camera);
    if (found == _cameras.end()) throw std::runtime_error("Camera Requested with unrecognized id: " + pass.camera);
    if (index >= found->second.size())
        throw std::out_of_range("Camera " + pass.camera + " has no camera for portal " + std::to_string(index));
    return found->second[index].get();
}

// A change on either axis rebuilds the portals and then the buffers; an unchanged size returns at
// once. It has to run ahead of the pass loop, which holds pointers into the portal list.
void cSceneBase::follow_screen_size() {
    const cVector2D<long long> screen = _graphics->get_resolution();
    if (screen.x == _built_for.x && screen.y == _built_for.y) return;
    build_portals(_layout);
    build_render_buffers();
}

void cSceneBase::render() {
    follow_screen_size();
    // Params store the address of this zone, so it must live until the last pass is drawn.
    const cZone2D<long long> screen(cVector2D<long long>(0, 0), _graphics->get_resolution());
    for (const cRenderPass& pass : _config.passes) {
        cViewBase::RenderParams params{_config.application, _platform, _graphics, pass.group, &screen, nullptr, nullptr};
        if (pass.per_portal) {
            for (std::size_t i = 0; i < _portals.size(); ++i) {
                // One params object serves the whole loop; zone, portal and camera are overwritten
                // together so that they always describe the same portal.
                params.zone = &_portals[i]->zone;
                params.portal = _portals[i].get();
                params.camera = camera_for(pass, i);
                render_group(params, pass);
            }
        } else {
            // Zone stays the full screen and portal stays null here, which later steps read as
            // portal 0.
            params.camera = camera_for(pass, 0);
            render_group(params, pass);
        }
    }
}

// The order matters: the target is activated first, so that sources, begin, the views and end all
// draw into it, and it is deactivated last.
void cSceneBase::render_group(const cViewBase::RenderParams& params, const cRenderPass& pass) {
    const std::size_t portal = params.portal ? static_cast<std::size_t>(params.portal->index) : 0;
    cRenderBuffer* target = nullptr;
    if (!pass.target.empty()) {
        // An unknown target id throws from at(), and the check below covers a group with fewer
        // buffers than portals.
        const auto& buffers = _render_buffers.at(pass.target);
        if (portal >= buffers.size())
            throw std::out_of_range("Render buffer " + pass.target + " has no buffer for portal " +
                                    std::to_string(portal));
        target = buffers[portal].get();
        target->activate(params, pass.clear_target);
    }
    // Built after activate has returned, so an error inside activation causes no deactivate, while
    // one thrown by any later step does.
    const cTargetScope scope(target, params);
    if (!pass.sources.empty()) draw_sources(params, pass, target);
    pass.begin(*_shader_generator, *_graphics, params, target);
    const auto root = _group_roots.find(pass.group);
    if (root == _group_roots.end())
        throw std::runtime_error("Could not find the viewTree root for renderpass group " + std::to_string(pass.group));
    if (pass.sort_views) {
        // The scratch lists are members that are cleared, not recreated, so their capacity carries
        // over between draws.
        _collected.clear();
        root->second->collect(_collected);
        // Each key asked once per draw of the list, then the list ordered by it.
        _sorted.clear();
        for (const cViewBase* view : _collected)
            _sorted.emplace_back(const_cast<cViewBase*>(view)->get_sort_key(params), view);
        // Smallest key first: keys 3, 1, 2 are drawn as 1, 2, 3. Only the keys are compared, so
        // views with equal keys have no guaranteed order among themselves.
        std::sort(_sorted.begin(), _sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // The list already holds every descendant, so recursion is off; with it on, a child would
        // be drawn again for each of its ancestors.
        for (const auto& [key, view] : _sorted) const_cast<cViewBase*>(view)->draw_tree(params, false);
    } else {
        root->second->draw_tree(params, true);
    }
    pass.end(*_shader_generator, *_graphics, params, target);
}

void cSceneBase::draw_sources(const cViewBase::RenderParams& params, const cRenderPass& pass, cRenderBuffer* target) {
    const std::size_t portal = params.portal ? static_cast<std::size_t>(params.portal->index) : 0;
    pass.begin_sources(*_shader_generator, *_graphics, params, target);
    for (const cRenderPass::Source& source : pass.sources) {
        const auto found = _render_buffers.find(source.id);
        if (found == _render_buffers.end() || found->second.empty())
            throw std::runtime_error("Could not find the specified source renderbuffer id in the scene's map");
        const auto& buffers = found->second;
        // The first buffer's size stands for the whole group when choosing how to draw it.
        const cVector2D<long long> size = buffers.front()->get_size();
        const cVector2D<long long> view = params.zone->size();
        // One smaller axis is enough: 960x1080 buffers under a 1920x1080 zone take this branch,
        // since 960 < 1920.
        if (size.x < view.x || size.y < view.y) {
            // Per-portal buffers under a pass over the whole screen: each into its portal.
            for (std::size_t j = 0; j < _portals.size() && j < buffers.size(); ++j) {
                // The copy swaps in portal j's zone and drops the camera; application, platform,
                // graphics and group carry over from the pass.
                const cViewBase::RenderParams each{params.application, params.platform, params.graphics,
                                                   params.group,       &_portals[j]->zone, _portals[j].get(),
                                                   nullptr};
                buffers[j]->draw(each, source.factor, target != nullptr);
            }
        } else if (portal >= buffers.size()) {
            throw std::runtime_error(
                "Source Renderbuffer and target renderpass seem to share a viewport, but the PortalId " +
                std::to_string(portal) + " doesn't exist in the source RB group.");
        } else {
            // Sizes fit, so portal i reads buffer i, and a whole-screen pass reads buffer 0.
            buffers[portal]->draw(params, source.factor, target != nullptr);
        }
    }
}

// The pass argument is an index into the configured passes, not a group id; it supplies the camera
// id and the field of view.
cRay cSceneBase::get_pick_ray(const cVector2D<long long>& screen, std::size_t pass, std::size_t portal) {
    if (pass >= _config.passes.size())
        throw std::out_of_range("Pick ray asked of render pass " + std::to_string(pass) + ", which does not exist");
    const cRenderPass& chosen = _config.passes[pass];
    return make_pick_ray(screen, chosen.camera, chosen.settings.fov, portal);
}

cRay cSceneBase::make_pick_ray(const cVector2D<long long>& screen, const std::string& camera, double fov,
                               std::size_t portal) {
    const auto& cameras = _cameras.at(camera);
    if (portal >= _portals.size() || portal >= cameras.size())
        throw std::out_of_range("Pick ray asked of portal " + std::to_string(portal) + ", which does not exist");
    // The list may hold cameras of either kind, so the cast is checked before position and
    // orientation are used.
    const auto* camera_3d = dynamic_cast<const cCamera3D*>(cameras[portal].get());
    if (!camera_3d) throw std::runtime_error("Pick ray asked of camera " + camera + ", which is not a 3D camera");
    // unproject takes only a screen point and relies on the view set here, so this call must come
    // first. The view is not restored afterwards.
    _graphics->set_view_3d(_portals[portal]->zone, fov, camera_3d->position(), camera_3d->orientation());
    const cVector3D<double> point = _graphics->unproject(screen);
    return cRay(camera_3d->position(), (point - camera_3d->position()).normalized(), 0);
}

}  // namespace Ivra
