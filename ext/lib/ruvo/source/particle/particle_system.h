// crParticle and crParticleSystem: live particles of any configurations, emitted at an emitter,
// moved and aged each step, drawn as camera-facing textured quads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "classes/camera.h"
#include "particle/particle_config.h"

namespace Ivra {
class cApiAssetManager;
class cApiGraphics;
class cApiShaderGenerator;
class cModuleHobbin;
class cShaderSet;
}  // namespace Ivra

namespace Ivra::Ruvo {

struct crParticle {
    crParticle(const cVector3D<double>& position, const cMatrix3D& emitter_orientation,
               const cVector3D<double>& inherited_velocity, float lifespan, std::shared_ptr<crParticleConfig> config,
               const cColor& color);

    std::shared_ptr<crParticleConfig> config;
    cVector3D<double> position;
    cVector3D<double> velocity;
    cColor color;
    float life_left;
    float lifespan;
    float random;
    float depth = 0;
    float angle;
};

class crParticleSystem {
public:
    // The graphics, shader generator and asset manager of the platform module.
    explicit crParticleSystem(cModuleHobbin& platform);

    // Takes the unlit procedural shader set; before it, draw selects no program.
    void init();
    void emit(const cTransform3D& emitter, const cVector3D<double>& inherited_velocity,
              const std::shared_ptr<crParticleConfig>& config, std::int32_t count, const cColor& color);
    // Nothing when no particle configuration asset has the id or it cannot be read.
    void emit_by_id(const cTransform3D& emitter, const cVector3D<double>& inherited_velocity, const std::string& id,
                    std::int32_t count, const cColor& color);
    void update(float dt);
    // Sorts the blended particles by depth along the camera's view axis and draws them after
    // the unblended ones.
    void draw(const cCamera3D& camera);
    void clear();

    const std::vector<std::shared_ptr<crParticle>>& get_unblended() const { return _unblended; }
    const std::vector<std::shared_ptr<crParticle>>& get_blended() const { return _blended; }

private:
    void _draw_particle(const crParticle& particle, const cMatrix3D& view, bool blended) const;

    cApiGraphics* _graphics;
    cApiShaderGenerator* _shaders;
    cApiAssetManager* _assets;
    std::vector<std::shared_ptr<crParticle>> _unblended;
    std::vector<std::shared_ptr<crParticle>> _blended;
    std::shared_ptr<cShaderSet> _shader_set;
};

}  // namespace Ivra::Ruvo
