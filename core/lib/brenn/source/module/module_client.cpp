// cModuleClient: joining, leaving, the boot and roster handlers and the welcome.
#include "module/module_client.h"

#include <glog/logging.h>

#include <stdexcept>

#include "app/application.h"
#include "app/message.h"
#include "module/module_net_nexus.h"
#include "network/net_connection_client.h"
#include "network/net_messages.h"
#include "network/net_packet.h"

namespace Ivra {

cModuleClient::cModuleClient(cApplication& application) : iModule(application) {}

cModuleClient::~cModuleClient() { get_application().get_message_router().unsubscribe(this); }

// Looked up on each call, so no pointer to the hub is kept; pre_init has to have added it first.
cModuleNetNexus& cModuleClient::hub() { return get_application().get_module<cModuleNetNexus>(); }

void cModuleClient::pre_init() { get_application().require_module<cModuleNetNexus>(); }

void cModuleClient::init() {
    // Failing the dispatch ends the client's run.
    hub().add_packet_handler(BRENN_PACKET_BOOT, cModuleNetNexus::tPacketOnlyHandler([](cNetPacket&) {
        LOG(INFO) << "Booted by Server!";
        return BRENN_PACKET_FAILED;
    }));
    hub().add_packet_handler(BRENN_PACKET_ROSTER,
                             cModuleNetNexus::tPacketOnlyHandler([this](cNetPacket& p) { return _on_roster(p); }));
}

bool cModuleClient::join(const std::string& address, const cNetPacket& packet) {
    // Stored before the attempt, so get_join_packet returns this packet even when the join fails.
    _join_packet = std::make_unique<cNetPacket>(packet);
    // The hub gets a copy of its own, as its join takes a packet it may change, while the caller's
    // is const.
    cNetPacket sent(packet);
    if (!hub().join(address, sent)) {
        LOG(ERROR) << "Could not join server";
        return false;
    }
    // Users of an earlier server must not mix with the new one's. Both containers are emptied
    // together because _departed holds ids of that table, and this comes before the message so
    // that its handlers find no old users.
    hub().get_users().clear();
    _departed.clear();
    get_application().get_message_router().send(cMessage(netmsg_connected, this, static_cast<const void*>(nullptr)));
    return true;
}

void cModuleClient::disconnect() {
    if (!hub().is_client()) {
        LOG(ERROR) << "ASSERT: " << "Module Client disconnecting while not in client mode";
        return;
    }
    // The quit packet needs the connection, so it goes out before the close. If posting fails,
    // that is only logged and leaving continues.
    cNetPacket quit(static_cast<std::uint64_t>(BRENN_PACKET_QUIT));
    if (!hub().post_packet(quit)) LOG(WARNING) << "could not post client quit packet on disconnect";
    get_application().get_message_router().send(cMessage(netmsg_disconnected, this, static_cast<const void*>(nullptr)));
    // Asked again because a handler of the message above may already have closed the connection.
    if (hub().has_connection()) hub().close();
    _welcome_value = 0;
}

// An entry whose record does not read (short, or a string length past the limit) ends the
// reading: the rest of the packet has no known place to start. What was read stays.
BRENN_PACKET_RESULT cModuleClient::_on_roster(cNetPacket& packet) {
    std::set<std::uint64_t> listed;
    try {
        read_roster(packet, listed);
    } catch (const std::runtime_error& error) {
        LOG(WARNING) << "Roster from the server ends in a broken record: " << error.what();
    }
    // Runs after a broken roster too. Users it did not get to are then marked as departed, but
    // their records stay unless the limit pushes them out, and a later roster that lists them
    // takes the mark away.
    keep_departed(listed);
    return BRENN_PACKET_HANDLED;
}

void cModuleClient::read_roster(cNetPacket& packet, std::set<std::uint64_t>& listed) {
    // The count is one byte, so a single roster brings in at most 255 entries.
    std::uint8_t count = 0;
    packet >> count;
    if (packet.read_failed()) return;
    cModuleNetNexus& nexus = hub();
    std::size_t long_names = 0;
    for (unsigned i = 0; i < count; ++i) {
        std::uint64_t user = 0;
        packet >> user;
        if (packet.read_failed()) break;
        // Read into a fresh record first: a name longer than a JOIN may carry is not kept.
        const std::size_t record = packet.tell_read();
        std::unique_ptr<cUserBase> made = nexus.make_user();
        if (!made || !made->deserialize(packet)) break;
        if (made->get_name().size() > cModuleNetNexus::max_user_name) {
            ++long_names;
            // The trial read has already moved past this record, so the next entry starts at the
            // right place. The user is not put in listed, and a record already held for them keeps
            // its former contents.
            continue;
        }
        if (cUserBase* known = nexus.find_user(user)) {
            // A known user is updated in place by rereading the bytes, so the record object stays
            // the same and pointers to it remain valid.
            packet.seek_read(record);
            if (!known->deserialize(packet)) break;
            listed.insert(user);
            continue;
        }
        const std::uint64_t held = made->get_id();
        // Filed under the id inside the record, and listed gets that same id, so keep_departed
        // matches it against the table.
        nexus.get_users()[held] = std::move(made);
        listed.insert(held);
    }
    if (long_names > 0)
        LOG(WARNING) << "Roster from the server: skipped " << long_names << " entries whose names are over "
                     << cModuleNetNexus::max_user_name << " bytes";
}

void cModuleClient::keep_departed(const std::set<std::uint64_t>& listed) {
    cModuleNetNexus& nexus = hub();
    cModuleNetNexus::tUserTable& users = nexus.get_users();
    // Marks go first for users the roster names again and for users no longer in the table, so
    // what remains is exactly those still absent.
    std::erase_if(_departed, [&](std::uint64_t user) { return listed.count(user) != 0 || users.count(user) == 0; });
    // A snapshot of the marks, so that a user already waiting keeps their place in the queue and
    // is not added twice.
    const std::set<std::uint64_t> known(_departed.begin(), _departed.end());
    // The client's own user is never marked, so a roster that leaves it out cannot lead to its
    // record being dropped here.
    for (const auto& [user, record] : users)
        if (listed.count(user) == 0 && known.count(user) == 0 && user != nexus.get_my_user_id()) _departed.push_back(user);
    // Newly absent users join at the back, so the front has been away longest. If the limit were 3
    // and the queue held 5, the first two would lose both their mark and their record.
    while (_departed.size() > cModuleNetNexus::max_departed) {
        users.erase(_departed.front());
        _departed.pop_front();
    }
}

bool cModuleClient::_on_welcome(std::uint64_t assigned_user, std::uint64_t welcome_value) {
    cNetConnectionClient* client = hub().get_client_connection();
    if (client == nullptr || client->is_handshake_complete())
        LOG(WARNING) << "WARNING: " << "Client recieved a welcome packet they weren't waiting for";
    // The message carries the address of this call's parameter, so a handler that needs the id
    // later must copy it.
    get_application().get_message_router().send(cMessage(netmsg_handshake_complete, this, &assigned_user));
    // Stored after the message, so a handler that calls get_welcome_value during it still sees the
    // former value.
    _welcome_value = welcome_value;
    // A handler of the message may have closed the connection.
    if (cNetConnectionClient* now = hub().get_client_connection()) now->set_handshake_complete(true);
    return true;
}

}  // namespace Ivra
