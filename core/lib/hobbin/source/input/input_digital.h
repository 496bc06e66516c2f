// cInputDigital: up to two digital inputs combined by Or, And or Not, asked of the input service.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace Ivra {

class cApiInput;

class cInputDigital {
public:
    enum InputDigitalMasking : std::int32_t {
        INPUT_DIGITAL_MASKING_OR = 0,
        INPUT_DIGITAL_MASKING_AND = 1,
        INPUT_DIGITAL_MASKING_NOT = 2,
        NUM_INPUT_DIGITAL_MASKINGS = 3,
    };

    // An input is a digital id when its pad is -1, else the index within that pad; -1 is unset.
    std::int16_t primary = -1;
    std::int16_t primary_pad = -1;
    std::int16_t secondary = -1;
    std::int16_t secondary_pad = -1;
    std::int32_t masking = INPUT_DIGITAL_MASKING_OR;

    cInputDigital() = default;
    cInputDigital(std::int16_t primary, std::int16_t secondary, std::int32_t masking);
    cInputDigital(std::int16_t primary, std::int16_t primary_pad, std::int16_t secondary,
                  std::int16_t secondary_pad, std::int32_t masking);

    bool is_active(cApiInput& input) const;
    bool is_triggered(cApiInput& input) const;
    bool is_released(cApiInput& input) const;
    bool is_hold_pressed(cApiInput& input) const;
    bool is_double_pressed(cApiInput& input) const;

    bool is_bound() const { return primary != -1 || secondary != -1; }
    // The digital id of an input, or -1 when it is unset or lies outside the id spaces.
    int get_primary_id() const { return resolve(primary, primary_pad); }
    int get_secondary_id() const { return resolve(secondary, secondary_pad); }
    std::string get_primary_name() const;
    std::string get_secondary_name() const;
    std::string get_description() const;

    // 9 bytes: primary_pad, primary, secondary_pad, secondary (16-bit), masking (one byte).
    void write(std::ostream& out) const;
    // Leaves the binding unchanged and returns false when the stream ends early.
    bool read(std::istream& in);

    static int resolve(std::int16_t input, std::int16_t pad);

private:
    enum class eQuery { hold, pressed, hold_press, release, double_press };
    bool query(cApiInput& input, eQuery what) const;
};

}  // namespace Ivra
