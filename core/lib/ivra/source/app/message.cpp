// cMessage constructors.
#include "app/message.h"

#include <stdexcept>
#include <utility>

#include "util/strings.h"

namespace Ivra {

// A read-only payload leaves _mutable_payload null, so the two pointers tell whether the payload
// may be changed.
cMessage::cMessage(std::uint64_t id, const void* sender, const void* payload)
    : _id(id), _mutable_payload(nullptr), _payload(payload), _sender(sender) {}

cMessage::cMessage(std::uint64_t id, const void* sender, void* payload)
    : _id(id), _mutable_payload(payload), _payload(payload), _sender(sender) {}

// The message shares ownership, so the payload lives at least as long as it does. Members are
// initialised in declaration order, so _kept_payload must stay declared after both pointers: once
// payload is moved from, get answers null.
cMessage::cMessage(std::uint64_t id, const void* sender, std::shared_ptr<void> payload)
    : _id(id), _mutable_payload(payload.get()), _payload(payload.get()), _sender(sender),
      _kept_payload(std::move(payload)) {}

// The named forms only hash the name; equal names give equal ids.
cMessage::cMessage(const std::string& name, const void* sender, const void* payload)
    : cMessage(hash64(name), sender, payload) {}

cMessage::cMessage(const std::string& name, const void* sender, void* payload)
    : cMessage(hash64(name), sender, payload) {}

cMessage::cMessage(const std::string& name, const void* sender, std::shared_ptr<void> payload)
    : cMessage(hash64(name), sender, std::move(payload)) {}

void cMessage::deep_copy(const cMessage&) const { throw std::runtime_error("Cannot deep copy messages"); }

}  // namespace Ivra
