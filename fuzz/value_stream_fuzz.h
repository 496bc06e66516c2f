// The value stream reader's fuzz step, for the targets that fuzz it with types of their own:
// any bytes must give a value or a script exception, never a crash, a leak or a huge
// allocation. The first byte picks the trust of the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "values/quen_var.h"

namespace Ivra::fuzz {

inline void read_value_stream(cQuenContextStated& context, const uint8_t* data, size_t size) {
    if (size == 0) return;
    const auto trust = data[0] & 1 ? eQuenStreamTrust::trusted : eQuenStreamTrust::untrusted;
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        const tQuenVarPtr value = context.deserialize_variable(stream, trust);
        if (!value) return;
        // What was read can be written again, printed and copied.
        std::ostringstream out;
        context.serialize_variable(out, value);
        (void)value->to_string();
        (void)value->clone(context, false, false);
    } catch (const exQuen&) {
    } catch (const std::runtime_error&) {
        // the text form of a value nested to the limit
    }
}

}  // namespace Ivra::fuzz
