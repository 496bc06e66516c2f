// cnSpiritAiPhysics: the abstract base of every behaviour that moves its spirit by a velocity.
#pragma once

#include "spirit/spirit_ai.h"

namespace Ivra::Nira {

class cnSpiritAiPhysics : public cnSpiritAi {
public:
    static constexpr const char* kind_name = "Physics";

    cnSpiritAiPhysics(cModuleHobbin* platform, cnSpirit* spirit, const cDovValue& definition)
        : cnSpiritAi(platform, spirit, definition) {}
    // Takes the other's velocity only.
    cnSpiritAiPhysics(cModuleHobbin* platform, cnSpirit* spirit, const cnSpiritAiPhysics& other);
    cnSpiritAiPhysics(const cnSpiritAiPhysics& other) = default;
    // The velocity only: the spirit and platform stay this behaviour's own.
    cnSpiritAiPhysics& operator=(const cnSpiritAiPhysics& other) {
        _velocity = other._velocity;
        return *this;
    }

    const char* get_name() const override { return kind_name; }
    // World units per second, y downward.
    virtual cVector2D<double>& get_velocity() { return _velocity; }
    virtual float get_mass() const { return 0; }
    // The bounce factor of the collision response.
    virtual float get_elasticity() const { return 1; }

protected:
    cVector2D<double> _velocity{0, 0};
};

}  // namespace Ivra::Nira
