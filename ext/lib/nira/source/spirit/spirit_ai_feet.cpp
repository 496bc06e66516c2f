// cnSpiritAiPhysicsWithFeet: the foot rays, the lift onto the ground, gravity in the air, walking.
#include "spirit/spirit_ai_feet.h"

#include <algorithm>

#include "dov_value.h"
#include "spirit/spirit.h"
#include "view/spirit_view_sprite.h"

namespace Ivra::Nira {

// Keeps a walker on the ground with two short downward rays. A step applies the pending push,
// moves by walking and free velocity, probes both feet, lifts the spirit out of the ground, and
// then either stops its fall or adds gravity. The ground normal it stores is what set_walk uses to
// bend the walking velocity along a slope, so a changed slope takes effect at the next set_walk.
cnSpiritAiPhysicsWithFeet::cnSpiritAiPhysicsWithFeet(cModuleHobbin* platform, cnSpirit* spirit,
                                                     const cDovValue& definition)
    : cnSpiritAiPhysics(platform, spirit, definition),
      _params(std::make_shared<cnSpiritAiPhysicsWithFeetSharedData>()) {
    read_parameters(definition);
}

cnSpiritAiPhysicsWithFeet::cnSpiritAiPhysicsWithFeet(cModuleHobbin* platform, cnSpirit* spirit,
                                                     const cnSpiritAiPhysicsWithFeet& other)
    : cnSpiritAiPhysics(platform, spirit, other), _frozen(other._frozen),
      _params(std::make_shared<cnSpiritAiPhysicsWithFeetSharedData>(*other._params)) {}

// Writes into the existing parameter block instead of replacing the pointer, so clones sharing
// that block get the new spread and gravity too.
cnSpiritAiPhysicsWithFeet& cnSpiritAiPhysicsWithFeet::operator=(const cnSpiritAiPhysicsWithFeet& other) {
    cnSpiritAiPhysics::operator=(other);
    *_params = *other._params;
    _groundNormal = other._groundNormal;
    _walkVelocity = other._walkVelocity;
    return *this;
}

void cnSpiritAiPhysicsWithFeet::read_parameters(const cDovValue& definition) {
    _params->footSpread = definition.at("footSpread").to_float();
    _params->gravity = definition.at("gravity").to_float();
}

std::shared_ptr<cnSpiritAi> cnSpiritAiPhysicsWithFeet::clone() const {
    return std::make_shared<cnSpiritAiPhysicsWithFeet>(*this);
}

std::int32_t cnSpiritAiPhysicsWithFeet::step(iSpiritWorldContext* context, float dt) {
    if (_spirit == nullptr)
        return 0;
    cVector2D<double>& position = _spirit->get_position();
    position += _pushOut;
    _pushOut = {0, 0};
    if (_frozen)
        return 0;
    position += (_walkVelocity + _velocity) * double(dt);
    // The ray starts 0.4 of radius.y below the position and is 0.1 long, so the ground is held at
    // half of radius.y. With radius.y 40 foot is 4; a hit at distance 1 lifts the spirit by 3 and
    // leaves the ground 20 below.
    const double foot = _spirit->get_radius().y * 0.1;
    cnStatic* geometry = context != nullptr ? context->get_static() : nullptr;
    if (geometry == nullptr)
        return 0;
    const cnRaycastResult left = probe_foot(*geometry, true);
    const cnRaycastResult right = probe_foot(*geometry, false);
    const double lift_right = right.hit ? foot - right.distance : 0;
    const double lift_left = left.hit ? foot - left.distance : 0;
    // The larger lift wins, so neither foot stays sunk on uneven ground. The 0 keeps a hit just
    // past foot from pulling the spirit down.
    position.y -= std::max({0.0, lift_right, lift_left});
    if (left.hit)
        _groundNormal = left.normal;
    // With both feet down the right foot's normal replaces the left's.
    if (right.hit)
        _groundNormal = right.normal;
    if (left.hit || right.hit) {
        _velocity.y = 0;
        return 0;
    }
    // Added after the move, so this fall speed first shifts the spirit in the next step.
    if (_gravityEnabled) {
        const float fall = dt * _params->gravity;
        _velocity.y += fall;
    }
    _groundNormal = {0, 1};
    return 0;
}

cnRaycastResult cnSpiritAiPhysicsWithFeet::probe_foot(cnStatic& geometry, bool left) const {
    // A rising spirit reports no contact; otherwise step would find the ground it is leaving and
    // cancel the upward velocity.
    if (_velocity.y < 0)
        return {false, {0, 0}, {0, -1}, 0};
    const cVector2D<double> radius = _spirit->get_radius();
    const double side = left ? -1 : 1;
    const double x = double(_params->footSpread) * radius.x / 2 * side;
    const cVector2D<double> origin = _spirit->get_position() + cVector2D<double>(x, radius.y * 0.4);
    // The small excess keeps a resting spirit in contact, since after a lift the ground lies
    // exactly at the ray's nominal length.
    return geometry.raycast(origin, {0, 1}, radius.y * 0.1 * 1.0001);
}

void cnSpiritAiPhysicsWithFeet::set_walk(float direction, float speed) {
    const cVector2D<double> along(direction, 0);
    // Removes the part of the direction that points along the normal. For normal (-0.707, -0.707),
    // direction 1 leaves (0.5, -0.5), right and uphill; normalizing then gives the full speed on
    // the slope as well.
    const cVector2D<double> tangent = along - _groundNormal * along.dot(_groundNormal);
    _walkVelocity = tangent.normalized() * double(speed);
}

bool cnSpiritAiPhysicsWithFeet::is_facing_left() const {
    const cnSpiritViewSprite* view = _spirit != nullptr ? _spirit->get_sprite_view() : nullptr;
    if (view == nullptr)
        return false;
    // Facing is in radians, and the left half lies strictly between a quarter and three quarters
    // of a turn, so straight up or down does not count as left.
    const double angle = view->get_state().get_facing();
    return angle > double(1.57079637f) && angle < double(4.71238899f);
}

void cnSpiritAiPhysicsWithFeet::set_facing_left(bool left) {
    if (cnSpiritViewSprite* view = _spirit != nullptr ? _spirit->get_sprite_view() : nullptr)
        view->get_state().set_facing(left ? double(3.14159265358979f) : 0.0);
}

}  // namespace Ivra::Nira
