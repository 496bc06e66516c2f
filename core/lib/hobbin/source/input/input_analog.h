// cInputAnalog: one analog input read through a dead zone, a saturation and an invert flag.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace Ivra {

class cApiInput;

class cInputAnalog {
public:
    // An analog id when pad is -1, else the axis index within that pad; -1 is unset.
    std::int16_t id = -1;
    std::int16_t pad = -1;
    float dead_zone = 0.0f;
    // The part of the travel beyond the dead zone that already reads as full; 1 gives the sign.
    float saturation = 0.0f;
    bool invert = false;

    cInputAnalog() = default;
    cInputAnalog(std::int16_t id, std::int16_t pad, float dead_zone, float saturation, bool invert = false);

    // From -1 to 1; 0 inside the dead zone and for an unset or out-of-range input.
    float get_value(cApiInput& input) const;
    bool is_pushed_negative(cApiInput& input) const;
    bool is_pushed_positive(cApiInput& input) const;
    bool is_returned_to_center(cApiInput& input) const;

    // The analog id, or -1 when unset or outside the id space.
    int get_resolved_id() const;
    std::string get_name() const;

    // 13 bytes: pad, id (16-bit), dead_zone, saturation (32-bit floats), invert (one byte).
    void write(std::ostream& out) const;
    // Leaves the binding unchanged and returns false when the stream ends early.
    bool read(std::istream& in);

private:
    // The current and the previous value, the mouse axes scaled by 0.1.
    bool read_travel(cApiInput& input, float& current, float& previous) const;
};

}  // namespace Ivra
