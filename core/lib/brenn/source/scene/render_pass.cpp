// cRenderPass: the settings, the viewport into a buffer and the graphics set-up of a pass.
#include "scene/render_pass.h"

#include "api/api_shader_generator.h"
#include "classes/camera.h"
#include "classes/material.h"
#include "classes/transform.h"
#include "graphics/graphics_groups.h"
#include "util/trig_tables.h"

namespace Ivra {

namespace {

// Puts the graphics API into the state one render pass needs and undoes the part that would leak
// into the next. begin() picks the viewport, sets up a 3D view with fog or a flat 2D view, binds
// the lit or unlit shaders and finishes with the shared switches. begin_sources() sets up a plain,
// unlit, full-zone view for copying buffers. Both overwrite the same state, so whichever ran last
// is in force. end() belongs to begin() and needs the same params, because it pops the transform
// that begin() may have pushed.
const cMaterial& default_material() {
    static const cMaterial material(cColor(1, 1, 1, 1), cColor(1, 1, 1, 1), cColor(0, 0, 0, 1), cColor(0, 0, 0, 1),
                                    0.0f);
    return material;
}

void bind_slot_0(cApiGraphics& graphics, const std::shared_ptr<cShaderSet>& set) {
    // An empty set selects program -1 instead of dereferencing a null pointer.
    graphics.shaders->use_program(set ? set->get_program(0) : -1);
}

// The switches every pass ends its set-up with.
// The 2D camera of an orthographic pass: its position is the point drawn at the view's top-left
// corner, its zoom the pixels per unit. The default camera draws in screen pixels.
const cCamera2D* camera_2d_of(const cRenderPass& pass, const cViewBase::RenderParams& params) {
    // begin() and end() both ask this function, so the push and the pop of the camera transform
    // stay paired. The dimension count is what makes the downcast below valid.
    if (pass.settings.perspective || !params.camera || params.camera->get_dimension_count() != 2) return nullptr;
    return static_cast<const cCamera2D*>(params.camera);
}

void finish_setup(cApiGraphics& graphics, bool lit, bool depth_test, std::uint16_t draw_mode) {
    graphics.set_lighting(lit);
    graphics.set_pass_switch(depth_test);
    graphics.set_material(default_material());
    graphics.textures->bind(0, 0);
    graphics.set_draw_mode(draw_mode);
}

}  // namespace

const cRenderPass::Settings& cRenderPass::default_perspective() {
    // Positional, in the order of the fields: the fog starts at 900 and ends at the far plane,
    // 1000. Each pass copies its settings, so changing fov() on a pass leaves these defaults
    // alone.
    static const Settings settings{true, 45.0, 0.25, 900.0, 1000.0, 0.35, cColor(0, 0, 0, 1)};
    return settings;
}

const cRenderPass::Settings& cRenderPass::default_orthographic() {
    // begin() reads only the first value, false, for an orthographic pass.
    static const Settings settings{false, 45.0, 0.25, 900.0, 1000.0, 0.35, cColor(0, 0, 0, 1)};
    return settings;
}

cRenderPass::cRenderPass(RENDER_PASS_GROUP group_in, bool per_portal_in, const Settings& settings_in,
                         bool clear_target_in, bool sort_views_in, bool lit_in, bool depth_test_in,
                         bool use_camera_position_in, std::string camera_in, std::vector<Source> sources_in,
                         std::string target_in)
    : group(group_in),
      per_portal(per_portal_in),
      settings(settings_in),
      sort_views(sort_views_in),
      lit(lit_in),
      depth_test(depth_test_in),
      use_camera_position(use_camera_position_in),
      clear_target(clear_target_in),
      camera(std::move(camera_in)),
      sources(std::move(sources_in)),
      target(std::move(target_in)) {}

// With the default fov of 45 the tangent is 1 and the factor 0.5.
double cRenderPass::get_focal_factor() const { return 0.5 / tan_degrees(settings.fov); }

cZone2D<long long> cRenderPass::viewport_zone(const cApiGraphics& graphics, const cZone2D<long long>& zone,
                                              bool into_buffer) {
    if (!into_buffer) return zone;
    const long long screen_height = graphics.get_height();
    const cVector2D<long long> size = zone.size();
    // The zone's place on the screen is dropped and only its size kept. On a screen 1080 high, the
    // zone (960,0)-(1920,540) becomes (0,540)-(960,1080).
    return cZone2D<long long>(cVector2D<long long>(0, screen_height - size.y), cVector2D<long long>(size.x, screen_height));
}

void cRenderPass::begin(const cApiShaderGenerator& shaders, cApiGraphics& graphics,
                        const cViewBase::RenderParams& params, const cRenderBuffer* target_buffer) const {
    const cZone2D<long long> view = viewport_zone(graphics, *params.zone, target_buffer != nullptr);
    if (settings.perspective) {
        // No dimension check here: cSceneBase::build_cameras() makes 3D cameras for the keys of
        // perspective passes.
        const auto* camera_3d = static_cast<const cCamera3D*>(params.camera);
        // Without use_camera_position the view turns with the camera but stays at the origin, so
        // what is drawn never comes nearer.
        const cVector3D<double> position =
            camera_3d && use_camera_position ? camera_3d->position() : cVector3D<double>(0, 0, 0);
        const cMatrix3D orientation = camera_3d ? camera_3d->orientation() : cMatrix3D();
        graphics.set_depth_range(settings.near_plane, settings.far_plane);
        graphics.set_view_3d(view, settings.fov, position, orientation);
        graphics.set_scene_color(settings.colour);
        graphics.set_fog(settings.colour, static_cast<float>(settings.fog_density), static_cast<float>(settings.fog_start),
                         static_cast<float>(settings.far_plane));
    } else {
        graphics.set_view_2d(view);
        if (const cCamera2D* camera = camera_2d_of(*this, params)) {
            const double zoom = camera->zoom();
            // The offset is scaled too. With position (100,50) and zoom 2 it is (-200,-100), so
            // the point (100,50) lands on (0,0) and (110,50) on (20,0).
            graphics.transform->push(
                cTransform2DScaled(camera->position() * -zoom, 0.0, cVector2D<double>(zoom, zoom)));
        }
    }
    if (graphics.supports_shaders()) bind_slot_0(graphics, lit ? shaders.get_basic_set() : shaders.get_unlit_set());
    finish_setup(graphics, lit, depth_test, 1);
}

void cRenderPass::begin_sources(const cApiShaderGenerator& shaders, cApiGraphics& graphics,
                                const cViewBase::RenderParams& params, const cRenderBuffer* target_buffer) const {
    bind_slot_0(graphics, shaders.get_unlit_set());
    graphics.set_view_2d(viewport_zone(graphics, *params.zone, target_buffer != nullptr));
    finish_setup(graphics, false, false, 2);
}

void cRenderPass::end(const cApiShaderGenerator&, cApiGraphics& graphics, const cViewBase::RenderParams& params,
                      const cRenderBuffer*) const {
    // Must mirror the push in begin(); a pass without a 2D camera pushed nothing.
    if (camera_2d_of(*this, params)) graphics.transform->pop();
    graphics.set_draw_mode(1);
}

}  // namespace Ivra
