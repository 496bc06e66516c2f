// cModuleClient: the "Client Module". Joins a server through the network hub with the game's
// join packet (kept, so that the connectivity module can send it again), keeps the hub's user
// table in step with the server's rosters, takes the server's welcome and leaves on request or
// when booted.
//
// No packet of the system carries the welcome: a game sends its own, from the server's handler
// of the join packet (type 101), and on receipt calls _on_welcome with the user id it assigned.
// Until then the handshake stays pending: the connectivity module reposts the join packet on
// silence and sends no heartbeats.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>

#include "app/module.h"
#include "network/net_packet_types.h"

namespace Ivra {

class cModuleNetNexus;
class cNetPacket;

class cModuleClient : public iModule {
public:
    IVRA_MODULE_ID("Client Module")

    explicit cModuleClient(cApplication& application);
    ~cModuleClient() override;

    int get_priority() const override { return 4000; }
    // Adds the hub when the game has not (each pre-init pass asks again).
    void pre_init() override;
    void init() override;
    bool update() override { return true; }

    // address as the hub takes it ("host:port"); packet: a JOIN (user id, name, the game's fields).
    bool join(const std::string& address, const cNetPacket& packet);
    // Tells the server, sends "Disconnected" and closes the hub's connection.
    void disconnect();
    // Always true; a welcome outside a pending handshake is logged and taken all the same.
    bool _on_welcome(std::uint64_t assigned_user, std::uint64_t welcome_value);
    BRENN_PACKET_RESULT _on_roster(cNetPacket& packet);

    // The last join packet given to join; null before the first.
    cNetPacket* get_join_packet() const { return _join_packet.get(); }
    std::uint64_t get_welcome_value() const { return _welcome_value; }

private:
    cModuleNetNexus& hub();
    // Fills listed with the ids the roster holds, as far as it reads.
    void read_roster(cNetPacket& packet, std::set<std::uint64_t>& listed);
    // Users no roster lists any more are kept for their return as the server keeps them, the
    // oldest dropped past the hub's max_departed, so a server cannot grow the table.
    void keep_departed(const std::set<std::uint64_t>& listed);

    std::uint64_t _welcome_value = 0;
    std::unique_ptr<cNetPacket> _join_packet;
    // Users of the table the last roster did not list, the oldest first.
    std::deque<std::uint64_t> _departed;
};

}  // namespace Ivra
