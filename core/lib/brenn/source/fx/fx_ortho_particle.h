// cFXOrthoParticle, a sprite or text moving with drag, and cFXOrthoEmitter, which copies a
// template particle into the particle pool at a steady rate.
#pragma once

#include <string>
#include <vector>

#include "classes/vector.h"
#include "fx/fx_ortho.h"
#include "fx/fx_pool.h"
#include "graphics/graphics_records.h"

namespace Ivra {

struct sFXFloat2 {
    float x = 0;
    float y = 0;
};

class cFXOrthoParticle final : public cFXOrtho {
public:
    static constexpr int MAX_SIZES = 6;
    using tVec2 = cVector2D<double>;

    cFXOrthoParticle();

    // An empty size list acts as one (0, 0) key; a frame count below 1 counts as 1.
    void init(const tVec2& position, const std::vector<tVec2>& sizes, const std::vector<cColor>& colors, float life,
              const tVec2& velocity, const tVec2& acceleration, const tVec2& drag, const cTextureHandle& texture,
              std::int16_t frames, std::int16_t frame_advance, float start_frame, const std::string& text);
    void copy_from(const cFXOrthoParticle* source);
    bool update(float seconds) override;
    void draw(cApiGraphics& graphics) override;
    // The last key at birth, the first at expiry.
    cVector2D<long long> get_size() const;

    void set_position(const tVec2& position) { _position = {float(position.x), float(position.y)}; }
    void set_velocity(const tVec2& velocity) { _velocity = {float(velocity.x), float(velocity.y)}; }
    tVec2 get_position() const { return {_position.x, _position.y}; }
    tVec2 get_velocity() const { return {_velocity.x, _velocity.y}; }
    float get_frame() const { return _frame; }
    const cTextureHandle& get_texture() const { return _texture; }

private:
    sFXFloat2 _position, _velocity, _acceleration, _drag;
    tVec2 _sizes[MAX_SIZES];
    std::int16_t _size_count = 1;
    cTextureHandle _texture{-1, -1};
    std::int16_t _frames = 1;
    std::int16_t _frame_advance = 0;
    float _frame = 0;
    std::string _text;
};

class cFXOrthoEmitter {
public:
    using tVec2 = cVector2D<double>;

    void init(const tVec2& center, const tVec2& spread, float life, float rate, float speed);
    // Emits into the pool (dropping emissions it has no slot for); true once expired.
    bool update(float seconds, cFXPool<cFXOrthoParticle>& particles);

    bool is_active() const { return _active; }
    void deactivate() { _active = false; }
    cFXOrthoParticle& get_template() { return _template; }
    float get_accumulator() const { return _accumulator; }

private:
    void _emit(cFXPool<cFXOrthoParticle>& particles);

    bool _active = false;
    cFXOrthoParticle _template;
    tVec2 _center, _spread;
    float _speed = 0;
    float _life = 0;
    float _life_total = 0;
    float _accumulator = 0;
    float _rate = 0;
};

}  // namespace Ivra
