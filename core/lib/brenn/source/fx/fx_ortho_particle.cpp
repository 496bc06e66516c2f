// cFXOrthoParticle and cFXOrthoEmitter: motion, size over life, sprite and text draws, emission.
#include "fx/fx_ortho_particle.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdint>

#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "util/random.h"
#include "util/trig_tables.h"

namespace Ivra {

// Moves sprites and texts under acceleration and drag, and lets emitters fill the particle pool
// with copies of a template. A particle's update changes velocity, position and frame before the
// base spends its life, and draw derives size and colour from the life that is left. An emitter
// turns elapsed time into a number of emissions; each takes a free slot, copies the template into
// it and then sets a random position and velocity.
cFXOrthoParticle::cFXOrthoParticle() = default;

void cFXOrthoParticle::init(const tVec2& position, const std::vector<tVec2>& sizes, const std::vector<cColor>& colors,
                            float life, const tVec2& velocity, const tVec2& acceleration, const tVec2& drag,
                            const cTextureHandle& texture, std::int16_t frames, std::int16_t frame_advance,
                            float start_frame, const std::string& text) {
    cFXOrtho::init(life, colors);
    set_position(position);
    set_velocity(velocity);
    _acceleration = {float(acceleration.x), float(acceleration.y)};
    _drag = {float(drag.x), float(drag.y)};
    // Keys past MAX_SIZES are dropped.
    const int count = std::min<int>(static_cast<int>(sizes.size()), MAX_SIZES);
    for (int i = 0; i < count; ++i) _sizes[i] = sizes[i];
    if (count == 0) _sizes[0] = tVec2(0, 0);
    _size_count = static_cast<std::int16_t>(std::max(count, 1));
    _texture = texture;
    _frames = std::max<std::int16_t>(frames, 1);
    _frame_advance = frame_advance;
    _frame = start_frame;
    _text = text;
}

void cFXOrthoParticle::copy_from(const cFXOrthoParticle* source) {
    cFXOrtho::copy_from(source);
    // The base call has already logged the null source, so this only stops the copy.
    if (!source) return;
    _position = source->_position;
    _velocity = source->_velocity;
    _acceleration = source->_acceleration;
    _drag = source->_drag;
    std::copy(source->_sizes, source->_sizes + MAX_SIZES, _sizes);
    _size_count = source->_size_count;
    _texture = source->_texture;
    _frames = source->_frames;
    _frame_advance = source->_frame_advance;
    _frame = source->_frame;
    _text = source->_text;
}

bool cFXOrthoParticle::update(float dt) {
    const auto step = [dt](float& velocity, float acceleration, float drag, float& position) {
        // The order matters: drag acts on the velocity already accelerated, and the position moves
        // by the result. Velocity 10 with no acceleration, drag 0.5 and dt 0.1 becomes 9.5 and
        // moves the position by 0.95.
        velocity += acceleration * dt;
        velocity -= velocity * drag * dt;
        position += velocity * dt;
    };
    step(_velocity.x, _acceleration.x, _drag.x, _position.x);
    step(_velocity.y, _acceleration.y, _drag.y, _position.y);
    // Passes _frame_advance frames over the whole life, however many the strip has; draw wraps the
    // value into a column.
    if (_life_total > 0) _frame += static_cast<float>(_frame_advance) / _life_total * dt;
    return cFXOrtho::update(dt);
}

cVector2D<long long> cFXOrthoParticle::get_size() const {
    const int n = _size_count;
    if (n <= 1) return {fx_truncate(_sizes[0].x), fx_truncate(_sizes[0].y)};
    const double remaining = _life_total > 0 ? _life / _life_total : 0.0;
    // Runs on the life remaining, while get_color runs on the life elapsed, so size keys are read
    // from last to first. Keys 10 and 30 with a quarter of the life left give 30 * 0.25 + 10 *
    // 0.75 = 15.
    const double t = (n - 1) * remaining;
    const int i = std::clamp<int>(static_cast<std::int16_t>(t), 0, n - 2);
    const double f = t - i;
    const tVec2& a = _sizes[i];
    const tVec2& b = _sizes[i + 1];
    return {fx_truncate(b.x * f + a.x * (1 - f)), fx_truncate(b.y * f + a.y * (1 - f))};
}

void cFXOrthoParticle::draw(cApiGraphics& graphics) {
    const cVector2D<long long> at(fx_truncate(_position.x), fx_truncate(_position.y));
    const cVector2D<long long> size = get_size();
    if (!_text.empty()) {
        // Text is sized by the x of the size alone, and its y is not used.
        graphics.draw2d->draw_text(at, size.x, fx_truncate(size.x * 0.75), _text, get_color(), cTextStyle::centred(),
                                   static_cast<std::uint16_t>(-1));
        return;
    }
    const cTextureClip clip(_texture, static_cast<std::int16_t>(fx_frame_column(_frame, _frames)), 0, _frames, 1,
                            cTextureClip::default_sub_zone(), 0);
    graphics.draw2d->draw_clip_ex(at, size, clip, get_color(), cDrawOptions::centred());
}

// Leaves the template alone; it has to be set through get_template before the first update emits
// copies of it.
void cFXOrthoEmitter::init(const tVec2& center, const tVec2& spread, float life, float rate, float speed) {
    _active = true;
    _center = center;
    _spread = spread;
    _life = _life_total = life;
    _rate = rate;
    _speed = speed;
    _accumulator = 0;
}

bool cFXOrthoEmitter::update(float dt, cFXPool<cFXOrthoParticle>& particles) {
    _accumulator += dt;
    // A rate of 0 or less emits nothing (its interval would never be used up).
    if (_rate > 0) {
        const float interval = 1.0f / _rate;
        // The remainder stays for the next call, so the rate holds whatever the frame time. At
        // rate 10 a dt of 0.25 emits 2 particles and keeps about 0.05.
        while (_accumulator > interval) {
            _accumulator -= interval;
            _emit(particles);
        }
    }
    // Life is spent after emitting, so the emitter still emits in the update that ends it.
    _life -= dt;
    return _life <= 0;
}

void cFXOrthoEmitter::_emit(cFXPool<cFXOrthoParticle>& particles) {
    constexpr double two_pi = 6.2831854820251465;
    const double theta = random_real(0, two_pi);
    // Each axis has its own random factor, so the point falls inside the ellipse around the centre
    // whose half-axes are _spread.
    const tVec2 position(_center.x + fast_cos(theta) * _spread.x * random_real(0, 1),
                         _center.y + fast_sin(theta) * _spread.y * random_real(0, 1));
    const double phi = random_real(0, two_pi);
    const tVec2 velocity(fast_cos(phi) * _speed * random_real(0, 1), fast_sin(phi) * _speed * random_real(0, 1));
    cFXOrthoParticle* particle = particles.take();
    // The interval is already used up, so an emission lost to a full pool is not made up later.
    if (!particle) return;
    // Has to come before the setters, as it overwrites position and velocity. It also copies the
    // template's active flag, which is what claims the slot.
    particle->copy_from(&_template);
    particle->set_position(position);
    particle->set_velocity(velocity);
}

}  // namespace Ivra
