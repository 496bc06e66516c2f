// cnSpiritAiPhysicsPlatformer: gravity, drag, contact rays against the static, walking and jumping.
#include "spirit/spirit_ai_platformer.h"

#include <array>
#include <cmath>

#include "dov_value.h"
#include "spirit/spirit.h"
#include "static/static.h"
#include "view/spirit_view_sprite.h"

namespace Ivra::Nira {

namespace {

// Horizontal offsets of the ceiling and ground rays, centre first.
constexpr std::array<double, 5> ray_spread{0, -0.1, 0.1, -0.3, 0.3};

// The rays' directions at each offset, up (vertical -1) or down (+1), made once.
const std::array<cVector2D<double>, ray_spread.size()>& platformer_contact_rays(double vertical) {
    using tRays = std::array<cVector2D<double>, ray_spread.size()>;
    // Normalizing makes the five rays equally long, so the slanted ones reach less far vertically:
    // (0.3, 1) becomes about (0.287, 0.958).
    const auto make = [](double v) {
        tRays rays;
        for (std::size_t i = 0; i < ray_spread.size(); ++i)
            rays[i] = cVector2D<double>(ray_spread[i], v).normalized();
        return rays;
    };
    static const tRays up = make(-1), down = make(1);
    return vertical < 0 ? up : down;
}

}  // namespace

cnSpiritAiPhysicsPlatformer::cnSpiritAiPhysicsPlatformer(cModuleHobbin* platform, cnSpirit* spirit,
                                                         const cDovValue& definition)
    : cnSpiritAiPhysics(platform, spirit, definition),
      _params(std::make_shared<cnSpiritAiPhysicsPlatformerSharedData>()) {
    read_parameters(definition);
}

cnSpiritAiPhysicsPlatformer::cnSpiritAiPhysicsPlatformer(cModuleHobbin* platform, cnSpirit* spirit,
                                                         const cnSpiritAiPhysicsPlatformer& other)
    : cnSpiritAiPhysics(platform, spirit, other), _inputFlags(other._inputFlags), _frozen(other._frozen),
      _params(std::make_shared<cnSpiritAiPhysicsPlatformerSharedData>(*other._params)) {}

void cnSpiritAiPhysicsPlatformer::read_parameters(const cDovValue& definition) {
    auto& p = *_params;
    // An absent key overwrites the block's initial value: without "gravity" the 1 becomes 0 and
    // the spirit does not fall.
    const auto read = [&definition](const char* key) { return definition.get(key, cDovValue(0.0)).to_float(); };
    p.mass = read("mass");
    p.elasticity = read("elasticity");
    p.slideVelocity = read("slideVelocity");
    p.minFallXVel = read("minFallXVel");
    p.airFriction = read("airFriction");
    p.gravity = read("gravity");
    p.walkSpeed = read("walkSpeed");
    p.crawlSpeed = read("crawlSpeed");
    p.airAcceleration = read("airAcceleration");
    p.jumpStrength = read("jumpStrength");
}

std::shared_ptr<cnSpiritAi> cnSpiritAiPhysicsPlatformer::clone() const {
    return std::make_shared<cnSpiritAiPhysicsPlatformer>(*this);
}

// The order matters. Forces use the contacts of the previous step, the move follows, contacts are
// rebuilt at the new position, and input then acts on those fresh contacts. A walking speed or
// jump set at the end therefore moves the spirit only in the next step.
std::int32_t cnSpiritAiPhysicsPlatformer::step(iSpiritWorldContext* context, float dt) {
    if (_frozen || _spirit == nullptr)
        return 0;
    // Left and right held together still count as moving, which keeps the slide stop in
    // _apply_forces from acting.
    _moving = has_input(INPUT_LEFT | INPUT_RIGHT);
    _apply_forces(dt);
    _spirit->get_position() += _velocity * double(dt);
    // Cleared even when there is no geometry, so a spirit without a static counts as airborne and
    // is steered by air acceleration.
    _contactFlags = 0;
    if (cnStatic* geometry = context != nullptr ? context->get_static() : nullptr)
        _find_contacts(*geometry, dt);
    _respond_to_input(dt);
    return 0;
}

void cnSpiritAiPhysicsPlatformer::_apply_forces(float dt) {
    const auto& p = *_params;
    const bool grounded = has_contact(CONTACT_GROUND);
    // Fast horizontal flight stays level until it slows below minFallXVel. With a threshold of 0
    // gravity does not act at all, since an absolute speed is not below 0.
    if (std::abs(_velocity.x) < p.minFallXVel && !grounded) {
        const float fall = p.gravity * dt;
        _velocity.y += fall;
    }
    if (std::abs(_velocity.x) < p.slideVelocity && grounded && !_moving)
        _velocity.x = 0;
    // Drag grows with the square of the speed and acts on the ground as well. At velocity (10, 0),
    // airFriction 0.01 and dt 0.1 the factor is 0.01, so x falls to 9.9.
    _velocity -= _velocity * (_velocity.magnitude() * double(p.airFriction) * double(dt));
}

void cnSpiritAiPhysicsPlatformer::_find_contacts(cnStatic& geometry, float) {
    // Handed to both the collision response and the ground rays so that they agree on what holds
    // the spirit while down is held; the ceiling and side rays do not get it.
    const std::uint8_t drop = has_input(INPUT_DOWN) ? 4 : 0;
    // The response may change the velocity; those changes do not survive the step.
    cVector2D<double> kept = _velocity;
    // Runs before the rays because they start from whatever position the response leaves.
    geometry.resolve_collision(*this, drop);
    // One percent beyond the radius, so a surface exactly at the edge still counts: a radius of 10
    // gives a reach of 10.1.
    const cVector2D<double> reach = _spirit->get_radius() * double(1.01f);
    const cVector2D<double>& origin = _spirit->get_position();
    for (const cVector2D<double>& up : platformer_contact_rays(-1))
        if (geometry.raycast(origin, up, reach.y).hit) {
            _contactFlags |= CONTACT_CEILING;
            // Only motion into the surface is cancelled, so a spirit already falling away from a
            // ceiling keeps its speed. The ground and side tests follow the same rule.
            if (kept.y < 0)
                kept.y = 0;
        }
    for (const cVector2D<double>& down : platformer_contact_rays(1))
        if (geometry.raycast(origin, down, reach.y, drop).hit) {
            _contactFlags |= CONTACT_GROUND;
            if (kept.y > 0)
                kept.y = 0;
        }
    // Each side has a single ray from the centre, so an obstacle above or below that line sets no
    // side contact.
    if (geometry.raycast(origin, {-1, 0}, reach.x).hit) {
        _contactFlags |= CONTACT_LEFT;
        if (kept.x < 0)
            kept.x = 0;
    }
    if (geometry.raycast(origin, {1, 0}, reach.x).hit) {
        _contactFlags |= CONTACT_RIGHT;
        if (kept.x > 0)
            kept.x = 0;
    }
    _velocity = kept;
}

void cnSpiritAiPhysicsPlatformer::_respond_to_input(float dt) {
    const auto& p = *_params;
    const bool down = has_input(INPUT_DOWN);
    if (has_contact(CONTACT_GROUND)) {
        const double speed = down ? p.crawlSpeed : p.walkSpeed;
        // On the ground input sets the horizontal speed outright: left wins over right, and with
        // neither the spirit stops at once.
        _velocity.x = has_input(INPUT_LEFT) ? -speed : has_input(INPUT_RIGHT) ? speed : 0;
        // Negative y is up. Holding down rules out the jump, and a jump bit still set on landing
        // starts another one.
        if (has_input(INPUT_JUMP) && !down)
            _velocity.y = -double(p.jumpStrength);
        return;
    }
    // In the air the keys only change the existing velocity, and both together cancel out. An
    // airAcceleration of 20 with dt 0.05 changes x by 1 per step.
    const float push = p.airAcceleration * dt;
    if (has_input(INPUT_LEFT))
        _velocity.x -= push;
    if (has_input(INPUT_RIGHT))
        _velocity.x += push;
}

std::int32_t cnSpiritAiPhysicsPlatformerSpriteAnimated::update(iSpiritWorldContext* context, float dt) {
    const std::int32_t result = cnSpiritAiPhysicsPlatformer::update(context, dt);
    cnSpiritViewSprite* view = _spirit != nullptr ? _spirit->get_sprite_view() : nullptr;
    // A frozen spirit keeps its last facing and action.
    if (view == nullptr || _frozen)
        return result;
    // Zero horizontal velocity leaves the facing alone, so a spirit that stops goes on looking the
    // way it last moved.
    if (_velocity.x < 0)
        view->get_state().set_facing(double(3.14159265358979f));
    else if (_velocity.x > 0)
        view->get_state().set_facing(0);
    const bool grounded = has_contact(CONTACT_GROUND);
    // The first match wins, so crawling plays "Crouch" rather than "Walk". In the air a vertical
    // velocity of exactly 0 already plays "Fall".
    const char* action = grounded && has_input(INPUT_DOWN) ? "Crouch"
                         : grounded && _velocity.x != 0   ? "Walk"
                         : grounded                        ? "Stand"
                         : _velocity.y < 0                 ? "Jump"
                                                           : "Fall";
    view->play_action(action, false);
    return result;
}

std::shared_ptr<cnSpiritAi> cnSpiritAiPhysicsPlatformerSpriteAnimated::clone() const {
    return std::make_shared<cnSpiritAiPhysicsPlatformerSpriteAnimated>(*this);
}

}  // namespace Ivra::Nira
