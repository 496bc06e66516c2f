// cInputDigital: resolving its inputs, the masking table of its queries, names and stream form.
#include "input/input_digital.h"

#include <glog/logging.h>

#include <istream>
#include <ostream>

#include "services/api_input.h"
#include "input/input_names.h"
#include "util/binary_stream.h"

namespace Ivra {

// Answers questions about a binding of up to two digital inputs by turning each stored input and
// pad pair into one digital id and combining the input service's answers under the masking mode.
// The public questions all go through query, which works on the ids from resolve, so an unset or
// out-of-range half answers false. The names use the same ids. write and read carry the five
// fields in the same order, which must stay in step.
cInputDigital::cInputDigital(std::int16_t primary, std::int16_t secondary, std::int32_t masking)
    : primary(primary), secondary(secondary), masking(masking) {}

cInputDigital::cInputDigital(std::int16_t primary, std::int16_t primary_pad, std::int16_t secondary,
                             std::int16_t secondary_pad, std::int32_t masking)
    : primary(primary), primary_pad(primary_pad), secondary(secondary), secondary_pad(secondary_pad),
      masking(masking) {}

// A binding read from a stream may hold anything: what lies outside the id spaces counts as unset.
int cInputDigital::resolve(std::int16_t input, std::int16_t pad) {
    if (input < 0) return -1;
    // Without a pad the number already is a digital id, and the pads' own ids up to 287 pass here
    // too.
    if (pad == -1) return is_digital_input_id(input) ? input : -1;
    // The index is checked as well as the pad, because index 45 on pad 0 would give 108 + 45 =
    // 153, which is the Any input of the next pad.
    if (pad < 0 || pad >= INPUT_PAD_COUNT || input >= INPUT_PAD_DIGITAL_COUNT) return -1;
    return pad_digital_input_id(input, pad);
}

namespace {

bool ask(cApiInput& input, int id, auto what) {
    // An id of -1 never reaches the service. Under Not an unset secondary therefore never blocks
    // the primary, and under And an unset half keeps hold and pressed false.
    return id >= 0 && what(input, id);
}

}  // namespace

// Left to right, so that a call whose answer cannot change the result is not made.
bool cInputDigital::query(cApiInput& input, eQuery what) const {
    const int p = get_primary_id();
    const int s = get_secondary_id();
    const auto held = [](cApiInput& in, int id) { return in.hold(id); };
    const auto asked = [what](cApiInput& in, int id) {
        switch (what) {
            case eQuery::hold: return in.hold(id);
            case eQuery::pressed: return in.is_pressed(id);
            case eQuery::hold_press: return in.hold_press(id);
            case eQuery::release: return in.release(id);
            case eQuery::double_press: return in.double_press(id);
        }
        return false;
    };
    switch (masking) {
        case INPUT_DIGITAL_MASKING_OR:
            return ask(input, p, asked) || ask(input, s, asked);
        case INPUT_DIGITAL_MASKING_AND:
            if (what == eQuery::hold) return ask(input, p, held) && ask(input, s, held);
            // The chord counts as released when the last of its two inputs goes up: letting go of
            // the primary while the secondary is held gives false, and the later release of the
            // secondary gives true.
            if (what == eQuery::release)
                return (!ask(input, p, held) && ask(input, s, asked)) ||
                       (ask(input, p, asked) && !ask(input, s, held));
            // Both pressed in one update is the chord too: after a long update (a script that
            // ran on) its presses and releases all come in one, and neither key is held at its end.
            return (ask(input, p, held) && ask(input, s, asked)) ||
                   (ask(input, p, asked) && (ask(input, s, held) || (what == eQuery::pressed && ask(input, s, asked))));
        case INPUT_DIGITAL_MASKING_NOT:
            // The secondary is a veto by being held, whatever the question about the primary is.
            return ask(input, p, asked) && !ask(input, s, held);
        case NUM_INPUT_DIGITAL_MASKINGS:
            LOG(ERROR) << "ASSERT: " << "invalid digital input mask";
            return false;
        // masking is a plain integer that read fills from any byte, so values beyond the enum can
        // arrive here.
        default:
            return false;
    }
}

bool cInputDigital::is_active(cApiInput& input) const { return query(input, eQuery::hold); }
bool cInputDigital::is_triggered(cApiInput& input) const { return query(input, eQuery::pressed); }
bool cInputDigital::is_released(cApiInput& input) const { return query(input, eQuery::release); }
bool cInputDigital::is_hold_pressed(cApiInput& input) const { return query(input, eQuery::hold_press); }
bool cInputDigital::is_double_pressed(cApiInput& input) const { return query(input, eQuery::double_press); }

std::string cInputDigital::get_primary_name() const { return digital_input_name(get_primary_id()); }
std::string cInputDigital::get_secondary_name() const { return digital_input_name(get_secondary_id()); }

std::string cInputDigital::get_description() const {
    if (primary == -1 && secondary == -1) return digital_input_name(-1);
    if (secondary == -1) return get_primary_name();
    if (primary == -1) return get_secondary_name();
    // Guards the table index against such values; an unknown one leaves the word empty and the two
    // names still appear.
    const bool known = masking >= 0 && masking < static_cast<int>(INPUT_DIGITAL_MASK_NAMES.size());
    const std::string word = known ? INPUT_DIGITAL_MASK_NAMES[masking] : std::string();
    return get_primary_name() + " " + word + " " + get_secondary_name();
}

void cInputDigital::write(std::ostream& out) const {
    write_binary(out, primary_pad);
    write_binary(out, primary);
    write_binary(out, secondary_pad);
    write_binary(out, secondary);
    write_binary(out, static_cast<std::uint8_t>(masking));
}

bool cInputDigital::read(std::istream& in) {
    // Reads into a temporary, since a stream that ends at the fourth field would otherwise leave
    // the first three overwritten.
    cInputDigital r;
    std::uint8_t mask = 0;
    if (!read_binary(in, r.primary_pad) || !read_binary(in, r.primary) || !read_binary(in, r.secondary_pad) ||
        !read_binary(in, r.secondary) || !read_binary(in, mask))
        return false;
    r.masking = mask;
    *this = r;
    return true;
}

}  // namespace Ivra
