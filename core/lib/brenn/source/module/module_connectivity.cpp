// cModuleConnectivity: the silence of each user, the client's reposts and heartbeats, the
// server's boots of silent clients and its periodic roster.
#include "module/module_connectivity.h"

#include <glog/logging.h>

#include <vector>

#include "app/application.h"
#include "app/message.h"
#include "module/module_client.h"
#include "module/module_net_nexus.h"
#include "network/net_connection_client.h"
#include "network/net_connection_server.h"
#include "network/net_messages.h"
#include "network/net_packet.h"
#include "network/net_packet_types.h"

namespace Ivra {

// Turns packet arrivals into a silence count per user and acts on it once a frame. The router
// callbacks only mark users as heard or reset state; update folds the mark into the silence,
// clears it and compares the result with the limits. A client tracks the server as user 0 and,
// depending on the handshake, reposts its join request or sends heartbeats. A server boots silent
// users and broadcasts the roster. Both roles share _timer and _heartbeatData, and the map is
// emptied on connect and on disconnect.
cModuleConnectivity::cModuleConnectivity(cApplication& application, std::int32_t max_reposts, float time_out,
                                         float interval)
    : iModule(application), _max_reposts(max_reposts), _interval(interval), _time_out(time_out) {
    cMessageRouter& router = application.get_message_router();
    router.subscribe(this, [this](const cMessage&) { _on_connected(); }, netmsg_connected);
    router.subscribe(this, [this](const cMessage&) { _on_disconnected(); }, netmsg_disconnected);
    router.subscribe(this, [this](const cMessage& message) {
        // A message without a payload names no user and is ignored.
        if (const auto* user = static_cast<const std::uint64_t*>(message.get_payload())) _on_packet_from(*user);
    }, netmsg_recieved_packet_from);
}

cModuleConnectivity::~cModuleConnectivity() { get_application().get_message_router().unsubscribe(this); }

void cModuleConnectivity::pre_init() { get_application().require_module<cModuleNetNexus>(); }

// The first call for a user creates the record. The caller must clear heard afterwards, or the
// silence would stay 0 for good. With frames of 0.5 s and packets before the first and fourth,
// silence reads 0, 0.5, 1, 0.
cConnectivityHeartbeatData& cModuleConnectivity::_track_user(std::uint64_t user, float elapsed) {
    cConnectivityHeartbeatData& record = _heartbeatData[user];
    if (record.heard)
        record.silence = 0;
    else
        record.silence += elapsed;
    return record;
}

bool cModuleConnectivity::heartbeat_missed(std::uint64_t user) {
    const auto found = _heartbeatData.find(user);
    if (found == _heartbeatData.end()) {
        LOG(ERROR) << "ASSERT: " << "Requesting heartbeat missed for user on a user id that has never connected "
                   << user;
        return false;
    }
    // Strictly greater: with a time-out of 10, a silence of exactly 10 is not yet a miss.
    return found->second.silence > _time_out;
}

void cModuleConnectivity::_on_connected() {
    _heartbeatData.clear();
    const cModuleNetNexus& nexus = get_application().get_module<cModuleNetNexus>();
    // Gives the server a record at once, so heartbeat_missed(0) has an answer even before the
    // first update.
    if (nexus.is_client()) _heartbeatData[0] = cConnectivityHeartbeatData();
    if (nexus.is_server()) _timer = 0;
}

void cModuleConnectivity::_on_disconnected() {
    _timer = 0;
    _heartbeatData.clear();
}

void cModuleConnectivity::_on_packet_from(std::uint64_t user) {
    _heartbeatData[user].heard = true;
    // Any packet gives the client its full allowance of reposts again.
    _repost_count = 0;
}

bool cModuleConnectivity::update() {
    cModuleNetNexus& nexus = get_application().get_module<cModuleNetNexus>();
    const float elapsed = get_application().get_elapsed();
    if (nexus.is_client()) return update_client(nexus, elapsed);
    if (nexus.is_server()) update_server(nexus, elapsed);
    return true;
}

bool cModuleConnectivity::update_client(cModuleNetNexus& nexus, float elapsed) {
    cNetConnectionClient* client = nexus.get_client_connection();
    cConnectivityHeartbeatData& server = _track_user(0, elapsed);
    server.heard = false;
    if (client->is_handshake_complete()) {
        // Tested before the heartbeat, so a lost server ends the run without another post.
        if (heartbeat_missed(0)) return false;
        _timer += elapsed;
        if (_timer > _interval) {
            _timer = 0;
            cNetPacket heartbeat(static_cast<std::uint64_t>(BRENN_PACKET_HEARTBEAT));
            // A failed post is only logged. The timer is already back at 0, so the next try comes
            // an interval later.
            if (!client->post_packet(heartbeat)) LOG(WARNING) << "Error posting heartbeat packet to server";
        }
        return true;
    }
    if (server.silence <= _interval) return true;
    // Starts a new wait, so a silent server gets one repost per interval instead of one per frame.
    // Until the handshake it is the repost count, not _time_out, that ends the run.
    server.silence = 0;
    return repost_join(nexus);
}

// A client joined through the hub alone has no kept packet: the repost is skipped, but it
// still counts, so a silent server still ends the run.
bool cModuleConnectivity::repost_join(cModuleNetNexus& nexus) {
    cApplication& application = get_application();
    if (!application.has_module<cModuleClient>()) return false;
    const std::int32_t reposted = _repost_count++;
    if (reposted > _max_reposts) {
        LOG(INFO) << "Server stopped responding!";
        return false;
    }
    cNetPacket* join = application.get_module<cModuleClient>().get_join_packet();
    if (join == nullptr) return true;
    LOG(INFO) << "Reposting join request to server";
    // post_packet takes a non-const reference; posting a copy leaves the kept packet as it was for
    // the next repost.
    cNetPacket copy(*join);
    if (!nexus.get_client_connection()->post_packet(copy)) {
        LOG(WARNING) << "Could not post join request to server";
        return false;
    }
    return true;
}

void cModuleConnectivity::update_server(cModuleNetNexus& nexus, float elapsed) {
    // A copy: rejecting a user changes the list.
    const std::vector<std::uint64_t> users = nexus.get_server_connection()->get_user_ids();
    for (const std::uint64_t user : users) {
        cConnectivityHeartbeatData& record = _track_user(user, elapsed);
        record.heard = false;
        if (!heartbeat_missed(user)) continue;
        // A user still listed next frame gets a whole new time-out before another boot. The reset
        // stands before reject_user because a "Disconnected" message empties the map and would
        // leave this reference dangling.
        record.silence = 0;
        LOG(INFO) << "Booting inactive client with user Id " << user;
        // Fetched again for each boot, since rejecting an earlier user may have ended the
        // connection.
        cNetConnectionServer* server = nexus.get_server_connection();
        if (server == nullptr) return;
        cNetPacket boot(static_cast<std::uint64_t>(BRENN_PACKET_BOOT));
        if (!server->post_packet(boot, user))
            LOG(WARNING) << "failed to send boot packet to client " << user
                         << " after attempting to boot them for being inactive";
        nexus.reject_user(user);
    }
    // The loop may have ended the hosting; without a server there is no roster to send.
    if (!nexus.is_server()) return;
    _timer += elapsed;
    if (_timer > _interval) {
        nexus.broadcast_roster(0);
        _timer = 0;
    }
}

}  // namespace Ivra
