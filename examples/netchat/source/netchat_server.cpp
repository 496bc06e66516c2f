// cNetchatServer: hosting, the welcome and the end of the run.
#include "netchat_server.h"

#include <glog/logging.h>

#include <iostream>

#include "app/application.h"
#include "module/module_hobbin.h"
#include "module/module_net_nexus.h"
#include "module/module_server.h"
#include "netchat_game.h"
#include "network/api_network.h"
#include "network/net_connection_server.h"
#include "network/net_packet.h"

namespace netchat {

using namespace Ivra;

void cNetchatServer::init() {
    cApplication& application = get_application();
    cModuleNetNexus& hub = application.get_module<cModuleNetNexus>();
    // Registered before host() below, so that a join cannot arrive without a handler. The packet's
    // content is not read: the reply needs only the sender's id. The handler holds the hub by
    // reference, so the hub has to outlive it.
    hub.add_packet_handler(BRENN_PACKET_JOIN, cModuleNetNexus::tPacketHandler([&hub](cNetPacket&, std::uint64_t user) {
        cNetPacket welcome(welcome_packet);
        welcome << user << std::uint64_t{1};
        if (!hub.get_server_connection()->post_packet(welcome, user)) return BRENN_PACKET_FAILED;
        return BRENN_PACKET_HANDLED;
    }));
    // When hosting fails, init() still returns normally; the first update() then sees _hosting
    // false and ends the run.
    _hosting = application.get_module<cModuleServer>().host();
    if (!_hosting) return;
    const std::uint16_t port = application.get_module<cModuleHobbin>().get_api<cApiNetwork>().get_server_port();
    std::cout << "netchat: serving on port " << port << std::endl;
}

bool cNetchatServer::update() {
    if (!_hosting) return false;
    const float elapsed = get_application().get_elapsed();
    _running += elapsed;
    const bool clients = get_application().get_module<cModuleServer>().get_active_client_count() > 0;
    _had_clients = _had_clients || clients;
    // Restarts at 0 in each frame that has a client. The time before the first client also adds
    // up, but cannot end the run, as _had_clients is still false then. With the last client gone
    // at 12 s, the run ends just after 17 s.
    _alone = clients ? 0 : _alone + elapsed;
    if (_had_clients && _alone > linger) {
        LOG(INFO) << "netchat: the last client left " << linger << " s ago";
        return false;
    }
    if (_running > longest) {
        LOG(INFO) << "netchat: serving ends after " << longest << " s";
        return false;
    }
    return true;
}

}  // namespace netchat
