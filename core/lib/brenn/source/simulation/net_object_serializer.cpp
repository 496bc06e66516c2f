// cNetObjectSerializer: the one building of the binding list, and the walks that write and
// read through it.
#include "simulation/net_object_serializer.h"

#include <glog/logging.h>

#include "network/net_packet.h"

namespace Ivra {

// call_once publishes the filled list to every thread that passes it; a hook that throws leaves
// the list empty, and the next use tries again.
bool cNetObjectSerializer::ready(const void* object) {
    std::call_once(_built, [&] {
        try {
            _create_bindings(object);
        } catch (...) {
            _bindings.clear();
            throw;
        }
    });
    if (_bindings.empty()) {
        LOG(ERROR) << "ASSERT: " << "No bindings found for this object type";
        return false;
    }
    return true;
}

void cNetObjectSerializer::serialize(cNetPacket& output, const void* object) {
    if (!ready(object)) return;
    for (const auto& binding : _bindings) binding->write(output, object);
}

bool cNetObjectSerializer::deserialize(cNetPacket& input, void* object) {
    if (!ready(object)) return false;
    for (const auto& binding : _bindings)
        if (!binding->read(input, object)) return false;
    return true;
}

}  // namespace Ivra
