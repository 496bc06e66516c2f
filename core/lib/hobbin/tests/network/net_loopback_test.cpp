// Connections over two copies of the built net.so on 127.0.0.1: many packets of many sizes
// each way, a refusal that reaches its socket before the close, and a closed port. Skipped
// when net.so has not been built. Every wait is bounded in updates.
#include <gtest/gtest.h>

#include <functional>

#include "hobbin_fixture.h"
#include "network/net_connection_client.h"
#include "network/net_connection_server.h"
#include "network/net_packet_types.h"
#include "network/net_plugin_pair.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

constexpr int update_bound = 3000;

class NetLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(built)) GTEST_SKIP() << built << " is not built";
        ASSERT_TRUE(pair.ready());
        marker = pair.server.network->get_guid_hash();
        ASSERT_EQ(marker, pair.client.network->get_guid_hash());
        server = std::make_unique<cNetConnectionServer>(pair.server.io.get(), marker, 0, true);
        ASSERT_TRUE(server->is_connected());
        address = "127.0.0.1:" + std::to_string(pair.server.network->get_server_port());
    }
    void TearDown() override {
        clients.clear();
        server.reset();
    }

    // Updates both copies until done() holds; false when the bound ran out.
    bool pump_until(const std::function<bool()>& done) {
        for (int update = 0; update < update_bound; ++update) {
            pair.update();
            if (done()) return true;
        }
        return false;
    }

    // A client connection that joined as user; returns its server socket id.
    std::uint32_t join(std::uint64_t user) {
        clients.push_back(std::make_unique<cNetConnectionClient>(pair.client.io.get(), marker, address));
        cNetConnectionClient& client = *clients.back();
        EXPECT_TRUE(client.is_connected());
        cNetPacket packet(std::uint64_t{BRENN_PACKET_JOIN});
        packet << user << std::string("player");
        EXPECT_TRUE(client.post_packet(packet));
        std::uint32_t socket = 0;
        EXPECT_TRUE(pump_until([&] {
            for (auto& [from, packets] : server->read_unjoined_packets())
                if (!packets.empty() && packets[0]->get_type() == BRENN_PACKET_JOIN) socket = from;
            return socket != 0;
        }));
        return socket;
    }

    const std::string built = HOBBIN_RUN_PLUGIN_DIR "/net.so";
    cNetPluginPair pair{built};
    std::uint32_t marker = 0;
    std::string address;
    std::unique_ptr<cNetConnectionServer> server;
    std::vector<std::unique_ptr<cNetConnectionClient>> clients;
};

// Packet i: type 1000 + i, a size from 0 to 64 KiB, bytes that depend on i and their place.
std::string_view payload_of(int i) {
    static const std::string pattern = [] {
        std::string bytes(64 * 1024 + 256, '\0');
        for (std::size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<char>((at * 31 + at / 251) & 0xFF);
        return bytes;
    }();
    const std::size_t size = i == 0   ? 0
                             : i == 1 ? 64 * 1024
                                      : (static_cast<std::size_t>(i) * 7919) % (64 * 1024 + 1);
    return std::string_view(pattern).substr(static_cast<std::size_t>(i) % 251, size);
}
cNetPacket numbered(int i) {
    const std::string_view payload = payload_of(i);
    return cNetPacket(std::uint64_t(1000 + i), payload.data(), payload.size());
}

// Checks each arriving packet against the next expected number.
struct cExpected {
    int next = 0;
    bool intact = true;
    void take(const std::vector<std::shared_ptr<cNetPacket>>& packets) {
        for (const auto& packet : packets) {
            intact = intact && packet->get_type() == std::uint64_t(1000 + next) &&
                     packet->get_payload_view() == payload_of(next);
            ++next;
        }
    }
};

TEST_F(NetLoopbackTest, AThousandPacketsEachWayArriveInOrderAndIntact) {
    const std::uint64_t user = 42;
    const std::uint32_t socket = join(user);
    ASSERT_NE(socket, 0u);
    server->add_client(socket, user);
    cNetConnectionClient& client = *clients.back();

    constexpr int count = 1000;
    int posted = 0;
    cExpected at_server, at_client;
    bool posts_out = true;
    const bool done = pump_until([&] {
        // A window of packets in flight: each update reads at most the read limit from a peer.
        for (int i = 0; i < 10 && posted < count && posted - std::min(at_server.next, at_client.next) < 40; ++i, ++posted) {
            cNetPacket up = numbered(posted), down = numbered(posted);
            posts_out = client.post_packet(up) && server->post_packet(down, user) && posts_out;
        }
        at_server.take(server->read_packets_for_user(user));
        at_client.take(client.read_packets());
        return at_server.next == count && at_client.next == count;
    });
    EXPECT_TRUE(posts_out);
    EXPECT_TRUE(done) << at_server.next << " and " << at_client.next << " arrived";
    EXPECT_TRUE(at_server.intact);
    EXPECT_TRUE(at_client.intact);
}

TEST_F(NetLoopbackTest, APacketPostedJustBeforeARejectionArrives) {
    const std::uint32_t socket = join(7);
    ASSERT_NE(socket, 0u);
    cNetPacket boot(std::uint64_t{BRENN_PACKET_BOOT});
    EXPECT_TRUE(server->post_packet_to_socket(boot, socket));
    server->_reject_client(socket);
    bool booted = false;
    EXPECT_TRUE(pump_until([&] {
        for (const auto& packet : clients.back()->read_packets()) booted = booted || packet->get_type() == BRENN_PACKET_BOOT;
        return booted;
    }));
}

TEST_F(NetLoopbackTest, AClosedPortGivesAConnectErrorAndNoLink) {
    cLogCapture log;
    server.reset();  // stops hosting: its port is closed now
    cNetConnectionClient client(pair.client.io.get(), marker, address);
    EXPECT_FALSE(client.is_connected());
    EXPECT_EQ(client.get_link(), nullptr);
    EXPECT_EQ(client.get_address(), "");
    const std::vector<std::string> lines = log.matching("Server connect error: ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0], "Server connect error: 0");
}

}  // namespace
