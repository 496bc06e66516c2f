// crObjectView: draws one scene object as placed renderers and a tree of child views.
#pragma once

#include <memory>
#include <vector>

#include "classes/transform.h"
#include "object/object.h"
#include "render/renderer.h"

namespace Ivra {
class cModuleHobbin;
class cApiGraphics;
class cApiAssetManager;
class cApiShaderGenerator;
class cMaterial;
}  // namespace Ivra

namespace Ivra::Ruvo {

class crObjectView {
public:
    // A renderer placed in the model's frame.
    struct RendererInstance : public cTransform3DScaled {
        RendererInstance(const cVector3D<double>& position_value, const cQuaternion& orientation_value,
                         const cVector3D<double>& scale_value, std::shared_ptr<crRenderer> renderer_value)
            : cTransform3DScaled(position_value, orientation_value, scale_value),
              renderer(std::move(renderer_value)) {}
        std::shared_ptr<crRenderer> renderer;
    };

    // Throws std::runtime_error when graphics, the asset manager or the shader generator is not active.
    crObjectView(cModuleHobbin& platform, std::shared_ptr<crObject> model);
    virtual ~crObjectView();
    crObjectView(const crObjectView&) = delete;
    crObjectView& operator=(const crObjectView&) = delete;

    // Returns the renderer given, not the instance.
    std::shared_ptr<crRenderer> add_renderer_instance(const std::shared_ptr<crRenderer>& renderer,
                                                      const cVector3D<double>& position,
                                                      const cQuaternion& orientation,
                                                      const cVector3D<double>& scale);
    // Both walk the own instances, then the child views, depth first. The material is borrowed.
    void set_material(const cMaterial* material);
    void set_lights(const cLightList& lights);

    // The model's transform around the instances (each under its own) and the child views.
    virtual void draw();

    const std::shared_ptr<crObject>& get_model() const { return model; }

protected:
    // Filled and emptied by the subclasses.
    std::vector<std::shared_ptr<crObjectView>> children;
    cModuleHobbin& platform;
    cApiGraphics& graphics;
    cApiAssetManager& assets;
    cApiShaderGenerator& shaders;
    std::shared_ptr<crObject> model;
    std::vector<std::shared_ptr<RendererInstance>> instances;
};

}  // namespace Ivra::Ruvo
