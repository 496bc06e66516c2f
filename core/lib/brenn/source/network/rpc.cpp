// cRPC: the registry of event factories and building an event from its ids.
#include "network/rpc.h"

#include <glog/logging.h>

#include "network/net_packet_types.h"

namespace Ivra {

std::uint64_t cRPC::get_packet_type() const { return BRENN_PACKET_EVENT; }

std::map<std::uint64_t, cRPC::Factory*>& cRPC::factoryMap() {
    static std::map<std::uint64_t, Factory*> factories;
    return factories;
}

std::shared_ptr<cRPC> cRPC::make(std::uint64_t event, std::uint64_t user) {
    const auto found = factoryMap().find(event);
    if (found == factoryMap().end() || found->second == nullptr) {
        LOG(ERROR) << "ASSERT: " << "Could not find an rpc factory for eventId " << event;
        return nullptr;
    }
    return found->second->create(user);
}

}  // namespace Ivra
