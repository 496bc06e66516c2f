// cInputAnalog: its value through dead zone and saturation, threshold crossings, name, stream form.
#include "input/input_analog.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "services/api_input.h"
#include "input/input_names.h"
#include "util/binary_stream.h"
#include "util/numeric.h"

namespace Ivra {

namespace {

// The mouse axes move in screen units; a tenth of them compares with a pad's -1 to 1.
bool is_mouse_axis(int id) { return id == 0 || id == 1; }

}  // namespace

cInputAnalog::cInputAnalog(std::int16_t id, std::int16_t pad, float dead_zone, float saturation, bool invert)
    : id(id), pad(pad), dead_zone(dead_zone), saturation(saturation), invert(invert) {}

// Turns the stored pair into one analog id, or -1 when it names no input, which callers treat as
// an input at rest.
int cInputAnalog::get_resolved_id() const {
    if (id < 0) return -1;
    // Pad -1 means the id is already complete; otherwise it counts within the given pad and must
    // be below the per-pad limit.
    if (pad == -1) return is_analog_input_id(id) ? id : -1;
    if (pad < 0 || pad >= INPUT_PAD_COUNT || id >= INPUT_PAD_ANALOG_COUNT) return -1;
    return pad_analog_input_id(id, pad);
}

float cInputAnalog::get_value(cApiInput& input) const {
    const int resolved = get_resolved_id();
    if (resolved < 0) return 0.0f;
    float v = static_cast<float>(input.analog(resolved));
    if (is_mouse_axis(resolved)) v = static_cast<float>(v * 0.1);
    // Written as a negation so that NaN also gives 0; a value exactly on the dead zone counts as
    // inside.
    if (!(std::fabs(v) > dead_zone)) return 0.0f;
    const float s = v >= 0 ? 1.0f : -1.0f;
    const float i = invert ? -1.0f : 1.0f;
    // Any push past the dead zone is a full one here, and returning now avoids dividing by zero
    // below.
    if (saturation == 1.0f) return s * i;
    // Rescales so travel starts at 0 on the dead zone's edge. With dead zone 0.2 and saturation
    // 0.5, a value of 0.4 gives 0.25, then 0.5; from 0.6 on the result stays at 1.
    const float h = (std::fabs(v) - dead_zone) * (1.0f / (1.0f - dead_zone));
    const float t = clamp<float>(h / (1.0f - saturation), 0.0f, 1.0f);
    return s * t * i;
}

bool cInputAnalog::read_travel(cApiInput& input, float& current, float& previous) const {
    const int resolved = get_resolved_id();
    if (resolved < 0) return false;
    const double c = input.analog(resolved);
    const double d = input.analog_delta(resolved);
    const double scale = is_mouse_axis(resolved) ? 0.1 : 1.0;
    current = static_cast<float>(c * scale);
    // The earlier value is rebuilt from the delta: a mouse axis at 30 with delta 20 gives 3 now
    // and 1 before. Dead zone, saturation and inversion are not applied.
    previous = static_cast<float>((c - d) * scale);
    return true;
}

bool cInputAnalog::is_pushed_negative(cApiInput& input) const {
    float current = 0, previous = 0;
    // True only for the step that crosses the edge: with dead zone 0.2, going from -0.1 to -0.3
    // counts, staying at -0.3 does not.
    return read_travel(input, current, previous) && current < -dead_zone && previous >= -dead_zone;
}

bool cInputAnalog::is_pushed_positive(cApiInput& input) const {
    float current = 0, previous = 0;
    return read_travel(input, current, previous) && current > dead_zone && previous <= dead_zone;
}

bool cInputAnalog::is_returned_to_center(cApiInput& input) const {
    float current = 0, previous = 0;
    // The edge itself counts as outside here, so with a dead zone of 0 this is never true.
    return read_travel(input, current, previous) && std::fabs(current) < dead_zone &&
           std::fabs(previous) >= dead_zone;
}

std::string cInputAnalog::get_name() const { return analog_input_name(get_resolved_id()); }

void cInputAnalog::write(std::ostream& out) const {
    // The pad goes before the id, the reverse of the constructor; read() must keep this order.
    write_binary(out, pad);
    write_binary(out, id);
    write_binary(out, dead_zone);
    write_binary(out, saturation);
    write_binary(out, static_cast<std::uint8_t>(invert ? 1 : 0));
}

bool cInputAnalog::read(std::istream& in) {
    // Read into a local first, so a stream that fails midway leaves this object unchanged.
    cInputAnalog r;
    std::uint8_t flag = 0;
    if (!read_binary(in, r.pad) || !read_binary(in, r.id) || !read_binary(in, r.dead_zone) ||
        !read_binary(in, r.saturation) || !read_binary(in, flag))
        return false;
    r.invert = flag != 0;
    *this = r;
    return true;
}

}  // namespace Ivra
