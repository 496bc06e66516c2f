// crObjectView: the renderer instances' placements and the walk through the child views.
#include "object/object_view.h"

#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "classes/matrix.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"

namespace Ivra::Ruvo {
namespace {

// Pops count levels when it goes, so a throwing renderer leaves the stack as it found it.
class cTransformLevels {
public:
    explicit cTransformLevels(cApiGraphics::Transform& transform) : _transform(transform) {}
    // Destructors run in reverse order of declaration, so in draw an instance's levels go before
    // the model's.
    ~cTransformLevels() {
        for (; _count > 0; --_count)
            _transform.pop();
    }
    cTransformLevels(const cTransformLevels&) = delete;
    cTransformLevels& operator=(const cTransformLevels&) = delete;

    // Called after the push has returned, so a push that throws is not counted and no foreign
    // level is popped.
    void pushed() { ++_count; }

private:
    cApiGraphics::Transform& _transform;
    int _count = 0;
};

}  // namespace

crObjectView::crObjectView(cModuleHobbin& platform_module, std::shared_ptr<crObject> viewed)
    : platform(platform_module),
      graphics(platform_module.get_api<cApiGraphics>()),
      assets(platform_module.get_api<cApiAssetManager>()),
      shaders(platform_module.get_api<cApiShaderGenerator>()),
      model(std::move(viewed)) {}

crObjectView::~crObjectView() = default;

std::shared_ptr<crRenderer> crObjectView::add_renderer_instance(const std::shared_ptr<crRenderer>& renderer,
                                                                const cVector3D<double>& position,
                                                                const cQuaternion& orientation,
                                                                const cVector3D<double>& scale) {
    // A null renderer is accepted here; the walks and draw skip it. The same renderer may be
    // placed several times, each with its own transform.
    instances.push_back(std::make_shared<RendererInstance>(position, orientation, scale, renderer));
    return renderer;
}

void crObjectView::set_material(const cMaterial* material) {
    for (const auto& instance : instances)
        if (instance->renderer) instance->renderer->set_material(material);
    // Unlike renderers, child views are not checked for null, so subclasses must not store an
    // empty one.
    for (const auto& child : children)
        child->set_material(material);
}

void crObjectView::set_lights(const cLightList& lights) {
    for (const auto& instance : instances)
        if (instance->renderer) instance->renderer->set_lights(lights);
    for (const auto& child : children)
        child->set_lights(lights);
}

void crObjectView::draw() {
    // This copy keeps the object alive until the end of the call, even if a renderer replaces the
    // model meanwhile.
    const std::shared_ptr<crObject> viewed = model;
    // Without a model there is no frame to draw in, so the child views are skipped too.
    if (!viewed) return;
    cApiGraphics::Transform& transform = *graphics.transform;
    cTransformLevels model_levels(transform);
    transform.push_translation_3d(viewed->position);
    model_levels.pushed();
    transform.push_rotation_3d(viewed->orientation);
    model_levels.pushed();
    for (const auto& instance : instances) {
        // Lives for one pass of the loop, so the next instance starts from the model's frame again
        // and not from this one's.
        cTransformLevels levels(transform);
        transform.push_translation_3d(instance->position);
        levels.pushed();
        transform.push_rotation_3d(cMatrix3D(instance->orientation));
        levels.pushed();
        // The scale is pushed last so that it stays innermost and does not stretch the instance's
        // own offset: with scale 2 and translation 5, a point at 1 lands at 7, not 12.
        transform.push_scale_3d(instance->scale);
        levels.pushed();
        if (instance->renderer) instance->renderer->render();
    }
    // The model's two levels are still pushed here, so a child model's position and orientation
    // are relative to this one.
    for (const auto& child : children)
        child->draw();
}

}  // namespace Ivra::Ruvo
