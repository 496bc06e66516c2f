// Client and server connections over a scripted socket: admission, sends to all and to one,
// join order, rejection, failed hosting and connecting, and unjoined sockets' streams.
#include <gtest/gtest.h>

#include "hobbin_fixture.h"
#include "network/net_connection_client.h"
#include "network/net_connection_server.h"
#include "network/net_packet_types.h"
#include "network/scripted_net_io.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

// Drives the client and server connections with no real network: cScriptedNetIO hands out prepared
// pieces of a stream and records what is sent, connected and closed. The tests post or read
// through a connection and then compare those records with the bytes that frame() builds. The
// marker given to the connections has to be the one given to frame(), or the two wouldn't match.
// On the server a socket starts without a user; add_client links the two, and from then on packets
// go by user id.
constexpr std::uint32_t marker = 0x5EED;

// A server hosting on io, with the given (socket, user) pairs joined in order.
std::unique_ptr<cNetConnectionServer> server_with(cScriptedNetIO& io,
                                                  const std::vector<std::pair<std::uint32_t, std::uint64_t>>& clients,
                                                  std::int32_t maximum = 0) {
    auto server = std::make_unique<cNetConnectionServer>(&io, marker, maximum, true);
    // The order of the pairs is the join order that get_user_ids later reports.
    for (const auto& [socket, user] : clients) {
        io.sockets.push_back(socket);
        server->add_client(socket, user);
    }
    return server;
}

TEST(NetConnectionServer, AdmissionRefusesWithTheReason) {
    cLogCapture log;
    cScriptedNetIO io;
    // Two joined with a maximum of two, so the next one is refused although its user id is free.
    auto full = server_with(io, {{1, 10}, {2, 20}}, 2);
    EXPECT_FALSE(full->can_join(30));
    EXPECT_TRUE(log.contains(
        "Server ignoring new client because server has the maximum number of supported clients"));

    auto open = server_with(io, {{1, 10}, {2, 20}, {3, 30}, {4, 40}});
    // The default maximum of 0 means no limit, so a fifth client may join.
    EXPECT_TRUE(open->can_join(50));
    // A taken user id, wherever it comes from.
    EXPECT_FALSE(open->can_join(20));
    EXPECT_TRUE(log.contains("Server ignoring new client because server already has a client with user Id 20"));

    cNetConnectionServer closed(&io, marker, 0, false);
    EXPECT_FALSE(closed.can_join(1));
    EXPECT_TRUE(log.contains("Server ignoring new client because server is not accepting join requests"));
}

TEST(NetConnectionServer, SendingToAllTriesEveryLink) {
    cScriptedNetIO io;
    cNetPacket packet(std::uint64_t{77});
    // With no clients there is nothing that could fail, so the result is true.
    EXPECT_TRUE(server_with(io, {})->post_packet(packet));

    auto server = server_with(io, {{1, 10}, {2, 20}});
    io.failing_sockets = {1};
    // One failing link makes the whole result false, but the loop goes on and socket 2 still gets
    // its packet.
    EXPECT_FALSE(server->post_packet(packet));
    EXPECT_EQ(io.sent_to(1).size(), 1u);
    EXPECT_EQ(io.sent_to(2), (std::vector<std::string>{frame(marker, 77, "")}));
}

TEST(NetConnectionServer, SendingToAUserWithoutALinkIsRefused) {
    cLogCapture log;
    cScriptedNetIO io;
    auto server = server_with(io, {{1, 10}});
    cNetPacket packet(std::uint64_t{5});
    EXPECT_FALSE(server->post_packet(packet, 99));
    EXPECT_TRUE(log.contains("attempted cNetConnectionServer::post_packet to User Id 99 which is not currently connected"));
    // A refused packet must not reach any other client.
    EXPECT_TRUE(io.sent.empty());
    EXPECT_TRUE(server->post_packet(packet, 10));
    EXPECT_EQ(io.sent_to(1).size(), 1u);
}

TEST(NetConnectionServer, UserIdsKeepJoinOrderAfterARemoval) {
    cLogCapture log;
    cScriptedNetIO io;
    // Neither the sockets nor the user ids are in sorted order, so a list sorted by either would
    // be noticed.
    auto server = server_with(io, {{5, 50}, {3, 30}, {9, 90}, {1, 10}});
    // Takes a socket id, while boot_user takes a user id: 3 removes user 30, and user 10 leads to
    // socket 1. That is why 3 and 1 are the sockets closed.
    server->_reject_client(3);
    server->boot_user(10);
    EXPECT_EQ(server->get_user_ids(), (std::vector<std::uint64_t>{50, 90}));
    EXPECT_EQ(io.closed, (std::vector<std::uint32_t>{3, 1}));
    EXPECT_FALSE(server->has_user(30));

    server->boot_user(30);
    EXPECT_TRUE(log.contains("ASSERT: Could not resolve client socket for user Id 30"));
    // User 30 comes back on another socket and goes to the end, not to its former place.
    server->add_client(11, 30);
    // A socket that has a link keeps it.
    server->add_client(5, 77);
    // 77 is absent and 50 still first, so the second add_client for socket 5 changed nothing.
    EXPECT_EQ(server->get_user_ids(), (std::vector<std::uint64_t>{50, 90, 30}));
}

TEST(NetConnectionServer, AFailedHostIsNotConnectedAndSaysSoOnceWhenDestroyed) {
    cLogCapture log;
    cScriptedNetIO io;
    // A code other than 0 means that hosting failed, and the server logs it.
    io.host_code = 7;
    {
        // The inner scope ends the server while the log and io still exist, so that its
        // destructor's message can be counted.
        cNetConnectionServer server(&io, marker, 0, true);
        EXPECT_FALSE(server.is_connected());
        EXPECT_TRUE(log.contains("Server host error: 7"));
        cNetPacket packet(std::uint64_t{1});
        EXPECT_FALSE(server.post_packet(packet));
        EXPECT_FALSE(server.post_packet(packet, 1));
        EXPECT_TRUE(server.read_unjoined_packets().empty());
        EXPECT_TRUE(server.get_user_ids().empty());
        // One line for each of the two forms of post_packet.
        EXPECT_EQ(log.matching("Attempting cNetConnectionServer::post_packet while not connected").size(), 2u);
        EXPECT_FALSE(log.contains("_disconnect"));
    }
    EXPECT_EQ(log.matching("ASSERT: Attempting cNetConnectionServer::_disconnect while not connected").size(), 1u);
    // Hosting never began, so there is nothing to close.
    EXPECT_EQ(io.closes, 0);
}

TEST(NetConnectionServer, AnUnjoinedSocketsStreamIsKeptUntilItJoins) {
    cScriptedNetIO io;
    auto server = server_with(io, {});
    io.sockets = {4, 6};
    cNetPacket join(std::uint64_t{BRENN_PACKET_JOIN});
    join << std::uint64_t{44} << std::string("Ann");
    const std::string join_frame = frame(marker, BRENN_PACKET_JOIN, join.get_payload());
    const std::string chat_frame = frame(marker, BRENN_PACKET_CHAT, "hello");
    // The cuts fall inside the packets: the first piece ends 9 bytes into the join, the second
    // completes it and adds 20 bytes of the chat, and the third brings the rest.
    io.receptions[4] = {join_frame.substr(0, 9), join_frame.substr(9) + chat_frame.substr(0, 20), chat_frame.substr(20)};
    io.receptions[6] = {"partial"};

    // Nine bytes don't make a packet yet, so the first call returns nothing but has to keep them.
    EXPECT_TRUE(server->read_unjoined_packets().empty());
    const auto second = server->read_unjoined_packets();
    // Socket 6 has sent just part of a packet and gets no entry.
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(second.at(4).size(), 1u);
    EXPECT_EQ(second.at(4)[0]->get_payload(), join.get_payload());

    // The link takes the stream over: the chat packet's start is not lost.
    server->add_client(4, 44);
    const auto packets = server->read_packets_for_user(44);
    // The 20 bytes read before the join and the rest read after it make one chat packet.
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0]->get_type(), BRENN_PACKET_CHAT);
    EXPECT_EQ(packets[0]->get_payload(), "hello");
}

TEST(NetConnectionServer, AStreamIsDroppedWithItsSocket) {
    cScriptedNetIO io;
    auto server = server_with(io, {});
    const std::string whole = frame(marker, 3, "abc");
    io.sockets = {8};
    io.receptions[8] = {whole.substr(0, 10)};
    server->read_unjoined_packets();
    io.sockets = {};
    // This read is needed: it is where the server finds the socket gone and drops its 10 bytes.
    server->read_unjoined_packets();
    // Were the first bytes still kept, these would complete a packet.
    io.sockets = {8};
    io.receptions[8] = {whole.substr(10)};
    EXPECT_TRUE(server->read_unjoined_packets().empty());
}

TEST(NetConnectionServer, APacketToASocketGoesOutBeforeItsRejection) {
    cLogCapture log;
    cScriptedNetIO io;
    auto server = server_with(io, {});
    io.sockets = {2};
    cNetPacket boot(std::uint64_t{BRENN_PACKET_BOOT});
    // Goes by socket rather than by user, so a client that never joined can still be told why it
    // is turned away.
    EXPECT_TRUE(server->post_packet_to_socket(boot, 2));
    server->_reject_client(2);
    EXPECT_EQ(io.sent_to(2), (std::vector<std::string>{frame(marker, BRENN_PACKET_BOOT, "")}));
    // The missing link is logged, but the socket is closed all the same.
    EXPECT_EQ(io.closed, (std::vector<std::uint32_t>{2}));
    EXPECT_TRUE(log.contains("ASSERT: Could not identify a Network Link for id 2 in client rejection"));
}

TEST(NetConnectionClient, AFailedConnectLeavesNoLinkAndNoAddress) {
    cLogCapture log;
    cScriptedNetIO io;
    io.connect_code = 111;
    cNetConnectionClient client(&io, marker, "127.0.0.1:1");
    EXPECT_FALSE(client.is_connected());
    EXPECT_EQ(client.get_link(), nullptr);
    // The address is kept only for a connection that was made.
    EXPECT_EQ(client.get_address(), "");
    EXPECT_TRUE(log.contains("Server connect error: 111"));
    cNetPacket packet(std::uint64_t{1});
    EXPECT_FALSE(client.post_packet(packet));
    EXPECT_TRUE(log.contains("ASSERT: Attempting cNetConnectionClient::post_packet while not connected"));
    // Reading without a link gives an empty list instead of failing.
    EXPECT_TRUE(client.read_packets().empty());
}

TEST(NetConnectionClient, AConnectedClientTalksOverSocketZeroAndClosesWhenDropped) {
    cLogCapture log;
    cScriptedNetIO io;
    {
        // log and io are declared outside this scope because the client uses io until its
        // destructor has closed it.
        cNetConnectionClient client(&io, marker, "server:4000");
        EXPECT_TRUE(client.is_connected());
        EXPECT_EQ(client.get_address(), "server:4000");
        EXPECT_EQ(io.connects, (std::vector<std::string>{"server:4000"}));
        cNetPacket packet(std::uint64_t{BRENN_PACKET_HEARTBEAT});
        EXPECT_TRUE(client.post_packet(packet));
        // A client has a single link, which io knows as socket 0.
        EXPECT_EQ(io.sent_to(0), (std::vector<std::string>{frame(marker, BRENN_PACKET_HEARTBEAT, "")}));
        // Addressing a user id is left to the server, so this is refused even while connected.
        EXPECT_FALSE(client.post_packet(packet, 3));
        EXPECT_TRUE(log.contains("ERROR: Attempt to send user-targeted packet when not a server"));
        io.receptions[0] = {frame(marker, BRENN_PACKET_ROSTER, std::string(1, '\0'))};
        const auto packets = client.read_packets();
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0]->get_type(), BRENN_PACKET_ROSTER);
        EXPECT_EQ(io.closes, 0);
    }
    // Closed exactly once, by the destructor.
    EXPECT_EQ(io.closes, 1);
}

}  // namespace
