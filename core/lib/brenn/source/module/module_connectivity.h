// cModuleConnectivity: the "Connectivity Module". Counts per user the seconds since a packet
// last came from them (any packet counts, through the hub's "RecievedPacketFrom"). A client
// resends its join packet while the server is silent before the welcome, sends heartbeats
// after it and ends the run when the server stops answering; a server boots clients silent
// past the time-out and sends everyone the roster once an interval.
#pragma once

#include <cstdint>
#include <map>

#include "app/module.h"

namespace Ivra {

class cModuleNetNexus;

struct cConnectivityHeartbeatData {
    float silence = 0;
    // A packet arrived since the module last looked.
    bool heard = false;
};

class cModuleConnectivity : public iModule {
public:
    IVRA_MODULE_ID("Connectivity Module")

    // interval: seconds between heartbeats, rosters and join reposts; time_out: seconds of
    // silence after which a user is lost; max_reposts: reposts before the client gives up.
    cModuleConnectivity(cApplication& application, std::int32_t max_reposts, float time_out, float interval);
    ~cModuleConnectivity() override;

    int get_priority() const override { return 4000; }
    // Adds the hub when the game has not (each pre-init pass asks again).
    void pre_init() override;
    void init() override {}
    // False ends the run: a client whose server went silent.
    bool update() override;

    bool heartbeat_missed(std::uint64_t user);
    cConnectivityHeartbeatData& _track_user(std::uint64_t user, float elapsed);

private:
    void _on_connected();
    void _on_disconnected();
    void _on_packet_from(std::uint64_t user);
    bool update_client(cModuleNetNexus& nexus, float elapsed);
    void update_server(cModuleNetNexus& nexus, float elapsed);
    bool repost_join(cModuleNetNexus& nexus);

    std::int32_t _repost_count = 0;
    std::int32_t _max_reposts;
    // On a client the server is user 0.
    std::map<std::uint64_t, cConnectivityHeartbeatData> _heartbeatData;
    float _timer = 0;
    float _interval;
    float _time_out;
};

}  // namespace Ivra
