// cnSpriteState: timing, facing tests, cell visibility and the layered draw of a sprite.
#include "sprite/sprite_state.h"

#include <cmath>

#include <algorithm>

#include "util/strings.h"

namespace Ivra::Nira {

namespace {

// π as a 32-bit float, widened: the direction bounds are multiples of its eighth.
constexpr double PI_F = 3.1415927410125732;
// Eight steps make a half turn and sixteen a full one: eighths(4) is a quarter turn, which is up,
// as facings run from right (0) through up and left to down.
constexpr double eighths(int k) { return k * PI_F / 8; }

}  // namespace

// The sprite must not be null. The other members are sized from _sprite, not from the parameter,
// which is empty after the move, so _sprite has to be initialised first. Tints, asset choices and
// recolours run parallel to the sprite's texture, multi-asset and recolour lists.
cnSpriteState::cnSpriteState(cApplication& application, std::shared_ptr<const cnSprite> sprite)
    : _sprite(std::move(sprite)),
      _action(_sprite->get_initial_action()),
      _application(&application),
      _textureTints(_sprite->get_textures().size(), cColor(1, 1, 1, 1)),
      _assetChoices(_sprite->get_multi_asset_textures().size(), 0),
      _recolorColors(_sprite->get_recolor_textures().size(), cColor(1, 1, 1, 1)) {}

// Changes the id only: _time runs on, and the name is not checked against the sprite.
void cnSpriteState::set_action(const std::string& name) { _action = hash64(name); }

// Both bounds are exclusive, so straight up and straight down do not count as left.
bool cnSpriteState::faces_left_half() const { return _facing > eighths(4) && _facing < eighths(12); }
bool cnSpriteState::faces_up() const { return _facing > eighths(2) && _facing <= eighths(6); }
bool cnSpriteState::faces_left() const { return _facing > eighths(6) && _facing <= eighths(10); }
bool cnSpriteState::faces_down() const { return _facing > eighths(10) && _facing <= eighths(14); }
// Right spans the zero angle, so its two bounds are joined by "or" where the other directions use
// "and".
bool cnSpriteState::faces_right() const { return _facing > eighths(14) || _facing <= eighths(2); }

// True when the facing lies in the sectors on the left that are drawn by flipping the right-hand
// pose. With 4 angles the margin is 45 degrees, giving the range 135 to 225; with 8 it is 22.5,
// giving 112.5 to 247.5, which takes in both left diagonals.
bool cnSpriteState::is_mirrored() const {
    const int angles = _sprite->get_display_angles();
    if (angles <= 1 || !_sprite->get_mirror_horizontal())
        return false;
    const float m = angles >= 3 ? static_cast<float>(PI_F) / static_cast<float>(angles) : 0.0f;
    const float half = static_cast<float>(PI_F) / 2.0f + m;
    return _facing > half && _facing < 2 * PI_F - half;
}

// Only the sprite's own x offset flips with the mirroring; the state's _offset is added unflipped,
// with its fraction cut off.
cVector2D<long long> cnSpriteState::get_draw_offset() const {
    const long long s = is_mirrored() ? -1 : 1;
    const auto& base = _sprite->get_draw_offset();
    return {s * base.x + static_cast<long long>(_offset.x), base.y + static_cast<long long>(_offset.y)};
}

// Like get_draw_offset, but without the state's vertical offset.
cVector2D<long long> cnSpriteState::get_ground_offset() const {
    const long long s = is_mirrored() ? -1 : 1;
    const auto& base = _sprite->get_draw_offset();
    return {s * base.x + static_cast<long long>(_offset.x), base.y};
}

// Frames divided by the combined rate: 6 frames at scales 1.5 and 2 last 2. Without an action or
// with a zero rate the result is -1, which update takes as nothing to advance.
double cnSpriteState::_duration(const cnSpriteAction* action) const {
    if (!action)
        return -1;
    const double rate = _sprite->get_base_time_scale() * action->get_time_scale();
    return rate == 0 ? -1 : action->get_frames() / rate;
}

double cnSpriteState::get_progress() const {
    const double duration = _duration(get_current_action());
    // A zero-frame action has no length to measure against.
    return duration > 0 ? std::clamp(_time / duration, 0.0, 1.0) : 0;
}

// Without a usable duration the progress is 0, so only a box starting at 0 or earlier can apply.
const cnSpriteHitbox* cnSpriteState::get_current_hitbox() const {
    const cnSpriteAction* action = get_current_action();
    return action ? action->get_hitbox_at(get_progress()) : nullptr;
}

// Returns 1 when a one-shot action has run past its end, and again on later calls with a positive
// dt, as the time is held at the end. Looping actions return 0.
int cnSpriteState::update(float dt) {
    const cnSpriteAction* action = get_current_action();
    const double duration = _duration(action);
    if (duration < 0)
        return 0;
    _time += dt;
    if (!(_time > duration))
        return 0;
    if (!action->get_loops()) {
        // Holding the time here keeps the progress at 1 and current_frame on the last frame.
        _time = duration;
        return 1;
    }
    // The excess carries into the next round: at duration 2, a time of 2.2 goes on from 0.2.
    _time -= duration;
    return 0;
}

int cnSpriteState::current_frame(const cnSpriteAction& action) const {
    const int frames = action.get_frames();
    // No frame to show, and the remainder at the end must not divide by zero.
    if (frames == 0)
        return -1;
    double t = _sprite->get_base_time_scale() * _time * action.get_time_scale();
    if (!std::isfinite(t))
        return 0;
    // The pull-down below the frame count in half steps, in closed form: no time hangs a draw.
    if (t >= frames)
        t -= 0.5 * (std::floor((t - frames) / 0.5) + 1);
    // Negative times count back from the end: with 4 frames, -0.25 becomes 2.75, which is frame 2.
    if (t < 0)
        t = frames - std::fabs(t) - 1;
    // The bounds lie just inside the 64-bit range, so the conversion below is defined.
    const double bounded = std::clamp(t, -9.2e18, 9.2e18);
    const auto whole = static_cast<std::uint32_t>(static_cast<long long>(bounded));
    return static_cast<int>((whole & 0xFFFFu) % static_cast<unsigned>(frames));
}

// Numbers the sectors from down, against the growing angle: with 16 angles, down is 0, left 4, up
// 8 and right 12. The 0.5 centres each sector on its direction, and 2 * n keeps the value positive
// for facings in one turn. Facing 0 gives 28.5, cut to 28, and 28 % 16 is 12.
int cnSpriteState::_angle_index(double facing) const {
    const int n = _sprite->get_display_angles();
    if (!std::isfinite(facing))
        return -1;
    const double step = -n / (2 * PI_F);
    // Bounded first: a facing far outside [0, 2π) must not make the conversion undefined.
    const double index = std::clamp(std::trunc(facing * step - (n / 4.0 - 0.5) + 2 * n), -1e9, 1e9);
    // Narrowing to 16 bits does not disturb the remainder, since 65536 is a multiple of both 16
    // and 32. A negative value leaves a negative index, which test_angles rejects.
    const auto e = static_cast<std::int16_t>(static_cast<long long>(index));
    return e % n;
}

bool cnSpriteState::test_angles(const cnSpriteTile& tile) const {
    const std::uint32_t f = tile.edgeFlags;
    const bool mirror = _sprite->get_mirror_horizontal();
    const auto has = [f](std::uint32_t bit) { return (f & bit) != 0; };
    const auto alternate_ok = [&] {
        return !(has(cnSpriteTile::ALTERNATE) && !_alternate) && !(has(cnSpriteTile::NOT_ALTERNATE) && _alternate);
    };
    // A set bit requires its condition.
    const auto require = [&](std::uint32_t bit, bool condition) { return !has(bit) || condition; };
    switch (_sprite->get_display_angles()) {
    case 2: {
        if (!alternate_ok())
            return false;
        // With mirroring one picture serves both sides, so the left and right bits are not
        // consulted.
        if (mirror)
            return true;
        const bool left = faces_left_half();
        return require(cnSpriteTile::FACING_LEFT, left) && require(cnSpriteTile::NOT_FACING_LEFT, !left) &&
               require(cnSpriteTile::FACING_RIGHT, !left) && require(cnSpriteTile::NOT_FACING_RIGHT, left);
    }
    case 4: {
        bool ok = alternate_ok() && require(cnSpriteTile::FACING_UP, faces_up()) &&
                  require(cnSpriteTile::NOT_FACING_UP, !faces_up()) &&
                  require(cnSpriteTile::FACING_DOWN, faces_down()) &&
                  require(cnSpriteTile::NOT_FACING_DOWN, !faces_down());
        if (!mirror)
            return ok && require(cnSpriteTile::FACING_LEFT, faces_left()) &&
                   require(cnSpriteTile::NOT_FACING_LEFT, !faces_left()) &&
                   require(cnSpriteTile::FACING_RIGHT, faces_right()) &&
                   require(cnSpriteTile::NOT_FACING_RIGHT, !faces_right());
        // The right-hand bits stand for both sides when mirroring is on.
        const bool across = faces_right() || faces_left();
        return ok && require(cnSpriteTile::FACING_RIGHT, across) && require(cnSpriteTile::NOT_FACING_RIGHT, !across);
    }
    case 8: {
        const double a = _facing;
        // Each range is 135 degrees wide and overlaps its neighbours by 45. An overlap is a
        // diagonal: at three eighths of a turn both up and left hold, so ul is set and both are
        // cleared. After these steps exactly one of the eight directions remains for a facing
        // within one turn.
        bool up = a > eighths(1) && a <= eighths(7), left = a > eighths(5) && a <= eighths(11);
        bool down = a > eighths(9) && a <= eighths(15), right = a > eighths(13) || a <= eighths(3);
        const bool ul = up && left;
        if (ul) up = left = false;
        const bool ur = up && right;
        if (ur) up = right = false;
        const bool dl = down && left;
        if (dl) down = left = false;
        const bool dr = down && right;
        if (dr) down = right = false;
        bool ok = alternate_ok();
        const bool fu = has(cnSpriteTile::FACING_UP), fr = has(cnSpriteTile::FACING_RIGHT);
        const bool fl = has(cnSpriteTile::FACING_LEFT), fd = has(cnSpriteTile::FACING_DOWN);
        if (!mirror) {
            ok = ok && (!fu || up) && (!fr || right) && (!fl || left) && (!fd || down);
            // A tile with two neighbouring bits, such as up and right, can't meet both single
            // tests, so the pair is matched against its diagonal here.
            return ok || (fu && fr && ur) || (fd && fr && dr) || (fu && fl && ul) || (fd && fl && dl);
        }
        ok = ok && (!fu || up) && (!fr || right || left) && (!fd || down);
        // As above, with the right bit also matching left and both left diagonals.
        return ok || (fu && fr && (ur || ul)) || (fd && fr && (dr || dl));
    }
    case 16:
    case 32: {
        double facing = _facing;
        // A mirrored facing shows the pose drawn for its reflection across the vertical.
        if (mirror && is_mirrored()) {
            // Straight left (half a turn) becomes 0, straight right. Facings below the horizontal
            // come out negative and are brought back by a full turn.
            facing = PI_F - facing;
            if (facing < 0)
                facing += 2 * PI_F;
        }
        const int e = _angle_index(facing);
        // The range test comes first, so angleTags is read only at 0 to 31.
        return e >= 0 && e < SPRITE_MAX_ANGLES && tile.angleTags[e];
    }
    default: return true;
    }
}

// Entries with mode 1 list the actions a tile is shown in; another mode hides it during that
// action. Frame marks work the same way within the current action: marks of 1 on frames 2 and 3
// show the tile on those only, and another mark hides it on its frame.
bool cnSpriteState::test_action_frames(const cnSpriteTile& tile) const {
    // An id that names no action of the sprite is no current action.
    const cnSpriteAction* action = get_current_action();
    bool any_positive = false, current_positive = false;
    for (const auto& [id, entry] : tile.actionFrames) {
        const bool current = action && id == _action;
        if (entry.mode == 1) {
            any_positive = true;
            current_positive = current_positive || current;
        } else if (current) {
            return false;
        }
        if (!current)
            continue;
        const int frame = current_frame(*action);
        bool positive_frame = false, frame_positive = false;
        for (const auto& [number, mark] : entry.frames) {
            if (mark == 1) {
                positive_frame = true;
                frame_positive = frame_positive || number == frame;
            } else if (number == frame) {
                return false;
            }
        }
        if (positive_frame && !frame_positive)
            return false;
    }
    // Without any mode 1 entry the tile suits every action not excluded above. With one, it needs
    // the current action among them, so it is hidden when there is no current action.
    return !any_positive || current_positive;
}

// A tile that asks for the same switch both on and off is never shown.
bool cnSpriteState::test_switches(const cnSpriteTile& tile) const {
    for (int k = 0; k < 6; ++k)
        if ((tile.switchOn[k] && !_switches[k]) || (tile.switchOff[k] && _switches[k]))
            return false;
    return true;
}

// All four conditions must hold; the hidden mark is tested first and spares the others.
bool cnSpriteState::is_tile_visible(const cnSpriteTile& tile) const {
    return !tile.hidden && test_angles(tile) && test_action_frames(tile) && test_switches(tile);
}

}  // namespace Ivra::Nira
