// crParticleConfig: one kind of particle read from a Dov file: lifespan, size and colour curves,
// motion, look and emission shape.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "classes/color.h"
#include "classes/matrix.h"
#include "classes/transform.h"
#include "classes/vector.h"

namespace Ivra {
class cApiAssetManager;
class cDovValue;
}  // namespace Ivra

namespace Ivra::Ruvo {

enum : std::int32_t {
    PARTICLE_EMISSION_CUBE = 0,
    PARTICLE_EMISSION_SPHERE,
    PARTICLE_EMISSION_CONE,
    NUM_PARTICLE_EMISSION_SHAPES
};

// The life fraction (0 at birth, 1 at death) of a particle with life_left of lifespan seconds,
// clamped to [0, 1]; a lifespan of 0 or less, or a fraction that is not a number, gives 1.
float particle_life_fraction(float life_left, float lifespan);

struct crParticleSizeCurve {
    // (base, spread) per point; never empty once read.
    std::vector<std::pair<float, float>> points;
    float evaluate(float random, float fraction) const;
};

struct crParticleColorCurve {
    std::vector<cColor> points;
    cColor evaluate(float fraction) const;
};

struct crParticleMotion {
    cVector3D<double> relativeVelocity{0, 0, 0};
    float strictRandomVelocity = 0;
    float looseRandomVelocity = 0;
    cVector3D<double> gravity{0, 0, 0};
    float friction = 0;
    cVector3D<double> initial_velocity(const cMatrix3D& orientation) const;
};

struct crParticleVisual {
    static constexpr std::int32_t UNUSED = -1;
    std::int32_t texture = 0;
    // Columns and rows of the atlas, each at least 1.
    cVector2D<long long> frames{1, 1};
    std::int32_t blending = 1;
};

struct crParticleEmission {
    float rate = 10.0f;
    std::int32_t type = PARTICLE_EMISSION_SPHERE;
    cVector3D<double> offset{0, 0, 0};
    cVector3D<double> size{1, 1, 1};
    float coneApetureDelta = 0;
    cVector3D<double> emit_position(const cTransform3D& emitter) const;
};

class crParticleConfig {
public:
    // Throws the Dov errors of a missing required key or a value of the wrong kind; assets may be
    // null, and then every texture is UNUSED.
    crParticleConfig(cApiAssetManager* assets, const cDovValue& root);

    float random_lifespan() const;

    float lifespan_base = 1.0f;
    float lifespan_extra = 0.0f;
    std::shared_ptr<const crParticleSizeCurve> sizes;
    std::shared_ptr<const crParticleColorCurve> colors;
    std::shared_ptr<const crParticleMotion> motion;
    std::shared_ptr<const crParticleVisual> visual;
    std::shared_ptr<const crParticleEmission> emission;
};

}  // namespace Ivra::Ruvo
