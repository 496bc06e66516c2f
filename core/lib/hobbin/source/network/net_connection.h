// iNetConnection, the program's one network endpoint; cNetLink, one socket's user and packet
// stream; cNetClientManifest, the server's links by socket id and by user id.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "network/net_packet_manager.h"

namespace Ivra {

class iNetConnection {
public:
    enum : int { client = 1, server = 2 };

    virtual ~iNetConnection() = default;
    virtual int get_type() const = 0;
    // To one user (a server's client).
    virtual bool post_packet(cNetPacket& packet, std::uint64_t user) = 0;
    // To the other side: a client's server, or every client of a server.
    virtual bool post_packet(cNetPacket& packet) = 0;
};

class cNetLink {
public:
    cNetLink(iNetIO* io, std::uint32_t marker, std::uint32_t socket, std::uint64_t user);
    // Takes over a socket's stream with the bytes it holds.
    cNetLink(std::unique_ptr<cNetPacketManager> manager, std::uint64_t user);

    std::uint64_t get_user_id() const { return _user; }
    cNetPacketManager& get_packet_manager() { return *_manager; }
    const cNetPacketManager& get_packet_manager() const { return *_manager; }

private:
    std::uint64_t _user;
    std::unique_ptr<cNetPacketManager> _manager;
};

class cNetClientManifest {
public:
    // The server holds it through its base.
    virtual ~cNetClientManifest() = default;

    // The first link in join order with that user id, or null.
    virtual cNetLink* get_user_link(std::uint64_t user);
    virtual cNetLink* get_client_link(std::uint32_t socket);
    virtual std::size_t get_client_count() const { return _links.size(); }
    // False, destroying the link, when its socket already has one.
    virtual bool add_client_link(std::unique_ptr<cNetLink> link);
    // Destroys the socket's link; false when it had none.
    virtual bool remove_client_link(std::uint32_t socket);

    // Socket ids in the order their links were added.
    const std::vector<std::uint32_t>& get_sockets() const { return _sockets; }

private:
    std::vector<std::uint32_t> _sockets;
    std::unordered_map<std::uint32_t, std::unique_ptr<cNetLink>> _links;
};

}  // namespace Ivra
