// cModuleNetNexus: start-up, the connection's life, the handler registry, the dispatch, remote
// events and the client's frame. The server's frame, joins and the roster are in
// module_net_nexus_server.cpp.
#include "module/module_net_nexus.h"

#include <glog/logging.h>

#include <stdexcept>

#include "app/application.h"
#include "app/message.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "network/api_network.h"
#include "network/net_connection_client.h"
#include "network/net_connection_server.h"
#include "network/net_io.h"
#include "network/net_messages.h"
#include "network/net_packet.h"
#include "network/rpc.h"

namespace Ivra {

// Owns the single network connection of the program, as server or client, and brings its packets
// to the code that wants them. init prepares the socket layer, host or join then installs a
// connection, and update reads it once a frame. Each packet is announced on the message router and
// goes either to the registered handlers or, for events, to a cRPC object built from its id.
// Handlers may close or replace the connection in mid-frame, so each change raises _generation and
// the client's packet loop checks it before every packet.
cModuleNetNexus::cModuleNetNexus(cApplication& application, tUserFactory user_factory)
    : iModule(application), _users(std::make_unique<tUserTable>()), _user_factory(std::move(user_factory)) {
    subscribe();
}

cModuleNetNexus::~cModuleNetNexus() {
    // Closed explicitly and first: the connection works on _io and must be gone before the members
    // are destroyed. Messages sent during the close still find the subscriptions in place.
    _connection.reset();
    get_application().get_message_router().unsubscribe(this);
}

void cModuleNetNexus::subscribe() {
    cMessageRouter& router = get_application().get_message_router();
    router.subscribe(this, [](const cMessage&) {}, netmsg_connected);
    // Users and ids belong to one connection. Left over, they would mix with those of the next.
    router.subscribe(this, [this](const cMessage&) {
        _users->clear();
        _departed.clear();
        _my_user_id = 0;
    }, netmsg_disconnected);
    router.subscribe(this, [this](const cMessage& message) {
        // request_event compares against this id, so a client can send only its own events once
        // the handshake has set it.
        if (const auto* user = static_cast<const std::uint64_t*>(message.get_payload())) _my_user_id = *user;
    }, netmsg_handshake_complete);
}

void cModuleNetNexus::pre_init() { get_application().get_module<cModuleHobbin>().add_api<cApiNetwork>(); }

void cModuleNetNexus::init() {
    cApplication& application = get_application();
    if (!application.has_module<cModuleHobbin>())
        throw std::runtime_error("Cannot use the netNexus module without the hobbin module");
    // The services must be in place before _io is made, and _io before host or join, since both
    // pass it to the new connection.
    _platform = &application.get_module<cModuleHobbin>();
    if (!_platform->has_api<cApiNetwork>())
        throw std::runtime_error("Cannot use the netNexus module without the network api");
    _network = &_platform->get_api<cApiNetwork>();
    _io = std::make_unique<cNetIOSocket>(_network);
    if (application.has_module<cModuleConfig>()) {
        const float timeout =
            application.get_module<cModuleConfig>().get_values().get("netjointimeout", cDovValue()).to_float();
        // A missing setting, 0 or a negative number leaves the default in place.
        if (timeout > 0) _join_timeout = timeout;
        const long long bytes =
            application.get_module<cModuleConfig>().get_values().get("netjoinbytes", cDovValue()).to_integer();
        // Only positive values reach the cast; a negative one would turn into an enormous unsigned
        // size.
        if (bytes > 0) _join_bytes = static_cast<std::size_t>(bytes);
    }
}

// The kind of connection is asked again after the server's frame, which may have closed it. Only a
// client's frame can return false.
bool cModuleNetNexus::update() {
    if (is_server()) update_server();
    if (is_client()) return update_client();
    return true;
}

// Passing null closes. The ages recorded for unjoined users refer to the old connection and go
// with it. A loop that noted generation 4 finds 5 after a handler closes the connection, and so
// knows that its packets are out of date.
void cModuleNetNexus::set_connection(std::unique_ptr<iNetConnection> connection) {
    _connection = std::move(connection);
    _unjoined_age.clear();
    ++_generation;
}

bool cModuleNetNexus::host(std::int32_t maximum, bool accepting) {
    if (_connection) {
        LOG(ERROR) << "ASSERT: " << "Attempt to open a connection on the cbNetworkHub when a connection is already active";
        return false;
    }
    // Built in a local and installed only once it is connected, so a failed attempt leaves the hub
    // free for another try.
    auto server = std::make_unique<cNetConnectionServer>(_io.get(), _network->get_guid_hash(), maximum, accepting);
    if (!server->is_connected()) return false;
    set_connection(std::move(server));
    return true;
}

bool cModuleNetNexus::join(const std::string& address, cNetPacket& packet) {
    if (_connection) {
        LOG(ERROR) << "ASSERT: " << "Attempt to open a connection on the cbNetworkHub when a connection is already active";
        return false;
    }
    auto client = std::make_unique<cNetConnectionClient>(_io.get(), _network->get_guid_hash(), address);
    if (!client->is_connected()) return false;
    set_connection(std::move(client));
    // The connection is already installed while the request is posted. If the post fails it has to
    // be taken out again, or the next join would be refused as a second connection.
    if (_connection->post_packet(packet)) return true;
    LOG(WARNING) << "Could not send join request packet to server ... closing";
    set_connection(nullptr);
    return false;
}

void cModuleNetNexus::close() {
    if (!_connection) {
        LOG(ERROR) << "ASSERT: " << "Attempt to close a connection on the cbNetworkHub when no connection is active";
        return;
    }
    set_connection(nullptr);
}

bool cModuleNetNexus::is_client() const { return _connection && _connection->get_type() == iNetConnection::client; }
bool cModuleNetNexus::is_server() const { return _connection && _connection->get_type() == iNetConnection::server; }

cNetConnectionClient* cModuleNetNexus::get_client_connection() const {
    // The type test makes the static_cast valid. The pointer is not owned by the caller and dies
    // with the next set_connection.
    return is_client() ? static_cast<cNetConnectionClient*>(_connection.get()) : nullptr;
}

cNetConnectionServer* cModuleNetNexus::get_server_connection() const {
    return is_server() ? static_cast<cNetConnectionServer*>(_connection.get()) : nullptr;
}

bool cModuleNetNexus::post_packet(cNetPacket& packet) { return _connection && _connection->post_packet(packet); }

cUserBase* cModuleNetNexus::find_user(std::uint64_t user) const {
    // Looks up without inserting, so asking for an unknown id does not create a user.
    const auto found = _users->find(user);
    return found == _users->end() ? nullptr : found->second.get();
}

void cModuleNetNexus::add_packet_handler(std::uint64_t type, tPacketHandler handler) {
    // Handlers of one type run in the order they were added.
    _handlers[type].push_back(std::move(handler));
}

void cModuleNetNexus::add_packet_handler(std::uint64_t type, tPacketOnlyHandler handler) {
    // Wraps the shorter form so that the registry holds one kind of function; the user id is
    // dropped on the way.
    add_packet_handler(type, tPacketHandler([handler = std::move(handler)](cNetPacket& packet, std::uint64_t) {
        return handler(packet);
    }));
}

bool cModuleNetNexus::dispatch_packet(cNetPacket& packet, std::uint64_t user) {
    // Sent before any handler is looked up, so a packet nobody handles still counts as a sign of
    // life for the connectivity module.
    get_application().get_message_router().send(cMessage(netmsg_recieved_packet_from, this, &user));
    // Events bypass the registry; a handler added for this type is not called.
    if (packet.get_type() == BRENN_PACKET_EVENT) return dispatch_event(packet, user);
    const auto found = _handlers.find(packet.get_type());
    if (found == _handlers.end()) return true;
    // A handler may register others: walk by index over the list as it grows.
    for (std::size_t i = 0; i < found->second.size(); ++i) {
        // A copy, because a handler that adds another of the same type can make the vector
        // reallocate and destroy the function while it runs.
        const tPacketHandler handler = found->second[i];
        // The first answer other than unhandled ends the walk: if the second of three handlers
        // returns handled, the third is not called. A packet that all of them pass on is no
        // failure.
        switch (handler(packet, user)) {
            case BRENN_PACKET_FAILED: return false;
            case BRENN_PACKET_HANDLED: return true;
            case BRENN_PACKET_UNHANDLED: break;
        }
    }
    return true;
}

// Only kinds the game registered run; the packet names no code.
bool cModuleNetNexus::dispatch_event(cNetPacket& packet, std::uint64_t user) {
    std::uint64_t event_id = 0;
    std::uint64_t event_user = 0;
    // The order must match request_event, which writes the event id first and then the user id.
    packet >> event_id >> event_user;
    if (packet.read_failed()) {
        LOG(WARNING) << "Event packet from user " << user << " ends before its ids";
        return false;
    }
    // The id inside the packet is the sender's claim, while user comes from the connection. A
    // server accepts an event only when the two agree.
    if (is_server() && event_user != user) {
        LOG(WARNING) << "User " << user << " sent an event for user " << event_user;
        return false;
    }
    const std::shared_ptr<cRPC> event = cRPC::make(event_id, event_user);
    // An id for which make gives no object counts as a failed packet.
    if (!event) return false;
    event->read(packet);
    // Checked before run, so an event with only part of its fields has no effect.
    if (packet.read_failed()) {
        LOG(WARNING) << "Event " << event_id << " from user " << user << " ends before its fields";
        return false;
    }
    event->run(get_application());
    return true;
}

// Turns an exception from a handler or an event into the same false as a failed packet, so it does
// not unwind through the frame loop.
bool cModuleNetNexus::dispatch_safely(cNetPacket& packet, std::uint64_t user) {
    try {
        return dispatch_packet(packet, user);
    } catch (const std::exception& error) {
        LOG(ERROR) << "Packet of type " << packet.get_type() << " from user " << user << " failed: " << error.what();
        return false;
    }
}

// Types the other side never sends are dropped, each with a warning.
bool cModuleNetNexus::arrives_wrong_way(const cNetPacket& packet, std::uint64_t user) const {
    const std::uint64_t type = packet.get_type();
    // The direction decides: a boot or roster packet is wrong when a server receives it and passes
    // on a client, while join, event, quit and heartbeat are wrong on a client.
    const bool wrong = is_server()
                           ? type == BRENN_PACKET_CLIENT_LEFT || type == BRENN_PACKET_BOOT || type == BRENN_PACKET_ROSTER
                           : type == BRENN_PACKET_JOIN || type == BRENN_PACKET_EVENT || type == BRENN_PACKET_CLIENT_LEFT ||
                                 type == BRENN_PACKET_QUIT || type == BRENN_PACKET_HEARTBEAT;
    if (wrong)
        LOG(WARNING) << "Dropping packet of type " << type << " from " << (is_server() ? "user " : "the server ")
                     << user << ": it never comes this way";
    return wrong;
}

void cModuleNetNexus::request_event(const std::shared_ptr<cRPC>& event) {
    if (!event) return;
    // A server runs the event on the spot. A client only sends it and runs nothing itself; with no
    // connection the request is dropped without a message.
    if (is_server()) {
        event->run(get_application());
        return;
    }
    if (!is_client()) return;
    // The server refuses an event whose user is not the sender, so a mismatch is caught here
    // before it is sent.
    if (event->get_user_id() != _my_user_id) {
        LOG(ERROR) << "ASSERT: " << "Client tried to imply an event from someone else";
        return;
    }
    cNetPacket packet(event->get_packet_type());
    packet << event->get_event_id() << event->get_user_id();
    event->write(packet);
    // The event is not kept, so after a failed post it is lost unless the caller requests it
    // again.
    if (!_connection->post_packet(packet)) LOG(WARNING) << "Client could not send request_event packet";
}

bool cModuleNetNexus::update_client() {
    // Noted before reading, to compare with after each handler has run.
    const std::uint64_t generation = _generation;
    cNetConnectionClient* client = get_client_connection();
    std::vector<std::shared_ptr<cNetPacket>> packets;
    try {
        packets = client->read_packets();
    } catch (const std::exception& error) {
        LOG(ERROR) << "Reading the server's packets failed: " << error.what();
        return false;
    }
    // Tested before dispatch, so none of the packets just read are handled once the stream is
    // corrupt.
    if (client->get_link() != nullptr && client->get_link()->get_packet_manager().is_corrupt()) {
        LOG(ERROR) << "The server's packet stream is corrupt";
        return false;
    }
    // The shared pointers keep the packets alive even if a handler closes the connection they came
    // from. The raw client pointer is not used past this point for the same reason.
    for (const std::shared_ptr<cNetPacket>& packet : packets) {
        // A connection closed or replaced by a handler is no error: the remaining packets are
        // dropped and the frame still returns true.
        if (!is_current(generation)) break;
        // Skipped before dispatch_packet, so such a packet is not announced and does not count as
        // hearing from the server.
        if (arrives_wrong_way(*packet, 0)) continue;
        if (!dispatch_safely(*packet, 0)) return false;
    }
    return true;
}

}  // namespace Ivra
