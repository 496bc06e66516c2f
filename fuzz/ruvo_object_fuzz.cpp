// libFuzzer target: bytes read as a physical scene object (the base's 52 bytes, then motion,
// mass, kind and flag). A read must never crash; one that throws must leave the object exactly
// as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "object/object_physical.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Ivra::Ruvo::crObjectPhysical object(nullptr, 0);
    object.position = {1, 2, 3};
    object.radius = 4;
    object.id = 5;
    std::ostringstream before;
    object.serialize(before);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        object.deserialize(in);
    } catch (const std::runtime_error&) {
        std::ostringstream after;
        object.serialize(after);
        if (after.str() != before.str()) std::abort();
    }
    return 0;
}
