// cModuleServer: hosting, its end, the client count and the handlers of a client's departure.
#include "module/module_server.h"

#include <glog/logging.h>

#include "app/application.h"
#include "app/message.h"
#include "module/module_net_nexus.h"
#include "network/net_connection_server.h"
#include "network/net_messages.h"
#include "network/net_packet.h"

namespace Ivra {

// Starts and ends hosting through the hub and turns client departures into messages for the other
// modules. pre_init requires the hub, init registers the two departure handlers with it, and host
// and disconnect open and close its connection. Each update copies the client count into an
// atomic, the only value other threads get.
cModuleServer::cModuleServer(cApplication& application, std::int32_t max_clients)
    : iModule(application), _max_clients(max_clients) {}

cModuleServer::~cModuleServer() { get_application().get_message_router().unsubscribe(this); }

cModuleNetNexus& cModuleServer::hub() { return get_application().get_module<cModuleNetNexus>(); }

void cModuleServer::pre_init() { get_application().require_module<cModuleNetNexus>(); }

void cModuleServer::init() {
    // The explicit tPacketHandler type selects the overload whose handler is given the user id.
    hub().add_packet_handler(BRENN_PACKET_QUIT, cModuleNetNexus::tPacketHandler([this](cNetPacket& p, std::uint64_t u) {
        return _on_client_quit(p, u);
    }));
    hub().add_packet_handler(BRENN_PACKET_CLIENT_LEFT,
                             cModuleNetNexus::tPacketHandler([this](cNetPacket& p, std::uint64_t u) {
                                 return _on_client_left(p, u);
                             }));
}

bool cModuleServer::host() {
    if (!hub().host(_max_clients, true)) {
        LOG(ERROR) << "Could not host server";
        return false;
    }
    // Records from an earlier hosting go before "Connected" is sent, so its receivers start with
    // an empty table.
    hub().get_users().clear();
    get_application().get_message_router().send(cMessage(netmsg_connected, this, static_cast<const void*>(nullptr)));
    return true;
}

void cModuleServer::disconnect() {
    if (!hub().is_server()) {
        LOG(ERROR) << "ASSERT: " << "Module Server disconnecting while not in server mode";
        return;
    }
    cNetPacket boot(static_cast<std::uint64_t>(BRENN_PACKET_BOOT));
    // The BOOT packet needs the open connection, so it is posted before the message and the close.
    // A failed post does not stop the shutdown.
    if (!hub().post_packet(boot)) LOG(WARNING) << "could not post server boot packet on disconnect";
    get_application().get_message_router().send(cMessage(netmsg_disconnected, this, static_cast<const void*>(nullptr)));
    // A handler of "Disconnected" may have closed it already.
    if (hub().has_connection()) hub().close();
}

bool cModuleServer::update() {
    cNetConnectionServer* server = hub().get_server_connection();
    _published_count.store(server == nullptr ? 0 : static_cast<unsigned>(server->get_user_ids().size()));
    return true;
}

// The main thread is the one that constructed this module, and it counts the links directly. Other
// threads may see a count up to a frame old.
unsigned cModuleServer::get_active_client_count() {
    // The connection changes on the main thread as clients come and go.
    if (std::this_thread::get_id() != _main_thread) return _published_count.load();
    cNetConnectionServer* server = hub().get_server_connection();
    if (server == nullptr) {
        LOG(ERROR) << "ASSERT: " << "server not in server mode when querying active client count";
        return 0;
    }
    return static_cast<unsigned>(server->get_user_ids().size());
}

BRENN_PACKET_RESULT cModuleServer::_on_client_quit(cNetPacket&, std::uint64_t user) {
    const cUserBase* record = hub().find_user(user);
    LOG(INFO) << "Client " << (record ? record->get_name() : std::string()) << " [" << user << "] Quit!";
    // The message goes out before the boot, while the user is still linked. Once booted, the
    // user's remaining packets are dropped by the hub's has_user check.
    get_application().get_message_router().send(cMessage(netmsg_client_quit, this, &user));
    if (cNetConnectionServer* server = hub().get_server_connection()) server->boot_user(user);
    return BRENN_PACKET_HANDLED;
}

// Reached when the hub's reject_user dispatches CLIENT_LEFT. It only passes the loss on, as
// reject_user itself boots the user afterwards.
BRENN_PACKET_RESULT cModuleServer::_on_client_left(cNetPacket&, std::uint64_t user) {
    get_application().get_message_router().send(cMessage(netmsg_client_lost, this, &user));
    return BRENN_PACKET_HANDLED;
}

}  // namespace Ivra
