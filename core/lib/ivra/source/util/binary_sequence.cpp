// Length-prefixed sequences: the flag vector, one byte per flag.
#include "util/binary_sequence.h"

#include <ostream>

namespace Ivra {

// Stores a flag vector as a count followed by one byte per flag, and reads it back by appending to
// the caller's vector, with any non-zero byte taken as true.
void write_flags(std::ostream& out, const std::vector<bool>& flags) {
    write_length(out, flags.size());
    for (bool flag : flags) write_binary<std::uint8_t>(out, flag ? 1 : 0);
}

bool read_flags(std::istream& in, std::vector<bool>& flags) {
    std::uint32_t count = 0;
    if (!read_length(in, count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t flag = 0;
        if (!read_binary(in, flag)) return false;
        flags.push_back(flag != 0);
    }
    return true;
}

}  // namespace Ivra
