// cNetConnectionServer: hosting from construction on; one link per joined client, and the
// streams of sockets that have not joined yet.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "network/net_connection.h"

namespace Ivra {

class cNetConnectionServer : public iNetConnection {
public:
    using cPackets = std::vector<std::shared_ptr<cNetPacket>>;

    // Hosts at once; is_connected tells how it went. maximum 0 means no limit.
    cNetConnectionServer(iNetIO* io, std::uint32_t marker, std::int32_t maximum, bool accepting);
    ~cNetConnectionServer() override;
    cNetConnectionServer(const cNetConnectionServer&) = delete;
    cNetConnectionServer& operator=(const cNetConnectionServer&) = delete;

    int get_type() const override { return server; }
    // To every client in join order; each is tried, true only when all went out. A link whose
    // send fails is closed at once and listed as unsendable (the packets after the one it missed
    // must not reach it); later posts pass it by.
    bool post_packet(cNetPacket& packet) override;
    bool post_packet(cNetPacket& packet, std::uint64_t user) override;
    // For a socket without a link, e.g. a refusal before _reject_client.
    bool post_packet_to_socket(cNetPacket& packet, std::uint32_t socket);

    // Packets of sockets without a link, by socket id. Their streams are kept until the
    // socket joins (its link takes the stream over) or leaves the plug-in's list.
    std::map<std::uint32_t, cPackets> read_unjoined_packets();
    cPackets read_packets_for_user(std::uint64_t user);
    std::vector<std::uint64_t> get_user_ids();

    void add_client(std::uint32_t socket, std::uint64_t user);
    bool has_user(std::uint64_t user);
    // The user's link, or null; the hub checks its stream for corruption.
    const cNetLink* get_user_link(std::uint64_t user);
    bool is_linked(std::uint32_t socket);
    // The kept stream of a socket without a link, or null.
    const cNetPacketManager* find_unjoined(std::uint32_t socket) const;
    bool has_clients() const;
    // capacity: links the server can list at most (the roster's), besides its maximum.
    bool can_join(std::uint64_t user, std::size_t capacity = static_cast<std::size_t>(-1));
    // The users whose send failed since the last call, in the order they failed; their links
    // stay until the owner boots them.
    std::vector<std::uint64_t> take_unsendable();
    void boot_user(std::uint64_t user);
    int _reject_client(std::uint32_t socket);
    void _disconnect();

    bool is_connected() const { return _connected; }
    bool is_accepting() const { return _accepting; }

private:
    void _host();
    bool write_to(cNetLink& link, cNetPacket& packet);

    bool _connected = false;
    std::int32_t _maximum;
    bool _accepting;
    iNetIO* _io;
    std::uint32_t _marker;
    std::unique_ptr<cNetClientManifest> _clientManifest;
    std::map<std::uint32_t, std::unique_ptr<cNetPacketManager>> _unjoined;
    // Sockets closed for a failed send, and their users in the order they failed.
    std::vector<std::uint32_t> _unsendable_sockets;
    std::vector<std::uint64_t> _unsendable;
};

}  // namespace Ivra
