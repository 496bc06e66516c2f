// cFXOrtho: life, colour keys and the gradient over the life.
#include "fx/fx_ortho.h"

#include <glog/logging.h>

#include <algorithm>
#include <cassert>

namespace Ivra {

namespace {
// Spends an effect's life and turns the share already spent into a colour. init sets the life and
// the keys, update counts the life down and reports expiry, and get_color blends two neighbouring
// keys. Derived effects call init and update from their own, and draw with the truncation and
// frame wrapping defined at the end.
const cColor white(1, 1, 1, 1);
}  // namespace

cFXOrtho::cFXOrtho() : _colors{white, white, white, white, white, white} {}

bool cFXOrtho::update(float seconds) {
    _life -= seconds;
    return _life <= 0;
}

void cFXOrtho::init(float life, const std::vector<cColor>& colors) {
    _active = true;
    _life = _life_total = life;
    const int count = std::min<int>(static_cast<int>(colors.size()), MAX_COLORS);
    for (int i = 0; i < count; ++i) _colors[i] = colors[i];
    if (count == 0) _colors[0] = white;
    _color_count = static_cast<std::int16_t>(std::max(count, 1));
}

void cFXOrtho::copy_from(const cFXOrtho* source) {
    if (!source) {
        LOG(ERROR) << "ASSERT: " << "attempt to initialize particle from null source";
        return;
    }
    _active = source->_active;
    _life = source->_life;
    _life_total = source->_life_total;
    _color_count = source->_color_count;
    for (int i = 0; i < MAX_COLORS; ++i) _colors[i] = source->_colors[i];
}

cColor cFXOrtho::get_color() const {
    const int n = _color_count;
    if (n <= 1) return _colors[0];
    // A life of 0 has already run out.
    const float elapsed = _life_total > 0 ? (_life_total - _life) / _life_total : 1.0f;
    // With 3 keys and 1 of 4 seconds left, elapsed is 0.75 and t is 1.5, halfway between keys 1
    // and 2.
    const float t = static_cast<float>(n - 1) * elapsed;
    // The cap at n - 2 keeps i + 1 a valid key; at expiry f is then 1, which gives the last key in
    // full.
    const int i = std::clamp<int>(static_cast<std::int16_t>(t), 0, n - 2);
    const float f = t - static_cast<float>(i);
    const cColor& a = _colors[i];
    const cColor& b = _colors[i + 1];
    return cColor(b.r * f + a.r * (1 - f), b.g * f + a.g * (1 - f), b.b * f + a.b * (1 - f),
                  b.a * f + a.a * (1 - f));
}

long long fx_truncate(double value) { return static_cast<long long>(value); }

int fx_frame_column(double frame, int count) {
    const int n = std::max(count, 1);
    const int column = static_cast<int>(frame) % n;
    // The remainder keeps the sign of the frame: -1 of 4 columns gives -1, which becomes 3.
    return column < 0 ? column + n : column;
}

}  // namespace Ivra
