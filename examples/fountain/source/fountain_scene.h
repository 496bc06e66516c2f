// cFountainScene: a 3D scene whose translucent perspective pass draws a particle system fed from
// the particle configuration asset "fountain", emitted at the configuration's rate.
#pragma once

#include <string>

#include "particle/particle_system.h"
#include "scene/scene_base.h"

namespace fountain {

class cFountainScene : public Ivra::cSceneBase {
public:
    // The asset id of the configuration that feeds the fountain.
    static constexpr const char* config_id = "fountain";

    // Escape ends the scene, and with it the run.
    explicit cFountainScene(Ivra::cApplication& application);

    // Takes the shaders and reads the configuration's rate.
    void on_open() override;

private:
    // Births owed by the time that passed, at the configuration's rate; the fraction carries over.
    int births(float elapsed);

    Ivra::Ruvo::crParticleSystem _particles;
    float _rate = 0;
    float _owed = 0;
};

}  // namespace fountain
