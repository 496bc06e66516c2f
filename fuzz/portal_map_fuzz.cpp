// libFuzzer target: bytes read as a portal map. A read must never crash; one that throws must
// leave the model exactly as it was, and an accepted one must write back the bytes it consumed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "mesh/record_stream.h"
#include "portal/portal_map_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Ivra::Ruvo;
    crPortalMapModel::Params params{get_default_face_factory(), 2.0, 7, false};
    crPortalMapModel model(nullptr, 0, params);
    model.extrude_cube(0, 1, {2, 2, 3});
    std::ostringstream before;
    model.serialize(before);
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    try {
        model.deserialize(in);
    } catch (const cxSerialize&) {
        std::ostringstream after;
        model.serialize(after);
        if (after.str() != before.str()) std::abort();
        return 0;
    }
    const auto consumed = in.tellg() < 0 ? std::streamoff(size) : std::streamoff(in.tellg());
    std::ostringstream written;
    model.serialize(written);
    if (written.str() != input.substr(0, std::size_t(consumed))) std::abort();
    // The map it read answers the questions a scene asks of it.
    model.raycast(Ivra::cRay({0, 0, 0}, {1, 0.5, 0.25}, 0));
    return 0;
}
