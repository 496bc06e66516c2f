// The hub as a server over the built net.so on 127.0.0.1 while peers misbehave: garbage, a
// JOIN naming a million-byte name, half a JOIN and a close, connections that never join, and a
// joined peer's impossible length. Good peers miss nothing. Skipped until net.so is built;
// every wait is bounded in frames.
#include <gtest/gtest.h>

#include <map>

#include "net_apps.h"
#include "net_hub_fixture.h"
#include "network/api_network.h"
#include "network/net_connection_server.h"
#include "network/net_packet_manager.h"
#include "network/scripted_net_io.h"
#include "raw_peer.h"
#include "util/strings.h"

namespace Ivra {
namespace {

using test::cNetApps;
using test::cRawPeer;

constexpr std::uint64_t game_type = 5000;
// At 20 frames to the second of time-out, this bound is twenty times the join time-out set below.
constexpr int peers_frame_bound = 400;

TEST(NetNexusPeers, GoodPeersAreServedWhileOthersMisbehave) {
    if (!cNetApps::available()) GTEST_SKIP() << cNetApps::built_net() << " is not built";
    cNetApps apps;
    // A time-out of 1 s is 20 frames here.
    cNetApps::cApp& server = apps.add("netjointimeout 1\n");
    cModuleNetNexus& hub = *server.hub;
    // Keeps the counts per user in order of arrival, so loss, repeats and mixing between users all
    // show in the comparison at the end.
    std::map<std::uint64_t, std::vector<std::uint32_t>> received;
    hub.add_packet_handler(game_type, cModuleNetNexus::tPacketHandler([&](cNetPacket& packet, std::uint64_t user) {
        std::uint32_t count = 0;
        packet >> count;
        received[user].push_back(count);
        return BRENN_PACKET_HANDLED;
    }));
    ASSERT_TRUE(hub.host(0, true));
    cApiNetwork& network = server.application->get_module<cModuleHobbin>().get_api<cApiNetwork>();
    const std::uint16_t port = network.get_server_port();
    const std::uint32_t marker = network.get_guid_hash();
    auto join_bytes = [&](std::uint64_t user) { return test::wire(marker, test::join_packet(user, "peer")); };

    std::vector<std::unique_ptr<cRawPeer>> good;
    // Each manager writes through a raw pointer to its peer. The peers are held by unique_ptr, so
    // they stay in place while the vector grows, and framing is destroyed before good.
    std::vector<std::unique_ptr<cNetPacketManager>> framing;
    for (std::uint64_t user = 1; user <= 3; ++user) {
        good.push_back(std::make_unique<cRawPeer>(port));
        framing.push_back(std::make_unique<cNetPacketManager>(good.back().get(), marker, 0));
        ASSERT_TRUE(good.back()->send_raw(join_bytes(user)));
    }
    cRawPeer garbage(port);
    cRawPeer huge_name(port);
    cNetPacket huge(static_cast<std::uint64_t>(BRENN_PACKET_JOIN));
    // After the user id comes a name length of 1000000 with no name behind it: the frame itself is
    // complete and only the length inside it is false.
    huge << std::uint64_t{60} << std::uint32_t{1000000};
    ASSERT_TRUE(huge_name.send_raw(test::wire(marker, huge)));
    {
        // Twenty bytes of a JOIN are sent, then the end of the block closes the socket, leaving
        // the server with a packet that can never be finished.
        cRawPeer half(port);
        half.send_raw(join_bytes(61).substr(0, 20));
    }
    std::vector<std::unique_ptr<cRawPeer>> idle;
    for (int i = 0; i < 100; ++i) idle.push_back(std::make_unique<cRawPeer>(port));
    cRawPeer corrupt(port);
    ASSERT_TRUE(corrupt.send_raw(join_bytes(50)));

    int frame = 0;
    auto step = [&] {
        EXPECT_NO_THROW(apps.tick_all());
        ++frame;
    };
    // Everyone joins who can.
    while (hub.get_server_connection()->get_user_ids().size() < 4 && frame < peers_frame_bound) step();
    // The three good users and user 50, whose JOIN is proper; its bad length follows only now, so
    // the server meets it from a joined user.
    ASSERT_EQ(hub.get_server_connection()->get_user_ids().size(), 4u);
    // 0x80000000 is 2147483648, one more than a signed 32 bit number can hold.
    ASSERT_TRUE(corrupt.send_raw(test::frame(marker, game_type, "", 0x80000000LL)));

    const std::uint32_t sent_each = 40;
    for (std::uint32_t count = 0; count < sent_each; ++count) {
        for (auto& manager : framing) {
            cNetPacket packet(game_type);
            packet << count;
            EXPECT_TRUE(manager->write_packet(packet));
        }
        // The result is ignored, since the server may already have closed this socket.
        garbage.send_raw(std::string(37, 'g'));
        step();
    }
    auto all_arrived = [&] {
        // Indexing creates empty entries for users 1 to 3 only, so the later check that user 50
        // has no entry still means its handler call never came.
        for (std::uint64_t user = 1; user <= 3; ++user)
            if (received[user].size() < sent_each) return false;
        return true;
    };
    while ((!all_arrived() || !garbage.closed_by_peer()) && frame < peers_frame_bound) step();

    std::vector<std::uint32_t> expected(sent_each);
    for (std::uint32_t i = 0; i < sent_each; ++i) expected[i] = i;
    for (std::uint64_t user = 1; user <= 3; ++user) EXPECT_EQ(received[user], expected) << user;
    EXPECT_EQ(received.count(50), 0u);
    EXPECT_EQ(hub.get_server_connection()->get_user_ids(), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_TRUE(corrupt.closed_by_peer());
    EXPECT_TRUE(huge_name.closed_by_peer());
    EXPECT_TRUE(garbage.closed_by_peer());
    // The idle sockets sent nothing, so the join time-out of 20 frames must close them; the
    // sending loop alone runs for 40.
    for (auto& peer : idle) EXPECT_TRUE(peer->closed_by_peer());
    for (auto& peer : good) EXPECT_FALSE(peer->closed_by_peer());
}

}  // namespace
}  // namespace Ivra
