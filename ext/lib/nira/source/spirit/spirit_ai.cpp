// cnSpiritAi: the base behaviour's defaults and its messages on the spirit router.
#include "spirit/spirit_ai.h"

#include "app/message.h"
#include "app/message_router.h"
#include "spirit/spirit_router.h"
#include "util/strings.h"

namespace Ivra::Nira {

// Gives a behaviour its idle defaults and passes its messages to the spirit router. Names are
// hashed to 64-bit ids on the way, so sending by name and sending by the name's hash64 value reach
// the same subscriptions.
cnSpiritAi::cnSpiritAi(cModuleHobbin* platform, cnSpirit* spirit, const cDovValue&)
    : _platform(platform), _spirit(spirit) {}

// Unsubscribes by address while the object still exists, so the router is not left holding a dead
// behaviour.
cnSpiritAi::~cnSpiritAi() { get_spirit_router().unsubscribe(this); }

std::int32_t cnSpiritAi::update(iSpiritWorldContext*, float) { return 0; }

std::int32_t cnSpiritAi::step(iSpiritWorldContext*, float) { return 0; }

void cnSpiritAi::send(std::uint64_t id, cnSpiritMessageData* payload) const {
    // A null target must stop here: the router takes null as everyone, which is how broadcast
    // calls it.
    if (payload == nullptr || payload->target == nullptr)
        return;
    get_spirit_router().send(cMessage(id, this, static_cast<void*>(payload)), payload->target);
}

void cnSpiritAi::send(const std::string& name, cnSpiritMessageData* payload) const { send(hash64(name), payload); }

void cnSpiritAi::broadcast(const std::string& name, void* payload) const { broadcast(hash64(name), this, payload); }

void cnSpiritAi::broadcast(std::uint64_t id, const cnSpiritAi* sender, void* payload) {
    get_spirit_router().send(cMessage(id, sender, payload), nullptr);
}

void cnSpiritAi::broadcast(const std::string& name, const cnSpiritAi* sender, void* payload) {
    broadcast(hash64(name), sender, payload);
}

}  // namespace Ivra::Nira
