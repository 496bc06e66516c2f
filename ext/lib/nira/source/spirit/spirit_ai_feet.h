// cnSpiritAiPhysicsWithFeet: a walker on uneven ground, standing on two foot rays.
#pragma once

#include <memory>

#include "spirit/spirit_ai_physics.h"
#include "static/static.h"

namespace Ivra::Nira {

// Shared by a behaviour and its clones.
struct cnSpiritAiPhysicsWithFeetSharedData {
    // The fraction of the spirit's width between the feet.
    float footSpread = 0;
    // Units per second squared.
    float gravity = 1;
};

class cnSpiritAiPhysicsWithFeet : public cnSpiritAiPhysics {
public:
    static constexpr const char* kind_name = "PhysicsWithFeet";

    // "footSpread" and "gravity" are required: a missing one throws std::out_of_range.
    cnSpiritAiPhysicsWithFeet(cModuleHobbin* platform, cnSpirit* spirit, const cDovValue& definition);
    // Velocity and frozen state copied, a parameter block of its own, gravity on, vectors cleared.
    cnSpiritAiPhysicsWithFeet(cModuleHobbin* platform, cnSpirit* spirit, const cnSpiritAiPhysicsWithFeet& other);
    // Shares the parameter block.
    cnSpiritAiPhysicsWithFeet(const cnSpiritAiPhysicsWithFeet& other) = default;
    // Velocity, the two parameters into this block, ground normal and walking velocity.
    cnSpiritAiPhysicsWithFeet& operator=(const cnSpiritAiPhysicsWithFeet& other);

    std::int32_t step(iSpiritWorldContext* context, float dt) override;
    std::shared_ptr<cnSpiritAi> clone() const override;
    const char* get_name() const override { return kind_name; }

    // Walks along the ground's tangent; only the sign of the direction counts.
    virtual void set_walk(float direction, float speed);
    virtual cnRaycastResult probe_foot(cnStatic& geometry, bool left) const;
    virtual bool is_facing_left() const;
    virtual void set_facing_left(bool left);

    void read_parameters(const cDovValue& definition);
    const cnSpiritAiPhysicsWithFeetSharedData& get_parameters() const { return *_params; }
    void set_frozen(bool frozen) { _frozen = frozen; }
    void set_gravity_enabled(bool enabled) { _gravityEnabled = enabled; }
    const cVector2D<double>& get_walk_velocity() const { return _walkVelocity; }
    const cVector2D<double>& get_ground_normal() const { return _groundNormal; }
    void set_ground_normal(const cVector2D<double>& normal) { _groundNormal = normal; }
    // Added to the position at the start of the next step, even while frozen.
    void set_push_out(const cVector2D<double>& offset) { _pushOut = offset; }

protected:
    bool _frozen = false;
    bool _gravityEnabled = true;
    std::shared_ptr<cnSpiritAiPhysicsWithFeetSharedData> _params;
    cVector2D<double> _walkVelocity{0, 0};
    // (0, 1) while airborne.
    cVector2D<double> _groundNormal{0, 0};
    cVector2D<double> _pushOut{0, 0};
};

}  // namespace Ivra::Nira
