// cnSpiritAiPhysicsPlatformer: platform-game movement; its sprite-animated form picks action and facing.
#pragma once

#include <cstdint>
#include <memory>

#include "spirit/spirit_ai_physics.h"

namespace Ivra::Nira {

// Shared by a prototype and its clones; read from the definition's keys of the same names.
struct cnSpiritAiPhysicsPlatformerSharedData {
    float mass = 1;
    float elasticity = 1;
    // A grounded spirit without horizontal input stops below this speed.
    float slideVelocity = 0;
    // Gravity acts only below this horizontal speed.
    float minFallXVel = 0;
    float airFriction = 0;
    float gravity = 1;
    float walkSpeed = 1;
    float crawlSpeed = 1;
    float airAcceleration = 0;
    float jumpStrength = 1;
};

class cnSpiritAiPhysicsPlatformer : public cnSpiritAiPhysics {
public:
    static constexpr const char* kind_name = "PhysicsPlatformer";
    enum eInput : std::uint16_t { INPUT_LEFT = 1, INPUT_RIGHT = 2, INPUT_JUMP = 4, INPUT_DOWN = 8 };
    enum eContact : std::uint16_t { CONTACT_LEFT = 1, CONTACT_RIGHT = 2, CONTACT_CEILING = 4, CONTACT_GROUND = 8 };

    cnSpiritAiPhysicsPlatformer(cModuleHobbin* platform, cnSpirit* spirit, const cDovValue& definition);
    // Velocity, input and frozen state copied, a parameter block of its own, no contacts.
    cnSpiritAiPhysicsPlatformer(cModuleHobbin* platform, cnSpirit* spirit, const cnSpiritAiPhysicsPlatformer& other);
    // Shares the parameter block.
    cnSpiritAiPhysicsPlatformer(const cnSpiritAiPhysicsPlatformer& other) = default;

    std::int32_t step(iSpiritWorldContext* context, float dt) override;
    std::shared_ptr<cnSpiritAi> clone() const override;
    const char* get_name() const override { return kind_name; }
    float get_mass() const override { return _params->mass; }
    float get_elasticity() const override { return _params->elasticity; }

    // Every absent key reads as 0.
    void read_parameters(const cDovValue& definition);
    const cnSpiritAiPhysicsPlatformerSharedData& get_parameters() const { return *_params; }
    bool has_input(std::uint16_t mask) const { return (_inputFlags & mask) != 0; }
    bool has_contact(std::uint16_t mask) const { return (_contactFlags & mask) != 0; }
    // A controller writes the input bits before each update.
    void set_input_flags(std::uint16_t flags) { _inputFlags = flags; }
    std::uint16_t get_input_flags() const { return _inputFlags; }
    std::uint16_t get_contact_flags() const { return _contactFlags; }
    void set_frozen(bool frozen) { _frozen = frozen; }
    bool is_frozen() const { return _frozen; }
    bool is_moving() const { return _moving; }

protected:
    std::uint16_t _inputFlags = 0;
    bool _frozen = false;
    std::shared_ptr<cnSpiritAiPhysicsPlatformerSharedData> _params;
    std::uint16_t _contactFlags = 0;
    bool _moving = false;

private:
    void _apply_forces(float dt);
    void _find_contacts(cnStatic& geometry, float dt);
    void _respond_to_input(float dt);
};

class cnSpiritAiPhysicsPlatformerSpriteAnimated : public cnSpiritAiPhysicsPlatformer {
public:
    static constexpr const char* kind_name = "PhysicsPlatformerSpriteAnimated";

    using cnSpiritAiPhysicsPlatformer::cnSpiritAiPhysicsPlatformer;
    cnSpiritAiPhysicsPlatformerSpriteAnimated(const cnSpiritAiPhysicsPlatformerSpriteAnimated& other) = default;

    // Faces the way it moves and plays "Crouch", "Walk", "Stand", "Jump" or "Fall".
    std::int32_t update(iSpiritWorldContext* context, float dt) override;
    std::shared_ptr<cnSpiritAi> clone() const override;
    const char* get_name() const override { return kind_name; }
};

}  // namespace Ivra::Nira
