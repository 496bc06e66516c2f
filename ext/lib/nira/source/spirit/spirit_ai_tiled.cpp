// cnSpiritAiTiled4D: the hold timer, the walk or timed step toward the target, the choice of the
// next cell with its entry test, and the border report; the animated form's actions and facing.
#include "spirit/spirit_ai_tiled.h"

#include <array>
#include <cmath>

#include "dov_value.h"
#include "spirit/direction.h"
#include "spirit/spirit.h"
#include "spirit/spirit_manager.h"
#include "spirit/spirit_tiled_border.h"
#include "spirit/spirit_type.h"
#include "static/static_tiled.h"
#include "sprite/sprite_state.h"
#include "view/spirit_view_sprite.h"

namespace Ivra::Nira {

namespace {

// The tile side a move by direction index enters through, as a bit number of the tile flags.
constexpr std::array<int, 6> tiled_entry_side{1, 0, 2, 3, 5, 4};
// Joined to each entry mask, so a tile carrying this bit refuses a move from any side.
constexpr std::uint16_t tiled_blocks_all = 0x40;

}  // namespace

cnSpiritAiTiled4D::cnSpiritAiTiled4D(cModuleHobbin* platform, cnSpirit* spirit, const cDovValue& definition)
    : cnSpiritAi(platform, spirit, definition), _params(std::make_shared<SpeedRecord>()) {
    read_parameters(definition);
}

cnSpiritAiTiled4D::cnSpiritAiTiled4D(cModuleHobbin* platform, cnSpirit* spirit, const cnSpiritAiTiled4D& other)
    : cnSpiritAi(platform, spirit, cDovValue()), _inputFlags(other._inputFlags),
      _params(std::make_shared<SpeedRecord>(*other._params)), _frozen(other._frozen) {}

// Writes into the record in place, so a call on a clone changes the speeds of all behaviours
// sharing it. The default run speed follows the walk speed just read: 3 gives 6.
void cnSpiritAiTiled4D::read_parameters(const cDovValue& definition) {
    const auto read = [&definition](const char* key, double fallback) {
        return definition.get(key, cDovValue(fallback)).to_float();
    };
    const float walk = read("walkSpeed", 1);
    _params->set(walk, read("runSpeed", 2.0 * walk), read("walkButtonDelay", 0));
}

std::shared_ptr<cnSpiritAi> cnSpiritAiTiled4D::clone() const { return std::make_shared<cnSpiritAiTiled4D>(*this); }

// Without this the target would keep its old value, (0, 0) for a new behaviour, and the spirit
// would walk there.
void cnSpiritAiTiled4D::on_attach() {
    if (_spirit != nullptr)
        _target = _spirit->get_position();
}

// Exact comparison is enough because advance assigns the target itself on arrival. During a timed
// step _target still holds the old place, so that case is excluded.
bool cnSpiritAiTiled4D::is_off_target() const {
    return !is_stepping() && _spirit != nullptr && !(_spirit->get_position() == _target);
}

// With 0.1 of 0.4 seconds left it gives 0.75. The duration is kept after a step, so the result
// then stays 1.
float cnSpiritAiTiled4D::get_step_progress() const {
    return _stepDuration != 0 ? 1.0f - _stepRemaining / _stepDuration : 0.0f;
}

std::int32_t cnSpiritAiTiled4D::update(iSpiritWorldContext*, float dt) {
    // Time runs on while walking and when the held direction changes; only releasing all input
    // makes the delay apply again.
    _holdTime = _inputFlags != 0 ? _holdTime + dt : 0;
    return 0;
}

std::int32_t cnSpiritAiTiled4D::step(iSpiritWorldContext* context, float dt) {
    const auto* map = context != nullptr ? dynamic_cast<const cnStaticTiled*>(context->get_static()) : nullptr;
    if (map == nullptr || _spirit == nullptr)
        return 0;
    // A frozen spirit that is under way stays busy, so it halts where it is and returns below.
    if (is_busy() && !_frozen)
        advance(dt);
    // Asked again because advance may just have arrived; the next target is then chosen in this
    // same call.
    if (is_busy())
        return 0;
    if (_holdTime >= _params->walkButtonDelay) {
        const cVector2D<double>& p = _spirit->get_position();
        const cVector2D<long long> cell = make_integer_vector2d(p.x, p.y);
        try_move(context, *map, context->get_spirit_manager(), cell,
                 cVector2D<double>(double(cell.x) + 0.5, double(cell.y) + 0.5));
    }
    // The highest held bit wins: left and down (1 | 8) give 8. It is recorded even before the
    // delay has passed or when the way is blocked, so a short tap turns the spirit without moving
    // it.
    for (int i = 0; i < 6; ++i)
        if (has_any_flag(std::uint16_t(1u << i)))
            _lastDirection = std::uint16_t(1u << i);
    return 0;
}

// Every held direction is tried from the same centre and each allowed one overwrites the target,
// so the last allowed one wins and two held keys never give a diagonal move.
void cnSpiritAiTiled4D::try_move(iSpiritWorldContext* context, const cnStaticTiled& map, cnSpiritManager* manager,
                                 const cVector2D<long long>& cell, const cVector2D<double>& centre) {
    const cVector2D<long long>& size = map.get_size();
    // Tells by direction index whether a neighbour cell exists: on a map 10 wide, cell 8 may still
    // go right, cell 9 may not. The last two are false, so the extra input bits go straight to the
    // border report.
    const std::array<bool, 6> inside{cell.x > 0, cell.x < size.x - 1, cell.y > 0, cell.y < size.y - 1, false, false};
    for (int i = 0; i < 6; ++i) {
        if (!has_any_flag(std::uint16_t(1u << i)))
            continue;
        if (!inside[std::size_t(i)]) {
            broadcast_touch_border(*this, context, i);
            continue;
        }
        const cVector2D<double> destination = centre + cardinal_direction_vector2d(i);
        // Direction 0 (left) has entry side 1, giving 0x02 | 0x40 = 0x42.
        const auto mask = std::uint16_t((1u << tiled_entry_side[std::size_t(i)]) | tiled_blocks_all);
        if (can_enter(map, manager, destination, mask))
            _target = destination;
    }
}

bool cnSpiritAiTiled4D::can_enter(const cnStaticTiled& map, cnSpiritManager* manager,
                                  const cVector2D<double>& destination, std::uint16_t mask) const {
    if ((map.get_collision_flags(destination) & mask) != 0)
        return false;
    return is_spirit_cell_free(manager, destination);
}

void cnSpiritAiTiled4D::advance(float dt) {
    cVector2D<double>& p = _spirit->get_position();
    if (_stepRemaining > 0) {
        if (dt < _stepRemaining) {
            _stepRemaining -= dt;
            p += _stepVelocity * double(dt);
            return;
        }
        // Only the remaining time is used: with 0.1 left and a dt of 0.25, the other 0.15 is
        // dropped.
        p += _stepVelocity * double(_stepRemaining);
        // Snapping to the centre removes rounding error summed over the frames. Giving _target the
        // same value keeps the spirit from walking back to its old target.
        const cVector2D<long long> cell = make_integer_vector2d(p.x, p.y);
        p = cVector2D<double>(double(cell.x) + 0.5, double(cell.y) + 0.5);
        _target = p;
        _stepRemaining = 0;
        return;
    }
    const float length = get_speed() * dt;
    const cVector2D<double> delta = _target - p;
    // Prevents overshoot: at speed 2 and dt 0.25 the reach is 0.5, so a gap of 0.4 lands on the
    // target. A zero gap ends here too and is never normalized.
    if (delta.x * delta.x + delta.y * delta.y <= double(length) * double(length))
        p = _target;
    else
        p += delta.normalized() * double(length);
}

void cnSpiritAiTiled4D::start_step(const cVector2D<double>& destination, float duration) {
    if (_spirit == nullptr)
        return;
    // Handled apart since the velocity below divides by the duration.
    if (duration == 0) {
        _spirit->get_position() = destination;
        _target = destination;
        return;
    }
    _stepVelocity = (destination - _spirit->get_position()) / double(duration);
    _stepRemaining = _stepDuration = duration;
}

cnSpiritAiTiled4DSpriteAnimated::cnSpiritAiTiled4DSpriteAnimated(cModuleHobbin* platform, cnSpirit* spirit,
                                                                 const cnSpiritAiTiled4DSpriteAnimated& other)
    : cnSpiritAiTiled4D(platform, spirit, static_cast<const cnSpiritAiTiled4D&>(other)),
      _hopHeight(other._hopHeight) {}

std::shared_ptr<cnSpiritAi> cnSpiritAiTiled4DSpriteAnimated::clone() const {
    return std::make_shared<cnSpiritAiTiled4DSpriteAnimated>(*this);
}

std::int32_t cnSpiritAiTiled4DSpriteAnimated::update(iSpiritWorldContext* context, float dt) {
    const std::int32_t result = cnSpiritAiTiled4D::update(context, dt);
    cnSpiritViewSprite* view = _spirit != nullptr ? _spirit->get_sprite_view() : nullptr;
    if (view != nullptr && !_frozen)
        animate(*view, dt);
    return result;
}

void cnSpiritAiTiled4DSpriteAnimated::animate(cnSpiritViewSprite& view, float) {
    if (is_stepping()) {
        view.play_action("Jump", false);
        // Half a sine wave: 0 at both ends of the step, -_hopHeight at progress 0.5. Only the
        // drawn offset changes, not the spirit's position.
        const float hop = -std::sin(get_step_progress() * 3.14159265358979f) * _hopHeight;
        view.get_state().set_offset(cVector2D<double>(0, double(hop)));
    } else {
        view.play_action(!is_off_target() ? "Stand" : _running ? "Run" : "Walk", false);
        view.get_state().set_offset(cVector2D<double>(0, 0));
    }
    // Consumed once, so a facing set from outside lasts until step records a new direction.
    if (_lastDirection != 0) {
        set_facing(_lastDirection);
        _lastDirection = 0;
    }
}

void cnSpiritAiTiled4DSpriteAnimated::set_facing(std::uint16_t direction) {
    _facing = direction;
    cnSpiritViewSprite* view = _spirit != nullptr ? _spirit->get_sprite_view() : nullptr;
    if (view == nullptr)
        return;
    // -1 marks a value without an angle, such as an extra bit or two bits joined; the sprite then
    // keeps its old angle.
    const float angle = direction == INPUT_LEFT    ? 3.14159265358979f
                        : direction == INPUT_RIGHT ? 0.0f
                        : direction == INPUT_UP    ? 1.57079632679490f
                        : direction == INPUT_DOWN  ? 4.71238898038469f
                                                   : -1.0f;
    if (angle >= 0)
        view->get_state().set_facing(double(angle));
}

bool cnSpiritAiTiled4DSpriteAnimated::is_facing(const _cnSpiritBase& other) const {
    if (_spirit == nullptr)
        return false;
    // The other spirit may be up to about 0.32 (the root of 0.1) off the neighbour place: from
    // (3.5, 2.5) facing right, that place is (4.5, 2.5).
    const cVector2D<double> delta = other.get_position() - _spirit->get_position();
    const auto near = [&delta](double x, double y) {
        const double dx = delta.x - x, dy = delta.y - y;
        return dx * dx + dy * dy < double(0.1f);
    };
    return (_facing == INPUT_LEFT && near(-1, 0)) || (_facing == INPUT_RIGHT && near(1, 0)) ||
           (_facing == INPUT_UP && near(0, -1)) || (_facing == INPUT_DOWN && near(0, 1));
}

}  // namespace Ivra::Nira
