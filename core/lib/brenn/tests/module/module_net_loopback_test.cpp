// The server, client and chat modules between applications over the built net.so on
// 127.0.0.1: a join with its log line, welcome and roster, a line typed through the client's
// scripted input shown on both sides, a refused second id, a quit, a boot and the client count.
// Skipped until net.so is built; every wait is bounded in frames.
#include <gtest/gtest.h>

#include <functional>

#include "hobbin_fixture.h"
#include "module/module_chat.h"
#include "module/module_client.h"
#include "module/module_server.h"
#include "net_apps.h"
#include "net_hub_fixture.h"
#include "network/api_network.h"
#include "network/net_connection_client.h"
#include "network/net_messages.h"
#include "raw_peer.h"

namespace Ivra {
namespace {

using test::cLogCapture;
using test::cNetApps;
using test::cRawPeer;

constexpr int frame_bound = 300;

// The chat asks for graphics, whose start loads the default font.
const std::string font_setting = std::string("bitmapfont \"") + BRENN_TEST_FONT + "\"\n";
const std::string pilot_line = std::string("#C6668") + "Pilot" + "#C4448: #C8888" + "hi";

struct cLoopback {
    cLoopback() {
        server = &apps.add(font_setting, [](cApplication& app) {
            app.add_module<cModuleServer>(0);
            app.add_module<cModuleChat>(8, -20, cVector2D<long long>(200, 20));
        });
        test::serve_welcome(*server->application);
    }
    cModuleServer& server_module() { return server->application->get_module<cModuleServer>(); }
    std::uint16_t port() { return server->application->get_module<cModuleHobbin>().get_api<cApiNetwork>().get_server_port(); }
    std::uint32_t marker() { return server->application->get_module<cModuleHobbin>().get_api<cApiNetwork>().get_guid_hash(); }
    // A client with the client and chat modules and the welcome, joined as id and name.
    cNetApps::cApp& add_client(std::uint64_t id, const std::string& name, const std::string& input = "") {
        cNetApps::cApp& client = apps.add(font_setting, [](cApplication& app) {
            app.add_module<cModuleClient>();
            app.add_module<cModuleChat>(8, -20, cVector2D<long long>(200, 20));
        }, "input { script < " + input + " > }\n");
        test::take_welcome(*client.application);
        EXPECT_TRUE(client.application->get_module<cModuleClient>().join("127.0.0.1:" + std::to_string(port()),
                                                                         test::join_packet(id, name)));
        return client;
    }
    // Frames of every application until the condition holds; false past the bound.
    bool until(const std::function<bool()>& condition) {
        for (int frame = 0; frame < frame_bound; ++frame) {
            if (condition()) return true;
            apps.tick_all();
        }
        return condition();
    }
    static bool welcomed(cNetApps::cApp& client) {
        const cNetConnectionClient* connection = client.hub->get_client_connection();
        return connection != nullptr && connection->is_handshake_complete();
    }

    cNetApps apps;
    cNetApps::cApp* server = nullptr;
};

std::vector<std::string> texts(cApplication& app) {
    std::vector<std::string> found;
    for (const auto& entry : app.get_module<cModuleChat>().get_entries()) found.push_back(entry.text);
    return found;
}

TEST(NetModulesLoopback, APilotJoinsChatsIsRefusedASecondTimeAndQuits) {
    if (!cNetApps::available()) GTEST_SKIP() << cNetApps::built_net() << " is not built";
    cLogCapture log;
    cLoopback net;
    ASSERT_TRUE(net.server_module().host());
    // Enter opens, Enter on nothing closes, then "hi" is typed and sent.
    cNetApps::cApp& pilot = net.add_client(7, "Pilot",
                                           "{ update 20 down < Enter > up < Enter > } { update 21 down < Enter > up < Enter > }"
                                           " { update 22 down < Enter > up < Enter > } { update 23 text \"hi\" }"
                                           " { update 24 down < Enter > up < Enter > }");
    ASSERT_TRUE(net.until([&] { return cLoopback::welcomed(pilot) && pilot.hub->find_user(7) != nullptr; }));
    EXPECT_EQ(log.matching("Pilot joined with Id 7 on socket 1").size(), 1u);
    EXPECT_EQ(pilot.hub->get_my_user_id(), 7u);
    cApplication& server = *net.server->application;
    ASSERT_TRUE(net.until([&] { return !texts(server).empty() && !texts(*pilot.application).empty(); }));
    EXPECT_EQ(texts(server), std::vector<std::string>{pilot_line});
    EXPECT_EQ(texts(*pilot.application), std::vector<std::string>{pilot_line});

    // The same id again is refused, and its socket closed.
    cRawPeer twin(net.port());
    ASSERT_TRUE(twin.send_raw(test::wire(net.marker(), test::join_packet(7, "Twin"))));
    ASSERT_TRUE(net.until([&] { return twin.closed_by_peer(); }));
    EXPECT_EQ(net.server_module().get_active_client_count(), 1u);

    test::cMessageLog quits(server, netmsg_client_quit);
    pilot.application->get_module<cModuleClient>().disconnect();
    ASSERT_TRUE(net.until([&] { return !quits.users.empty(); }));
    EXPECT_EQ(quits.users, std::vector<std::uint64_t>{7});
    EXPECT_EQ(log.matching("Client Pilot [7] Quit!").size(), 1u);
    EXPECT_EQ(texts(server).size(), 1u);
}

TEST(NetModulesLoopback, ClientsAreCountedAndTheServersDisconnectBootsThem) {
    if (!cNetApps::available()) GTEST_SKIP() << cNetApps::built_net() << " is not built";
    cLogCapture log;
    cLoopback net;
    ASSERT_TRUE(net.server_module().host());
    EXPECT_EQ(net.server_module().get_active_client_count(), 0u);
    std::vector<cNetApps::cApp*> clients;
    for (std::uint64_t id = 1; id <= 3; ++id) clients.push_back(&net.add_client(id, "player" + std::to_string(id)));
    ASSERT_TRUE(net.until([&] {
        for (cNetApps::cApp* client : clients)
            if (!cLoopback::welcomed(*client)) return false;
        return true;
    }));
    EXPECT_EQ(net.server_module().get_active_client_count(), 3u);
    net.server_module().disconnect();
    int ended = 0;
    for (int frame = 0; frame < frame_bound && ended < 3; ++frame)
        for (cNetApps::cApp* client : clients)
            if (client->hub->has_connection() && !client->application->tick()) {
                client->hub->close();
                ++ended;
            }
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(log.matching("Booted by Server!").size(), 3u);
}

}  // namespace
}  // namespace Ivra
