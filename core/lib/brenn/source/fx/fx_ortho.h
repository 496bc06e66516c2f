// cFXOrtho: the base of the orthographic 2D effects, a life time with a colour gradient over it.
#pragma once

#include <cstdint>
#include <vector>

#include "classes/color.h"

namespace Ivra {

class cApiGraphics;

class cFXOrtho {
public:
    static constexpr int MAX_COLORS = 6;

    cFXOrtho();

    virtual void reset() { _active = false; }
    // True once the life has run out.
    virtual bool update(float seconds);
    virtual void draw(cApiGraphics& graphics) = 0;

    // An empty key list acts as one white key.
    void init(float life, const std::vector<cColor>& colors);
    // A null source is logged and nothing is copied.
    void copy_from(const cFXOrtho* source);
    // The first key at birth, the last at expiry.
    cColor get_color() const;

    bool is_active() const { return _active; }
    float get_life() const { return _life; }
    float get_life_total() const { return _life_total; }

protected:
    // Effects live in pools of their exact type; they are never deleted through the base.
    ~cFXOrtho() = default;

    bool _active = false;
    float _life = 0;
    float _life_total = 0;
    cColor _colors[MAX_COLORS];
    std::int16_t _color_count = 1;
};

// Truncation toward zero of a world position, as the graphics service takes it.
long long fx_truncate(double value);
// (v mod count) in [0, count), count taken as at least 1.
int fx_frame_column(double frame, int count);

}  // namespace Ivra
