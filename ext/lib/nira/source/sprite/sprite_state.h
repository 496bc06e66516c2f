// cnSpriteState: one user's playback of a sprite: action, time, facing, colours, and drawing by layer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classes/color.h"
#include "classes/vector.h"
#include "sprite/sprite.h"

namespace Ivra {
class cApplication;
}

namespace Ivra::Nira {

class cnSpriteState {
public:
    cnSpriteState(cApplication& application, std::shared_ptr<const cnSprite> sprite);
    cnSpriteState(const cnSpriteState&) = default;

    // Switches the action without resetting the time.
    void set_action(const std::string& name);
    void set_time(double time) { _time = time; }
    void set_facing(double facing) { _facing = facing; }
    void set_offset(const cVector2D<double>& offset) { _offset = offset; }
    void set_scale(const cVector2D<double>& scale) { _scale = scale; }
    void set_color(const cColor& color) { _color = color; }
    double get_time() const { return _time; }
    double get_facing() const { return _facing; }
    const cVector2D<double>& get_scale() const { return _scale; }
    const cColor& get_color() const { return _color; }
    std::uint64_t get_action_id() const { return _action; }
    const std::shared_ptr<const cnSprite>& get_sprite() const { return _sprite; }
    // Null when the id names no action of the sprite.
    const cnSpriteAction* get_current_action() const { return _sprite->get_action(_action); }

    bool faces_left_half() const;
    bool faces_up() const;
    bool faces_left() const;
    bool faces_down() const;
    bool faces_right() const;
    bool is_mirrored() const;
    cVector2D<long long> get_draw_offset() const;
    cVector2D<long long> get_ground_offset() const;
    double get_progress() const;
    const cnSpriteHitbox* get_current_hitbox() const;
    // 1 when a one-shot action has reached its end, else 0.
    int update(float dt);

    bool is_tile_visible(const cnSpriteTile& tile) const;
    bool test_angles(const cnSpriteTile& tile) const;
    bool test_action_frames(const cnSpriteTile& tile) const;
    bool test_switches(const cnSpriteTile& tile) const;
    // The frame the current action shows now; -1 for an action of no frames.
    int current_frame(const cnSpriteAction& action) const;

    // Draws layer 0 to 3; reuses its cell list, so a warm draw allocates nothing.
    void draw(int layer, const cColor& color);

private:
    int _angle_index(double facing) const;
    // Seconds the action lasts; -1 without an action or with a rate of 0.
    double _duration(const cnSpriteAction* action) const;

    std::shared_ptr<const cnSprite> _sprite;
    cVector2D<double> _scale{1, 1};
    cColor _color{1, 1, 1, 1};
    bool _alternate = false;
    double _facing = 0;
    double _time = 0;
    cVector2D<double> _offset{0, 0};
    std::uint64_t _action;
    cApplication* _application;
    std::vector<cColor> _textureTints;
    std::vector<std::int32_t> _assetChoices;
    std::vector<cColor> _recolorColors;
    std::array<bool, 6> _switches{};
    struct Cell {
        std::int16_t x;
        std::int16_t y;
    };
    std::vector<Cell> _cells;
};

}  // namespace Ivra::Nira
