// cNetLink and cNetClientManifest: a socket's link, and the server's table of them.
#include "network/net_connection.h"

#include <algorithm>

namespace Ivra {

// Ties sockets to users and packet streams: a link owns one socket's packet manager, and the
// manifest owns the links. Adding and removing change _sockets and _links together, so each listed
// socket has a link, and the search by user can follow join order, which the hash map does not
// keep.
cNetLink::cNetLink(iNetIO* io, std::uint32_t marker, std::uint32_t socket, std::uint64_t user)
    : _user(user), _manager(std::make_unique<cNetPacketManager>(io, marker, socket)) {}

cNetLink::cNetLink(std::unique_ptr<cNetPacketManager> manager, std::uint64_t user)
    : _user(user), _manager(std::move(manager)) {}

cNetLink* cNetClientManifest::get_user_link(std::uint64_t user) {
    for (const std::uint32_t socket : _sockets) {
        cNetLink* link = get_client_link(socket);
        if (link != nullptr && link->get_user_id() == user) return link;
    }
    return nullptr;
}

cNetLink* cNetClientManifest::get_client_link(std::uint32_t socket) {
    const auto found = _links.find(socket);
    return found == _links.end() ? nullptr : found->second.get();
}

bool cNetClientManifest::add_client_link(std::unique_ptr<cNetLink> link) {
    const std::uint32_t socket = link->get_packet_manager().get_socket_id();
    if (_links.contains(socket)) return false;
    _sockets.push_back(socket);
    _links.emplace(socket, std::move(link));
    return true;
}

bool cNetClientManifest::remove_client_link(std::uint32_t socket) {
    // Erasing from _links first settles whether the socket is known; past this test _sockets holds
    // it, so find has an entry to give.
    if (_links.erase(socket) == 0) return false;
    _sockets.erase(std::find(_sockets.begin(), _sockets.end(), socket));
    return true;
}

}  // namespace Ivra
