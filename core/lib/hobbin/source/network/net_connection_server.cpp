// cNetConnectionServer: hosting, admission, the links' sends and reads, and rejection.
#include "network/net_connection_server.h"

#include <glog/logging.h>

#include <algorithm>

#include "network/net_io.h"
#include "network/net_packet_manager.h"

namespace Ivra {

// Hosts through the iNetIO and sorts its sockets into two groups: _unjoined keeps packet streams
// of sockets without a user, and _clientManifest the links of joined clients. To join, a socket's
// packets are read from the first group, can_join gives the verdict, and add_client moves the
// stream into a link. A failed send can close a socket, but its link stays until _reject_client
// removes it. The manifest exists only once hosting has succeeded.
cNetConnectionServer::cNetConnectionServer(iNetIO* io, std::uint32_t marker, std::int32_t maximum, bool accepting)
    : _maximum(maximum), _accepting(accepting), _io(io), _marker(marker) {
    _host();
}

cNetConnectionServer::~cNetConnectionServer() { _disconnect(); }

void cNetConnectionServer::_host() {
    const int code = _io->host();
    _connected = code == 0;
    if (!_connected) {
        LOG(INFO) << "Server host error: " << code;
        return;
    }
    _clientManifest = std::make_unique<cNetClientManifest>();
}

void cNetConnectionServer::_disconnect() {
    if (_connected)
        _io->close();
    else
        LOG(ERROR) << "ASSERT: " << "Attempting cNetConnectionServer::_disconnect while not connected";
    _clientManifest.reset();
    _unjoined.clear();
    _unsendable_sockets.clear();
    _unsendable.clear();
    _connected = false;
    _accepting = false;
}

// A packet the manager refuses for its own size, or a server no longer hosting, is no fault
// of a link's.
bool cNetConnectionServer::write_to(cNetLink& link, cNetPacket& packet) {
    const std::uint32_t socket = link.get_packet_manager().get_socket_id();
    // A socket given up on earlier is not tried again, so its user is logged and queued once.
    if (std::find(_unsendable_sockets.begin(), _unsendable_sockets.end(), socket) != _unsendable_sockets.end())
        return false;
    if (link.get_packet_manager().write_packet(packet)) return true;
    // An oversized packet would be refused on every link alike, so booting for it would cost a
    // broadcasting server all its clients.
    if (packet.get_payload_view().size() > static_cast<std::size_t>(cNetPacketManager::max_payload) ||
        !_io->is_open(socket))
        return false;
    LOG(WARNING) << "Booting user " << link.get_user_id() << " on socket " << socket
                 << ": a packet to it could not be sent (its send queue is full or its connection is gone)";
    // The two lists have different lives: take_unsendable empties the users, while the socket
    // stays barred from sends until _reject_client clears it.
    _unsendable_sockets.push_back(socket);
    _unsendable.push_back(link.get_user_id());
    // Closes the socket but leaves the link in the manifest, because post_packet may be walking
    // the manifest's socket list at this moment and a removal would break that loop.
    _io->close_socket(socket);
    return false;
}

bool cNetConnectionServer::post_packet(cNetPacket& packet) {
    if (!_connected) {
        LOG(ERROR) << "ASSERT: " << "Attempting cNetConnectionServer::post_packet while not connected";
        return false;
    }
    // Stays true when there are no clients, so a broadcast to nobody counts as sent.
    bool all = true;
    for (const std::uint32_t socket : _clientManifest->get_sockets()) {
        cNetLink* link = _clientManifest->get_client_link(socket);
        if (link == nullptr) {
            all = false;
            continue;
        }
        // A link booted for an earlier failed send is no longer connected.
        if (std::find(_unsendable_sockets.begin(), _unsendable_sockets.end(), socket) != _unsendable_sockets.end())
            continue;
        // write_to stands on the left of && so that it runs even after a failure. If the second of
        // three links fails, the third still gets the packet and the result is false.
        all = write_to(*link, packet) && all;
    }
    return all;
}

bool cNetConnectionServer::post_packet(cNetPacket& packet, std::uint64_t user) {
    if (!_connected) {
        LOG(ERROR) << "ASSERT: " << "Attempting cNetConnectionServer::post_packet while not connected";
        return false;
    }
    cNetLink* link = _clientManifest->get_user_link(user);
    if (link == nullptr) {
        LOG(WARNING) << "attempted cNetConnectionServer::post_packet to User Id " << user
                     << " which is not currently connected";
        return false;
    }
    return write_to(*link, packet);
}

std::vector<std::uint64_t> cNetConnectionServer::take_unsendable() {
    std::vector<std::uint64_t> users;
    // The swap leaves _unsendable empty, so each queued user is handed out once.
    users.swap(_unsendable);
    return users;
}

bool cNetConnectionServer::post_packet_to_socket(cNetPacket& packet, std::uint32_t socket) {
    // Uses a throwaway manager, so it can write to a socket that has no link. Nothing is added to
    // _unjoined or the manifest, and a failure only returns false, without closing the socket.
    return cNetPacketManager(_io, _marker, socket).write_packet(packet);
}

std::map<std::uint32_t, cNetConnectionServer::cPackets> cNetConnectionServer::read_unjoined_packets() {
    std::map<std::uint32_t, cPackets> found;
    if (!_clientManifest) return found;
    const std::vector<std::uint32_t> sockets = _io->get_sockets();
    // Drops the streams of sockets that are gone, so that leftover bytes do not pass to a later
    // socket with the same id.
    std::erase_if(_unjoined, [&](const auto& entry) {
        return std::find(sockets.begin(), sockets.end(), entry.first) == sockets.end();
    });
    for (const std::uint32_t socket : sockets) {
        // Joined sockets are skipped because their bytes belong to the link's own manager, which
        // read_packets_for_user reads.
        if (_clientManifest->get_client_link(socket) != nullptr || !_io->socket_has_data(socket)) continue;
        // The look-up creates an empty entry for a new socket, and the next line fills it. The
        // manager is kept between calls so that a packet arriving in pieces can be completed
        // later.
        std::unique_ptr<cNetPacketManager>& manager = _unjoined[socket];
        if (!manager) manager = std::make_unique<cNetPacketManager>(_io, _marker, socket);
        cPackets packets = manager->read_packets();
        // Sockets without a complete packet are left out, so a socket found in the result has at
        // least one.
        if (!packets.empty()) found.emplace(socket, std::move(packets));
    }
    return found;
}

// An unknown user gives the same empty result as a user with nothing to read; only the warning
// tells them apart.
cNetConnectionServer::cPackets cNetConnectionServer::read_packets_for_user(std::uint64_t user) {
    cNetLink* link = _clientManifest ? _clientManifest->get_user_link(user) : nullptr;
    if (link == nullptr) {
        LOG(WARNING) << "read_packets_for_user called on user id " << user << " which does not resolve to an active link";
        return {};
    }
    return link->get_packet_manager().read_packets();
}

// Lists users in join order, including one whose socket was closed after a failed send, until
// _reject_client removes its link.
std::vector<std::uint64_t> cNetConnectionServer::get_user_ids() {
    std::vector<std::uint64_t> users;
    if (!_clientManifest) return users;
    for (const std::uint32_t socket : _clientManifest->get_sockets()) {
        const cNetLink* link = _clientManifest->get_client_link(socket);
        if (link == nullptr) {
            LOG(ERROR) << "ASSERT: " << "Could not get client link for socket ID " << socket;
            continue;
        }
        users.push_back(link->get_user_id());
    }
    return users;
}

// Makes no admission check of its own: the accepting flag, the limits and the duplicate user are
// tested only in can_join, which has to be asked first.
void cNetConnectionServer::add_client(std::uint32_t socket, std::uint64_t user) {
    if (!_clientManifest) return;
    std::unique_ptr<cNetPacketManager> manager;
    if (const auto kept = _unjoined.find(socket); kept != _unjoined.end()) {
        // Takes over the stream that read the socket so far, because bytes already buffered in it
        // would be lost to a new manager.
        manager = std::move(kept->second);
        _unjoined.erase(kept);
    } else {
        manager = std::make_unique<cNetPacketManager>(_io, _marker, socket);
    }
    // If the socket already has a link, the manifest destroys the new one and the earlier user
    // keeps the socket.
    _clientManifest->add_client_link(std::make_unique<cNetLink>(std::move(manager), user));
}

bool cNetConnectionServer::has_user(std::uint64_t user) {
    return _clientManifest && _clientManifest->get_user_link(user) != nullptr;
}

const cNetLink* cNetConnectionServer::get_user_link(std::uint64_t user) {
    return _clientManifest ? _clientManifest->get_user_link(user) : nullptr;
}

bool cNetConnectionServer::is_linked(std::uint32_t socket) {
    return _clientManifest && _clientManifest->get_client_link(socket) != nullptr;
}

const cNetPacketManager* cNetConnectionServer::find_unjoined(std::uint32_t socket) const {
    const auto found = _unjoined.find(socket);
    return found == _unjoined.end() ? nullptr : found->second.get();
}

bool cNetConnectionServer::has_clients() const { return _clientManifest && _clientManifest->get_client_count() > 0; }

bool cNetConnectionServer::can_join(std::uint64_t user, std::size_t capacity) {
    if (!_accepting) {
        LOG(INFO) << "Server ignoring new client because server is not accepting join requests";
        return false;
    }
    const std::size_t count = _clientManifest ? _clientManifest->get_client_count() : 0;
    // A _maximum of 0 sets no limit of its own and leaves only capacity. With 4 and a capacity of
    // 8 the fifth client is refused; with 0 the ninth is. A negative value is clamped to 0 after
    // the test for 0, so it refuses everyone instead of turning into a huge unsigned limit.
    if ((_maximum != 0 && count >= static_cast<std::size_t>(std::max(_maximum, 0))) || count >= capacity) {
        LOG(INFO) << "Server ignoring new client because server has the maximum number of supported clients";
        return false;
    }
    if (has_user(user)) {
        LOG(INFO) << "Server ignoring new client because server already has a client with user Id " << user;
        return false;
    }
    return true;
}

void cNetConnectionServer::boot_user(std::uint64_t user) {
    const cNetLink* link = _clientManifest ? _clientManifest->get_user_link(user) : nullptr;
    if (link == nullptr) {
        LOG(ERROR) << "ASSERT: " << "Could not resolve client socket for user Id " << user;
        return;
    }
    // The socket id is passed by value, so it outlasts the link that _reject_client destroys.
    _reject_client(link->get_packet_manager().get_socket_id());
}

int cNetConnectionServer::_reject_client(std::uint32_t socket) {
    if (!_connected) {
        LOG(ERROR) << "ASSERT: " << "Attempting cNetConnectionServer::_reject_client while not connected";
        return 0;
    }
    _unjoined.erase(socket);
    // Lifts the bar on sends, so that a later client given the same socket id can be written to.
    // _unsendable is not touched, so a user queued there is still reported.
    std::erase(_unsendable_sockets, socket);
    if (!_clientManifest->remove_client_link(socket))
        LOG(ERROR) << "ASSERT: " << "Could not identify a Network Link for id " << socket << " in client rejection";
    // Runs even when no link was found, so a socket that never joined can be closed this way too.
    return _io->close_socket(socket);
}

}  // namespace Ivra
