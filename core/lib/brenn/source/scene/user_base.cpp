// cUserBase: setting a record and its packet form, read all-or-nothing.
#include "scene/user_base.h"

#include "network/net_packet.h"

namespace Ivra {

bool cUserBase::deserialize(cNetPacket& packet) {
    std::uint16_t assigned = 0;
    std::uint64_t id = 0;
    std::string name;
    // Reads go into locals, and the members change only once the packet reports success. The order
    // must match serialize: assigned, id, name.
    packet >> assigned >> id >> name;
    if (packet.read_failed()) return false;
    _assigned = assigned;
    _id = id;
    _name = std::move(name);
    return true;
}

// Changing this order or a field's width also means changing deserialize.
void cUserBase::serialize(cNetPacket& packet) const { packet << _assigned << _id << _name; }

void cUserBase::set(std::uint64_t id, const std::string& name) {
    _id = id;
    _name = name;
    _assigned = 1;
}

}  // namespace Ivra
