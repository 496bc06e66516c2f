// The server and client modules over the hub's fake network table: hosting and joining and
// their failures, the client count, quits, departures, the boot on disconnect, rosters, the
// boot packet and the welcome.
#include <gtest/gtest.h>

#include <thread>

#include "hobbin_fixture.h"
#include "module/module_client.h"
#include "module/module_server.h"
#include "net_hub_fixture.h"
#include "network/net_connection_client.h"
#include "network/net_connection_server.h"
#include "network/net_messages.h"

namespace Ivra {
namespace {

using test::cHubFixture;
using test::cLogCapture;
using test::cMessageLog;
using test::join_packet;
using test::wire;
using tTypes = std::vector<std::uint64_t>;

struct cServerFixture : cHubFixture {
    // The base is built first, so the application and its hub exist when the module is added in
    // the initialiser. The application owns the module and the reference is valid as long as the
    // fixture. The 0 for the client limit does not shut clients out: a later test hosts three with
    // it.
    cServerFixture() : server(app.add_module<cModuleServer>(0)) { server.init(); }
    cModuleServer& server;
};

struct cClientFixture : cHubFixture {
    cClientFixture() : client(app.add_module<cModuleClient>()) { client.init(); }
    bool join() { return client.join("127.0.0.1:4000", join_packet(7, "Pilot", "extra")); }
    // The packet is framed and queued on the client's side of the fake table; nothing reads it
    // until the next frame.
    void from_server(const cNetPacket& packet) { receive(test::cFakeNetTable::client_side, wire(marker(), packet)); }
    cModuleClient& client;
};

TEST(ServerModule, IdsPrioritiesAndTheHubAddedOnce) {
    cApplication app;
    app.add_module<cModuleHobbin>();
    cModuleServer& server = app.add_module<cModuleServer>(4);
    EXPECT_EQ(cModuleServer::get_module_id(), hash64("Server Module"));
    EXPECT_EQ(cModuleClient::get_module_id(), hash64("Client Module"));
    EXPECT_EQ(server.get_priority(), 4000);
    EXPECT_EQ(server.get_max_clients(), 4);
    server.pre_init();
    cModuleNetNexus* hub = &app.get_module<cModuleNetNexus>();
    // A repeated pre_init must find the hub already added. A second hub would leave other modules
    // holding a different one, so the address is compared and not just the presence.
    server.pre_init();
    EXPECT_EQ(&app.get_module<cModuleNetNexus>(), hub);
}

TEST(ServerModule, AHostTheHubCannotOpenIsLoggedAndSendsNothing) {
    cServerFixture f;
    cLogCapture log;
    cMessageLog connected(f.app, netmsg_connected);
    f.net().host_code = 3;
    EXPECT_FALSE(f.server.host());
    EXPECT_TRUE(log.contains("Could not host server"));
    // The connected message is sent for a successful host alone, so listeners never see a server
    // that failed to open.
    EXPECT_TRUE(connected.users.empty());
    // Not hosting: the count is an error and 0.
    EXPECT_EQ(f.server.get_active_client_count(), 0u);
    EXPECT_TRUE(log.contains("ASSERT: server not in server mode when querying active client count"));
}

TEST(ServerModule, HostingAnnouncesItselfAndCountsClients) {
    cServerFixture f;
    cMessageLog connected(f.app, netmsg_connected);
    ASSERT_TRUE(f.server.host());
    EXPECT_EQ(connected.users.size(), 1u);
    EXPECT_EQ(f.server.get_active_client_count(), 0u);
    for (std::uint32_t user : {1u, 2u, 3u}) f.arrive(user, {wire(f.marker(), join_packet(user, "u"))});
    // Another thread reads the count the server published in its last update.
    auto from_another_thread = [&] {
        unsigned count = 0;
        // The thread is joined before the lambda returns, so count is written in full before it is
        // read.
        std::thread([&] { count = f.server.get_active_client_count(); }).join();
        return count;
    };
    f.frame();
    EXPECT_EQ(f.server.get_active_client_count(), 3u);
    // The server's own thread reads the live number, 3, while any other thread gets the last
    // published one, still 0 because update has not run since the clients joined. After update
    // both agree.
    EXPECT_EQ(from_another_thread(), 0u);
    f.server.update();
    EXPECT_EQ(from_another_thread(), 3u);
}

TEST(ServerModule, AQuitIsLoggedAnnouncedAndClosesTheSocketButKeepsTheRecord) {
    cServerFixture f;
    f.server.host();
    f.arrive(7, {wire(f.marker(), join_packet(7, "Pilot"))});
    f.frame();
    cLogCapture log;
    cMessageLog quits(f.app, netmsg_client_quit);
    f.receive(7, wire(f.marker(), cNetPacket(static_cast<std::uint64_t>(BRENN_PACKET_QUIT))));
    f.frame();
    EXPECT_EQ(log.matching("Client Pilot [7] Quit!").size(), 1u);
    EXPECT_EQ(quits.users, tTypes{7});
    // The server closes the socket after a QUIT and drops the link, but the record stays in the
    // user table, so the name is still known if the id comes back.
    EXPECT_EQ(f.net().closed, std::vector<std::uint32_t>{7});
    EXPECT_TRUE(f.linked().empty());
    EXPECT_NE(f.hub.find_user(7), nullptr);
    // An id without a record quits with an empty name.
    cNetPacket quit(static_cast<std::uint64_t>(BRENN_PACKET_QUIT));
    // The handler is called directly, as no linked user could have id 99 without a record. The
    // missing name leaves two spaces in the logged line, and the packet still counts as handled.
    EXPECT_EQ(f.server._on_client_quit(quit, 99), BRENN_PACKET_HANDLED);
    EXPECT_TRUE(log.contains("Client  [99] Quit!"));
}

TEST(ServerModule, ARejectedClientIsAnnouncedAsLost) {
    cServerFixture f;
    f.host_with({4});
    cMessageLog lost(f.app, netmsg_client_lost);
    // The client sends no QUIT here, and its departure is announced as lost, the message that
    // tells it apart from a user who left by choice.
    f.hub.reject_user(4);
    EXPECT_EQ(lost.users, tTypes{4});
}

TEST(ServerModule, DisconnectBootsEachClientOnceBeforeItSaysSo) {
    cServerFixture f;
    f.host_with({1, 2});
    std::vector<std::size_t> sent_at_message;
    // The subscriber counts the packets sent at the moment the message is delivered. Looking after
    // disconnect returns could not show whether the boots went out before or after it.
    f.app.get_message_router().subscribe(&f, [&](const cMessage&) {
        for (std::uint32_t socket : {1u, 2u}) sent_at_message.push_back(f.sent_types(socket).size());
    }, netmsg_disconnected);
    // The joins have already sent rosters, and not necessarily the same number to both users, so
    // the test compares against these counts and expects one more each.
    const std::vector<std::size_t> before{f.sent_types(1).size(), f.sent_types(2).size()};
    f.server.disconnect();
    // The handler holds references to locals of this test, so the subscription must end before
    // they do.
    f.app.get_message_router().unsubscribe(&f);
    for (std::uint32_t socket : {1u, 2u}) {
        const tTypes sent = f.sent_types(socket);
        ASSERT_EQ(sent.size(), before[socket - 1] + 1) << socket;
        EXPECT_EQ(sent.back(), static_cast<std::uint64_t>(BRENN_PACKET_BOOT));
    }
    EXPECT_EQ(sent_at_message, (std::vector<std::size_t>{before[0] + 1, before[1] + 1}));
    EXPECT_FALSE(f.hub.has_connection());
    cLogCapture log;
    f.server.disconnect();
    EXPECT_TRUE(log.contains("ASSERT: Module Server disconnecting while not in server mode"));
}

TEST(ClientModule, AJoinKeepsItsPacketAndAFailedOneIsLogged) {
    cClientFixture f;
    cLogCapture log;
    cMessageLog connected(f.app, netmsg_connected);
    f.net().connect_code = 1;
    EXPECT_FALSE(f.join());
    EXPECT_TRUE(log.contains("Could not join server"));
    EXPECT_TRUE(connected.users.empty());
    // The packet is stored even though the join failed, so it is kept before the connection is
    // tried and not as a result of success.
    ASSERT_NE(f.client.get_join_packet(), nullptr);
    f.net().connect_code = 0;
    ASSERT_TRUE(f.join());
    EXPECT_EQ(connected.users.size(), 1u);
    const cNetPacket& kept = *f.client.get_join_packet();
    EXPECT_EQ(kept.get_type(), static_cast<std::uint64_t>(BRENN_PACKET_JOIN));
    EXPECT_EQ(kept.get_payload(), join_packet(7, "Pilot", "extra").get_payload());
    EXPECT_EQ(f.sent_types(test::cFakeNetTable::client_side), tTypes{BRENN_PACKET_JOIN});
}

// Writes the layout the hub uses for its roster: a one-byte count, then for each user the id and
// the record, which repeats the id. The count limits it to 255 users.
cNetPacket roster_of(const std::vector<std::pair<std::uint64_t, std::string>>& users) {
    cNetPacket packet(static_cast<std::uint64_t>(BRENN_PACKET_ROSTER));
    packet << static_cast<std::uint8_t>(users.size());
    for (const auto& [id, name] : users) {
        cUserBase record;
        record.set(id, name);
        packet << id;
        record.serialize(packet);
    }
    return packet;
}

TEST(ClientModule, RostersUpdateKnownUsersInPlaceAndAddNewOnes) {
    cClientFixture f;
    ASSERT_TRUE(f.join());
    cModuleNetNexus& hub = f.hub;
    f.from_server(roster_of({{1, "one"}, {2, "two"}}));
    ASSERT_TRUE(f.frame());
    ASSERT_EQ(hub.get_users().size(), 2u);
    const cUserBase* first = hub.find_user(1);
    const cUserBase* second = hub.find_user(2);
    // The same ids arrive with new names, followed by a roster with no entries. The records must
    // be changed in place, so the pointers taken above stay good, and the empty roster must not
    // remove users it does not mention.
    f.from_server(roster_of({{1, "uno"}, {2, "dos"}}));
    f.from_server(roster_of({}));
    ASSERT_TRUE(f.frame());
    ASSERT_TRUE(f.frame());
    EXPECT_EQ(hub.get_users().size(), 2u);
    EXPECT_EQ(hub.find_user(1), first);
    EXPECT_EQ(hub.find_user(2), second);
    EXPECT_EQ(first->get_name(), "uno");
    EXPECT_EQ(second->get_name(), "dos");
}

TEST(ClientModule, ARosterEntryThatDoesNotReadEndsTheReadingAndIsStillHandled) {
    cClientFixture f;
    ASSERT_TRUE(f.join());
    cNetPacket packet = roster_of({{1, "one"}, {2, "two"}, {3, "three"}});
    std::string payload = packet.get_payload();
    // The third entry loses its last bytes; a count of 3 promises more.
    payload.resize(payload.size() - 3);
    // The payload is now shorter than its count says. Entries 1 and 2 are complete and are kept,
    // the third is not added, and the frame still succeeds: a bad entry stops the reading but does
    // not end the client's run.
    f.from_server(cNetPacket(BRENN_PACKET_ROSTER, payload.data(), payload.size()));
    EXPECT_TRUE(f.frame());
    EXPECT_NE(f.hub.find_user(1), nullptr);
    EXPECT_NE(f.hub.find_user(2), nullptr);
    EXPECT_EQ(f.hub.find_user(3), nullptr);
    // A name length past the packet limit throws in the reading; the entries before it stay.
    cNetPacket huge(static_cast<std::uint64_t>(BRENN_PACKET_ROSTER));
    // Written field by field because roster_of cannot produce a false length. The count is 2: user
    // 4 is complete, and user 5 breaks off at a name length of 2000000, which makes the string
    // read throw.
    huge << std::uint8_t{2} << std::uint64_t{4} << std::uint16_t{1} << std::uint64_t{4} << std::string("four")
         << std::uint64_t{5} << std::uint16_t{1} << std::uint64_t{5} << std::uint32_t{2000000};
    // The direct call would let an escaping exception fail the test, so HANDLED shows that it is
    // caught inside. User 5 must not be left in the table half read.
    EXPECT_EQ(f.client._on_roster(huge), BRENN_PACKET_HANDLED);
    EXPECT_NE(f.hub.find_user(4), nullptr);
    EXPECT_EQ(f.hub.find_user(5), nullptr);
}

TEST(ClientModule, ANewRosterEntryIsMadeByTheHubsUserFactory) {
    int made = 0;
    // The base fixture is used directly because cClientFixture takes no factory. made is declared
    // before it and so outlives the hub that calls the lambda.
    cHubFixture f([&] {
        ++made;
        return std::make_unique<cUserBase>();
    });
    cModuleClient& client = f.app.add_module<cModuleClient>();
    client.init();
    ASSERT_TRUE(client.join("127.0.0.1:4000", join_packet(7, "Pilot")));
    cNetPacket roster = roster_of({{9, "nine"}});
    EXPECT_EQ(client._on_roster(roster), BRENN_PACKET_HANDLED);
    EXPECT_EQ(made, 1);
    ASSERT_NE(f.hub.find_user(9), nullptr);
    EXPECT_EQ(f.hub.find_user(9)->get_name(), "nine");
}

TEST(ClientModule, ABootEndsTheRunAfterOneLine) {
    cClientFixture f;
    ASSERT_TRUE(f.join());
    cLogCapture log;
    f.from_server(cNetPacket(static_cast<std::uint64_t>(BRENN_PACKET_BOOT)));
    EXPECT_FALSE(f.frame());
    // The false frame ends the run; the count of 1 makes sure that the boot is reported once and
    // not again by the hub.
    EXPECT_EQ(log.matching("Booted by Server!").size(), 1u);
}

TEST(ClientModule, TheWelcomeCompletesTheHandshakeAndASecondIsWarnedOf) {
    cClientFixture f;
    cLogCapture log;
    cMessageLog handshakes(f.app, netmsg_handshake_complete);
    // Without a connection: warned, and taken.
    EXPECT_TRUE(f.client._on_welcome(3, 4));
    EXPECT_EQ(log.matching("WARNING: Client recieved a welcome packet they weren't waiting for").size(), 1u);
    ASSERT_TRUE(f.join());
    EXPECT_TRUE(f.client._on_welcome(7, 42));
    // The count is still 1, the line from the welcome taken before joining. A first welcome on an
    // open connection is expected and adds no warning.
    EXPECT_EQ(log.matching("weren't waiting for").size(), 1u);
    EXPECT_TRUE(f.hub.get_client_connection()->is_handshake_complete());
    EXPECT_EQ(f.hub.get_my_user_id(), 7u);
    EXPECT_EQ(f.client.get_welcome_value(), 42u);
    // The handshake is already complete, so this one is warned of, yet it is accepted and
    // announced again. The message log therefore ends as 3, 7, 7, one entry for each welcome.
    EXPECT_TRUE(f.client._on_welcome(7, 43));
    EXPECT_EQ(log.matching("weren't waiting for").size(), 2u);
    EXPECT_EQ(handshakes.users, (tTypes{3, 7, 7}));
}

TEST(ClientModule, DisconnectTellsTheServerAndKeepsTheJoinPacket) {
    cClientFixture f;
    ASSERT_TRUE(f.join());
    f.client._on_welcome(7, 42);
    cMessageLog disconnected(f.app, netmsg_disconnected);
    f.client.disconnect();
    EXPECT_EQ(disconnected.users.size(), 1u);
    // The QUIT is sent before the connection is dropped, as it could not go out afterwards; the
    // server then learns of the departure from the packet.
    EXPECT_EQ(f.sent_types(test::cFakeNetTable::client_side), (tTypes{BRENN_PACKET_JOIN, BRENN_PACKET_QUIT}));
    EXPECT_FALSE(f.hub.has_connection());
    // The welcome value belongs to the finished connection and goes back to 0, while the join
    // packet outlasts it.
    EXPECT_EQ(f.client.get_welcome_value(), 0u);
    EXPECT_NE(f.client.get_join_packet(), nullptr);
    cLogCapture log;
    f.client.disconnect();
    EXPECT_TRUE(log.contains("ASSERT: Module Client disconnecting while not in client mode"));
}

}  // namespace
}  // namespace Ivra
