// cModuleServer: the "Server Module". Hosts through the network hub with a client limit, tells
// the other modules of the hosting, answers the packets that say a client has gone, and ends
// the hosting by booting every client. The clients' state lives in the hub.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "app/module.h"
#include "network/net_packet_types.h"

namespace Ivra {

class cModuleNetNexus;
class cNetPacket;

class cModuleServer : public iModule {
public:
    IVRA_MODULE_ID("Server Module")

    // max_clients 0: no limit.
    cModuleServer(cApplication& application, std::int32_t max_clients);
    ~cModuleServer() override;

    int get_priority() const override { return 4000; }
    // Adds the hub when the game has not (each pre-init pass asks again).
    void pre_init() override;
    void init() override;
    // Publishes the client count for other threads.
    bool update() override;

    bool host();
    // Boots every client, sends "Disconnected" and closes the hub's connection.
    void disconnect();
    // Joined clients; 0, after an error log, when not hosting. Another thread (the master-server
    // applicant's pulse) gets the count as the main thread last published it, each frame.
    unsigned get_active_client_count();
    std::int32_t get_max_clients() const { return _max_clients; }

    BRENN_PACKET_RESULT _on_client_quit(cNetPacket& packet, std::uint64_t user);
    BRENN_PACKET_RESULT _on_client_left(cNetPacket& packet, std::uint64_t user);

private:
    cModuleNetNexus& hub();

    std::int32_t _max_clients;
    std::thread::id _main_thread = std::this_thread::get_id();
    std::atomic<unsigned> _published_count{0};
};

}  // namespace Ivra
