// The network hub over a fake network table: start-up, hosting, the handler registry, joins and
// their refusals, time-outs, rejection and the roster, events, direction checks, and peers or
// handlers that break a frame.
#include "module/module_net_nexus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "hobbin_fixture.h"
#include "net_hub_fixture.h"
#include "network/api_network.h"
#include "network/net_connection_server.h"
#include "network/net_messages.h"
#include "network/rpc.h"
#include "network/scripted_net_io.h"

namespace Ivra {
namespace {

using test::cHubFixture;
using test::cLogCapture;
using test::cMessageLog;
using test::join_packet;
using test::wire;

using tTypes = std::vector<std::uint64_t>;
// Handlers here are also registered for the numbers just after it, up to 5002, so a new test type
// must stay off those. The value lies clear of 101 to 108, the types the direction test sends to
// see which way each may travel.
constexpr std::uint64_t hub_game_type = 5000;

// Pointer and length are passed rather than a C string, so a payload with zero bytes in it, such
// as the ones event_bytes makes, arrives whole. The default leaves the payload empty, which is
// enough where just the type decides what happens.
cNetPacket packet_of(std::uint64_t type, const std::string& payload = "") {
    return cNetPacket(type, payload.data(), payload.size());
}

TEST(NetNexusStart, InitNeedsThePlatformAndTheNetworkService) {
    // Each call builds its own application, so the two cases share no modules. The exception's
    // text is returned as a value, and "no error" stands in when init returns normally, so a
    // missing exception shows up as a plain string mismatch. pre_init is left out on purpose: it
    // would bring in the network service whose absence the second case needs.
    auto init_error = [](bool with_platform) {
        cApplication app;
        if (with_platform) app.add_module<cModuleHobbin>();
        try {
            app.add_module<cModuleNetNexus>().init();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(init_error(false), "Cannot use the netNexus module without the hobbin module");
    EXPECT_EQ(init_error(true), "Cannot use the netNexus module without the network api");
    EXPECT_EQ(cModuleNetNexus::get_module_id(), hash64("NetNexus Module"));
}

TEST(NetNexusStart, PreInitAsksThePlatformForTheNetworkService) {
    cApplication app;
    cModuleHobbin& hobbin = app.add_module<cModuleHobbin>();
    // Only pre_init runs, so the request to the platform has to be complete when it returns;
    // leaving it to init would fail here.
    app.add_module<cModuleNetNexus>().pre_init();
    EXPECT_TRUE(hobbin.has_api<cApiNetwork>());
}

TEST(NetNexusConnection, ASecondOpenIsRefusedAndTheFirstServerKeepsRunning) {
    cHubFixture f;
    cLogCapture log;
    ASSERT_TRUE(f.hub.host(0, true));
    cNetConnectionServer* first = f.hub.get_server_connection();
    // The second host and the join below must both be turned away and leave one assertion line
    // each, which is the count of 2 checked afterwards. Comparing the server pointer then shows
    // that the first connection was kept and not torn down and rebuilt.
    EXPECT_FALSE(f.hub.host(0, true));
    cNetPacket join = join_packet(1, "one");
    EXPECT_FALSE(f.hub.join("localhost:4000", join));
    EXPECT_EQ(log.matching("ASSERT: Attempt to open a connection on the cbNetworkHub when a connection is already active").size(), 2u);
    EXPECT_EQ(f.hub.get_server_connection(), first);
    EXPECT_TRUE(f.net().hosting);
    EXPECT_TRUE(f.hub.is_server());
    EXPECT_FALSE(f.hub.is_client());
    EXPECT_EQ(f.hub.get_client_connection(), nullptr);

    f.hub.close();
    EXPECT_FALSE(f.hub.has_connection());
    EXPECT_FALSE(f.net().hosting);
    // Nothing is open any more, so this close just logs its assertion and returns. Calling it
    // twice in a row must not throw.
    f.hub.close();
    EXPECT_TRUE(log.contains("ASSERT: Attempt to close a connection on the cbNetworkHub when no connection is active"));
}

TEST(NetNexusConnection, AJoinPostsItsPacketAndAFailedPostDropsTheConnection) {
    cHubFixture f;
    cNetPacket join = join_packet(3, "three");
    ASSERT_TRUE(f.hub.join("localhost:4000", join));
    EXPECT_TRUE(f.hub.is_client());
    EXPECT_EQ(f.sent_types(test::cFakeNetTable::client_side), (tTypes{BRENN_PACKET_JOIN}));
    // Without this close the next join would be refused as a second open, and the failed post
    // below would never be reached.
    f.hub.close();

    cLogCapture log;
    // From here the connection can still open but sending on the client side fails. The hub must
    // then undo the open itself, so that no half-joined connection stays behind, and must say so
    // in the log.
    f.net().failing.insert(test::cFakeNetTable::client_side);
    EXPECT_FALSE(f.hub.join("localhost:4000", join));
    EXPECT_TRUE(log.contains("Could not send join request packet to server ... closing"));
    EXPECT_FALSE(f.hub.has_connection());
    // A nonzero connect code stands for a connection that never opens. The result is the same as
    // for the failed post: false, and no connection held.
    f.net().connect_code = 111;
    EXPECT_FALSE(f.hub.join("localhost:4000", join));
    EXPECT_FALSE(f.hub.has_connection());
}

TEST(NetNexusRegistry, HandlersAreAskedInOrderUntilOneDecides) {
    cHubFixture f;
    cMessageLog received(f.app, netmsg_recieved_packet_from);
    std::vector<std::string> calls;
    // UNHANDLED passes the packet on to the next handler of the same type, in the order of
    // registration. The handler type is spelled out because there are two forms, one that is given
    // the sender's id and one that is given the packet alone.
    f.hub.add_packet_handler(hub_game_type, cModuleNetNexus::tPacketHandler([&](cNetPacket&, std::uint64_t user) {
        calls.push_back("first " + std::to_string(user));
        return BRENN_PACKET_UNHANDLED;
    }));
    f.hub.add_packet_handler(hub_game_type, cModuleNetNexus::tPacketOnlyHandler([&](cNetPacket&) {
        calls.push_back("second");
        return BRENN_PACKET_HANDLED;
    }));
    // This handler must stay unasked, because the one before it answers HANDLED. If it ran, its
    // FAILED would also turn the dispatch result below to false.
    f.hub.add_packet_handler(hub_game_type, cModuleNetNexus::tPacketOnlyHandler([&](cNetPacket&) {
        calls.push_back("third");
        return BRENN_PACKET_FAILED;
    }));
    cNetPacket packet = packet_of(hub_game_type);
    EXPECT_TRUE(f.hub.dispatch_packet(packet, 8));
    EXPECT_EQ(calls, (std::vector<std::string>{"first 8", "second"}));

    // No handler is registered for 5001, yet the dispatch succeeds: an unclaimed packet is no
    // failure. The message log then holds 8 and 9, one entry for each dispatch, so the
    // announcement does not depend on a handler taking the packet.
    cNetPacket other = packet_of(hub_game_type + 1);
    EXPECT_TRUE(f.hub.dispatch_packet(other, 9));
    EXPECT_EQ(received.users, (tTypes{8, 9}));

    // FAILED is the one answer here that makes dispatch_packet return false, and the connections
    // treat that as a reason to boot a user or end the run.
    f.hub.add_packet_handler(hub_game_type + 2, cModuleNetNexus::tPacketOnlyHandler([](cNetPacket&) { return BRENN_PACKET_FAILED; }));
    cNetPacket failing = packet_of(hub_game_type + 2);
    EXPECT_FALSE(f.hub.dispatch_packet(failing, 9));
}

TEST(NetNexusJoin, AJoinIsAdmittedLinkedAnnouncedAndGetsTheRoster) {
    cHubFixture f;
    cLogCapture log;
    cMessageLog connected(f.app, netmsg_client_connected);
    std::vector<std::string> seen;
    // The handler has to be in place before host_with, which already carries the join through. It
    // reads the id and name from the front of the payload, so the hub's own reading of the JOIN
    // must not leave the packet part-way read for the handlers that follow.
    f.hub.add_packet_handler(BRENN_PACKET_JOIN, cModuleNetNexus::tPacketHandler([&](cNetPacket& packet, std::uint64_t user) {
        std::uint64_t id = 0;
        std::string name;
        packet >> id >> name;
        seen.push_back(std::to_string(user) + " " + std::to_string(id) + " " + name);
        return BRENN_PACKET_HANDLED;
    }));
    f.host_with({7});
    EXPECT_EQ(f.linked(), (tTypes{7}));
    EXPECT_EQ(seen, (std::vector<std::string>{"7 7 user7"}));
    EXPECT_EQ(connected.users, (tTypes{7}));
    ASSERT_NE(f.hub.find_user(7), nullptr);
    EXPECT_EQ(f.hub.find_user(7)->get_name(), "user7");
    EXPECT_EQ(f.hub.find_user(7)->get_assigned(), 1);
    EXPECT_TRUE(log.contains("Recieved Join packed from socketId 7"));
    EXPECT_TRUE(log.contains("user7 joined with Id 7 on socket 7"));
    EXPECT_TRUE(log.contains("Broadcasting roster to all players in wake of new user with socketId 7"));
    // The newcomer is itself among those who get the roster, and it is sent nothing else. Any
    // extra packet during a join would show here as a longer list.
    EXPECT_EQ(f.sent_types(7), (tTypes{BRENN_PACKET_ROSTER}));
}

TEST(NetNexusJoin, ATakenIdIsRefusedAndTheSocketClosed) {
    cHubFixture f;
    f.host_with({7});
    cLogCapture log;
    // Socket 20 claims id 7, which is linked through socket 7. The socket number differs from the
    // claimed id, so the checks below can tell that the boot and the close went to the claimant
    // and not to the user who holds the id.
    f.arrive(20, {wire(f.marker(), join_packet(7, "impostor"))});
    f.frame();
    EXPECT_TRUE(log.contains("impostor rejected by server connection"));
    EXPECT_EQ(f.sent_types(20), (tTypes{BRENN_PACKET_BOOT}));
    EXPECT_EQ(f.net().closed, (std::vector<std::uint32_t>{20}));
    EXPECT_EQ(f.linked(), (tTypes{7}));
    EXPECT_EQ(f.hub.find_user(7)->get_name(), "user7");
}

TEST(NetNexusJoin, JoinsThatCannotBeAdmittedAreRefusedLikeATakenId) {
    // The bytes field is a key that the loop turns into a packet, and the factory is the hub's
    // default unless a case names its own. The two factory cases send a valid join, so the refusal
    // can come from the factory alone.
    struct cCase {
        const char* what;
        std::string bytes;
        cModuleNetNexus::tUserFactory factory = &cModuleNetNexus::make_default_user;
    };
    // The payload holds the id 12 and stops where the name's length should begin, so the refusal
    // has to come from noticing that the read ran out.
    cNetPacket half(static_cast<std::uint64_t>(BRENN_PACKET_JOIN));
    half << std::uint64_t{12};
    const std::string half_payload = half.get_payload();
    const cCase cases[] = {
        {"user id 0", "id0"},
        {"the server's own id", "own"},
        {"a name of 65 bytes", "long"},
        {"a payload that ends early", "half"},
        {"a factory that gives none", "ok", [] { return std::unique_ptr<cUserBase>(); }},
        {"a factory that throws", "ok", []() -> std::unique_ptr<cUserBase> { throw std::runtime_error("no users"); }},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.what);
        cHubFixture f(c.factory);
        // The hub learns its own user id from the handshake message, so that message must go out
        // before the frame that reads the join. With 5 set as its own, a client that asks for 5
        // has to be refused although no link uses that id.
        std::uint64_t own = 5;
        f.app.get_message_router().send(cMessage(netmsg_handshake_complete, nullptr, &own));
        f.hub.host(0, true);
        cNetPacket join = c.bytes == "id0"    ? join_packet(0, "zero")
                          : c.bytes == "own"  ? join_packet(5, "me")
                          : c.bytes == "long" ? join_packet(12, std::string(65, 'n'))
                          : c.bytes == "half" ? cNetPacket(BRENN_PACKET_JOIN, half_payload.data(), half_payload.size())
                                              : join_packet(12, "twelve");
        // The socket is 12 in every case, whatever id the packet claims, so one set of checks on
        // boot and close serves them all. Five of them never get a usable user 12 either, and the
        // lookup at the end shows that a refusal leaves no record behind.
        f.arrive(12, {wire(f.marker(), join)});
        cLogCapture log;
        f.frame();
        EXPECT_TRUE(log.contains(" rejected by server connection"));
        EXPECT_EQ(f.sent_types(12), (tTypes{BRENN_PACKET_BOOT}));
        EXPECT_EQ(f.net().closed, (std::vector<std::uint32_t>{12}));
        EXPECT_TRUE(f.linked().empty());
        EXPECT_EQ(f.hub.find_user(12), nullptr);
    }
    // The longest name allowed joins.
    cHubFixture f;
    f.hub.host(0, true);
    f.arrive(3, {wire(f.marker(), join_packet(3, std::string(64, 'n')))});
    f.frame();
    EXPECT_EQ(f.linked(), (tTypes{3}));
}

TEST(NetNexusJoin, ANameLengthOfAMillionClosesTheSocketAndOthersAreServed) {
    cHubFixture f;
    f.hub.host(0, true);
    cNetPacket join(static_cast<std::uint64_t>(BRENN_PACKET_JOIN));
    // After the id comes a name length of 1000000 with no text behind it. The reader refuses that
    // length as it stands, as the logged limit shows, so the value 1000000 itself already counts
    // as too long.
    join << std::uint64_t{4} << std::uint32_t{1000000};
    f.arrive(4, {wire(f.marker(), join)});
    f.arrive(6, {wire(f.marker(), join_packet(6, "six"))});
    cLogCapture log;
    // The frame still succeeds: on a server one socket's unreadable join costs that socket alone,
    // and socket 6 is admitted in the same frame.
    EXPECT_TRUE(f.frame());
    EXPECT_EQ(f.net().closed, (std::vector<std::uint32_t>{4}));
    EXPECT_TRUE(log.contains("over 1 million characters"));
    EXPECT_EQ(f.linked(), (tTypes{6}));
}

TEST(NetNexusJoin, ASocketThatDoesNotJoinIsClosedAtTheTimeOut) {
    cHubFixture f;
    f.hub.host(0, true);
    // A game packet is not a JOIN, so it neither admits socket 9 nor stops its clock. Socket 10
    // stays silent, and both must run out together.
    f.arrive(9, {wire(f.marker(), packet_of(hub_game_type, "hello"))});
    f.arrive(10);
    int frames = 0;
    // The first frame sees the sockets and starts the count, then 10 / 0.05 = 200 more pass, which
    // gives about 201; a tolerance of one allows for rounding in the summed floats. The cap of
    // 1000 ends the loop if neither socket is ever closed.
    while (f.net().closed.empty() && frames < 1000) {
        f.frame(0.05f);
        ++frames;
    }
    // Ten seconds of frame time at 0.05 a frame, counted from the frame a socket is first seen.
    EXPECT_NEAR(frames, 201, 1);
    EXPECT_EQ(f.net().closed, (std::vector<std::uint32_t>{9, 10}));
    EXPECT_TRUE(f.linked().empty());
    EXPECT_FLOAT_EQ(f.hub.get_join_timeout(), 10.0f);
}

TEST(NetNexusJoin, TheRestOfAJoinsReceptionIsTheNewUsers) {
    cHubFixture f;
    std::vector<std::uint64_t> from;
    f.hub.add_packet_handler(hub_game_type, cModuleNetNexus::tPacketHandler([&](cNetPacket&, std::uint64_t user) {
        from.push_back(user);
        return BRENN_PACKET_HANDLED;
    }));
    f.hub.host(0, true);
    // All three packets arrive in one reception on socket 2. The JOIN in the middle claims id 44,
    // so the packet after it must reach the handler as 44: neither lost at the change from waiting
    // socket to user, nor given the socket's number.
    f.arrive(2, {wire(f.marker(), packet_of(hub_game_type)) + wire(f.marker(), join_packet(44, "late")) +
                 wire(f.marker(), packet_of(hub_game_type))});
    f.frame();
    // The packet before the JOIN belongs to nobody and is ignored.
    EXPECT_EQ(from, (tTypes{44}));
    EXPECT_EQ(f.linked(), (tTypes{44}));
}

TEST(NetNexusJoin, AFailedJoinHandlerBootsTheUserWithBothMessagesAndARoster) {
    cHubFixture f;
    f.host_with({7});
    bool refuse = true;
    std::vector<std::uint64_t> left;
    // Registered after host_with, so user 7 joined without meeting it. It reads refuse through a
    // reference, which lets the same handler turn the first join of user 8 away and accept the
    // second.
    f.hub.add_packet_handler(BRENN_PACKET_JOIN, cModuleNetNexus::tPacketOnlyHandler([&](cNetPacket&) {
        return refuse ? BRENN_PACKET_FAILED : BRENN_PACKET_HANDLED;
    }));
    f.hub.add_packet_handler(BRENN_PACKET_CLIENT_LEFT, cModuleNetNexus::tPacketHandler([&](cNetPacket&, std::uint64_t user) {
        left.push_back(user);
        return BRENN_PACKET_HANDLED;
    }));
    cMessageLog connected(f.app, netmsg_client_connected);
    cMessageLog disconnected(f.app, netmsg_client_disconnected);
    // Clearing drops the roster from user 7's own join, so what is counted below belongs to user
    // 8's short stay.
    f.net().sent.clear();
    f.arrive(8, {wire(f.marker(), join_packet(8, "eight"))});
    f.frame();
    // The connected message goes out before the JOIN handlers are asked, so a user they refuse has
    // already been announced. The disconnected message and the CLIENT_LEFT packet must follow, or
    // listeners would go on counting a user who is gone.
    EXPECT_EQ(connected.users, (tTypes{8}));
    EXPECT_EQ(disconnected.users, (tTypes{8}));
    EXPECT_EQ(left, (tTypes{8}));
    EXPECT_EQ(f.linked(), (tTypes{7}));
    EXPECT_EQ(f.sent_types(8), (tTypes{BRENN_PACKET_BOOT}));
    EXPECT_EQ(f.sent_types(7), (tTypes{BRENN_PACKET_ROSTER}));
    // The link is gone but the record stays in the table. The pointer is held on to so that the
    // rejoin can be shown to use this very object and not a fresh one with the same id.
    const cUserBase* kept = f.hub.find_user(8);
    ASSERT_NE(kept, nullptr);

    // The same id comes back: a rejoin with the old record.
    refuse = false;
    cLogCapture log;
    // The id is the old 8 but the socket is a new one, 18, and the name has changed. The log shows
    // the new name while the kept record still says "eight": a rejoin does not overwrite what the
    // server already knows.
    f.arrive(18, {wire(f.marker(), join_packet(8, "renamed"))});
    f.frame();
    EXPECT_TRUE(log.contains("renamed rejoined with Id 8 on socket 18"));
    EXPECT_EQ(f.hub.find_user(8), kept);
    EXPECT_EQ(kept->get_name(), "eight");
    EXPECT_EQ(f.linked(), (tTypes{7, 8}));
}

TEST(NetNexusRoster, ListsLinksInJoinOrderThenTheOwnUser) {
    cHubFixture f;
    std::uint64_t own = 5;
    // The own id is known from here on, but no record exists for it until the test puts one in the
    // table further down.
    f.app.get_message_router().send(cMessage(netmsg_handshake_complete, nullptr, &own));
    EXPECT_EQ(f.hub.get_my_user_id(), 5u);
    f.host_with({7, 9});
    // The own user has no record yet: it is left out, and the count matches.
    auto read_roster = [&] {
        // The lambda reads the packet as a client would: a one-byte count, then for each user the
        // id followed by its record. The record holds the id a second time, and the two must
        // agree.
        std::shared_ptr<cNetPacket> roster = f.hub.build_roster_packet();
        EXPECT_EQ(roster->get_type(), BRENN_PACKET_ROSTER);
        std::uint8_t count = 0;
        *roster >> count;
        std::vector<std::uint64_t> ids;
        for (int i = 0; i < count; ++i) {
            std::uint64_t id = 0;
            cUserBase record;
            *roster >> id;
            EXPECT_TRUE(record.deserialize(*roster));
            EXPECT_EQ(record.get_id(), id);
            ids.push_back(id);
        }
        // The read position must end exactly at the packet's size. A count that is too low would
        // leave bytes over, and one that is too high would run past the end.
        EXPECT_EQ(roster->tell_read(), roster->get_size());
        return ids;
    };
    EXPECT_EQ(read_roster(), (tTypes{7, 9}));
    // Socket 5 has the same number as the own user id, while the user on it is 55. This would
    // expose any place that takes a socket number for a user id.
    f.arrive(5, {wire(f.marker(), join_packet(55, "fifty-five"))});
    f.frame();
    // A record for the own user, as a game's server module makes one.
    const_cast<cModuleNetNexus::tUserTable&>(f.hub.get_users())[5] = std::make_unique<cUserBase>();
    // With a record present the own user is listed, and last, although 5 is lower than 7 and 9:
    // links come in join order, then the own user. User 55 is rejected first, so it must be absent
    // even though its record may be kept.
    f.hub.find_user(5)->set(5, "host");
    f.hub.reject_user(55);
    EXPECT_EQ(read_roster(), (tTypes{7, 9, 5}));

    EXPECT_TRUE(f.hub.broadcast_roster(9));
    // The disconnected message alone, with no close, resets the own id to 0 and empties the user
    // table. The table owns its records, so pointers from find_user must not be used after this
    // message.
    std::uint64_t none = 0;
    f.app.get_message_router().send(cMessage(netmsg_disconnected, nullptr, &none));
    EXPECT_EQ(f.hub.get_my_user_id(), 0u);
    EXPECT_TRUE(f.hub.get_users().empty());
}

// The roster's count is one byte: a server admits no user it could not list.
TEST(NetNexusRoster, TheUserPastWhatTheRosterHoldsIsRefusedAsByAFullServer) {
    cHubFixture f;
    cLogCapture log;
    f.hub.host(0, true);
    // Ids 1 to 256 all wait for a single frame, one more than a byte can count. Each admitted join
    // sends a roster to everyone linked, so keeping them would store 1 + 2 + ... + 255 = 32640
    // packets; those sockets are therefore set to discard. Socket 256 is not, because its boot is
    // looked at below.
    for (std::uint64_t user = 1; user <= 256; ++user) {
        f.arrive(static_cast<std::uint32_t>(user), {wire(f.marker(), join_packet(user, "u"))});
        // The rosters of each join are not kept.
        if (user < 256) f.net().discarding.insert(static_cast<std::uint32_t>(user));
    }
    f.frame();
    ASSERT_EQ(f.linked().size(), 255u);
    // The last id linked is 255, so it was the late arrival that was refused and no earlier user
    // lost a place to it.
    EXPECT_EQ(f.hub.get_server_connection()->get_user_ids().back(), 255u);
    EXPECT_TRUE(log.contains("Server ignoring new client because server has the maximum number of supported clients"));
    EXPECT_EQ(f.sent_types(256), (std::vector<std::uint64_t>{BRENN_PACKET_BOOT}));
    EXPECT_EQ(std::count(f.net().closed.begin(), f.net().closed.end(), 256u), 1);
    std::shared_ptr<cNetPacket> roster = f.hub.build_roster_packet();
    std::uint8_t count = 0;
    *roster >> count;
    // 255 is the largest value the count byte holds; with 256 users it would wrap to 0 and a
    // client would read an empty roster.
    EXPECT_EQ(count, 255);
    cUserBase record;
    for (int i = 0; i < count; ++i) {
        std::uint64_t id = 0;
        *roster >> id;
        record.deserialize(*roster);
    }
    EXPECT_FALSE(roster->read_failed());
    EXPECT_EQ(roster->tell_read(), roster->get_size());
}

// The own user takes a place in the roster too.
TEST(NetNexusRoster, TheOwnUserTakesARosterPlace) {
    cHubFixture f;
    f.hub.host(0, true);
    std::uint64_t own = 9000;
    // Sent after hosting but before the frame that admits anyone, since the limit must already
    // know of the own user when the joins are taken. One of the 255 places is then held back,
    // which leaves 254 for links, even though nothing here makes a record for the own user.
    f.app.get_message_router().send(cMessage(netmsg_handshake_complete, &f, &own));
    for (std::uint64_t user = 1; user <= 255; ++user) {
        f.arrive(static_cast<std::uint32_t>(user), {wire(f.marker(), join_packet(user, "u"))});
        f.net().discarding.insert(static_cast<std::uint32_t>(user));
    }
    f.frame();
    EXPECT_EQ(f.linked().size(), 254u);
}

TEST(NetNexusRoster, ServerOnlyOperationsRefuseWithoutAServer) {
    cHubFixture f;
    cLogCapture log;
    EXPECT_FALSE(f.hub.broadcast_roster(0));
    f.hub.reject_user(3);
    EXPECT_TRUE(log.contains("ASSERT: Network Hub cannot broadcast roster without an active server connection"));
    EXPECT_TRUE(log.contains("ASSERT: Network Hub cannot reject clients without an active server connection"));
    f.hub.host(0, true);
    // Hosting is not enough for a true result: nobody is linked, so there is nobody to send a
    // roster to.
    EXPECT_FALSE(f.hub.broadcast_roster(0));
}

TEST(NetNexusRoster, DepartedUsersAreKeptUpTo1024OldestDroppedFirst) {
    cHubFixture f;
    // Each join is admitted and then fails here, which turns every user into a departed one with a
    // kept record. The links never build up to the limit of 255, so all 1025 users get as far as
    // having a record.
    f.hub.add_packet_handler(BRENN_PACKET_JOIN, cModuleNetNexus::tPacketOnlyHandler([](cNetPacket&) { return BRENN_PACKET_FAILED; }));
    f.hub.host(0, true);
    for (std::uint64_t user = 1; user <= 1025; ++user)
        f.arrive(static_cast<std::uint32_t>(user), {wire(f.marker(), join_packet(user, "u"))});
    f.frame();
    EXPECT_TRUE(f.linked().empty());
    // 1025 departures are one more than is kept, so exactly the first, user 1, is dropped and user
    // 2 is now the oldest.
    EXPECT_EQ(f.hub.get_users().size(), 1024u);
    EXPECT_EQ(f.hub.find_user(1), nullptr);
    EXPECT_NE(f.hub.find_user(2), nullptr);
}

// Each run is noted as one line with the user, the text and the number, such as "21 go -3", so a
// test can check who ran the event and that the fields came through in order. write and read must
// name the fields in the same order, as the bytes carry no field names.
class cTestEvent : public cRPC {
public:
    using cRPC::cRPC;
    void run(cApplication&) override { runs.push_back(std::to_string(get_user_id()) + " " + text + " " + std::to_string(number)); }
    void write(cNetPacket& packet) const override { packet << text << number; }
    void read(cNetPacket& packet) override { packet >> text >> number; }
    std::string text;
    std::int32_t number = 0;
    // Static because the events that arrive over the network are made by a factory and are out of
    // the test's reach; cEventKinds empties it for each test or case.
    static inline std::vector<std::string> runs;
};

// create is handed just the user, so the event id has to be part of the factory's type. Each kind
// therefore needs its own instance of the template.
template <std::uint64_t Id>
struct cTestEventFactory : cRPC::Factory {
    std::shared_ptr<cRPC> create(std::uint64_t user) override { return std::make_shared<cTestEvent>(Id, user); }
};

// Registers event kinds 1 and 2 for one test.
struct cEventKinds {
    // The map is given plain pointers to the members one and two. An object of this type must
    // therefore stay alive for as long as events may be made, and must not be copied or moved
    // while registered.
    cEventKinds() {
        cRPC::factoryMap()[1] = &one;
        cRPC::factoryMap()[2] = &two;
        cTestEvent::runs.clear();
    }
    // The body runs before the members are destroyed, so the map never points at dead factories.
    // It clears the whole map, which means two of these objects must not overlap.
    ~cEventKinds() { cRPC::factoryMap().clear(); }
    cTestEventFactory<1> one;
    cTestEventFactory<2> two;
};

// The payload is the event id and the user id at 8 bytes each, a 4-byte text length, the text and
// a 4-byte number. For the text "x" that makes 8 + 8 + 4 + 1 + 4 = 25 bytes, which the cut-off
// cases below rely on.
std::string event_bytes(std::uint64_t event, std::uint64_t user, const std::string& text, std::int32_t number) {
    cNetPacket packet(static_cast<std::uint64_t>(BRENN_PACKET_EVENT));
    packet << event << user << text << number;
    return packet.get_payload();
}

TEST(RemoteEvents, MakeUsesTheFactoryOfTheId) {
    cEventKinds kinds;
    const std::shared_ptr<cRPC> event = cRPC::make(2, 7);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->get_event_id(), 2u);
    EXPECT_EQ(event->get_user_id(), 7u);
    EXPECT_EQ(event->get_packet_type(), BRENN_PACKET_EVENT);
    cLogCapture log;
    EXPECT_EQ(cRPC::make(3, 7), nullptr);
    EXPECT_TRUE(log.contains("ASSERT: Could not find an rpc factory for eventId 3"));
}

TEST(RemoteEvents, AClientSendsItsOwnEventsOnlyAndTheServerRunsThem) {
    cEventKinds kinds;
    cHubFixture client;
    std::uint64_t own = 21;
    client.app.get_message_router().send(cMessage(netmsg_handshake_complete, nullptr, &own));
    cNetPacket join = join_packet(21, "c");
    client.hub.join("localhost", join);
    // The event names user 22 while the client is 21. It must be stopped before sending, so the
    // count of packets stays at 1, the JOIN.
    auto other = std::make_shared<cTestEvent>(1, 22);
    cLogCapture log;
    client.hub.request_event(other);
    EXPECT_TRUE(log.contains("ASSERT: Client tried to imply an event from someone else"));
    EXPECT_EQ(client.net().sent[test::cFakeNetTable::client_side].size(), 1u);

    auto mine = std::make_shared<cTestEvent>(1, 21);
    mine->text = "go";
    mine->number = -3;
    client.hub.request_event(mine);
    ASSERT_EQ(client.net().sent[test::cFakeNetTable::client_side].size(), 2u);
    const std::string sent = client.net().sent[test::cFakeNetTable::client_side][1];
    // The first 16 bytes of what was sent are the framing ahead of the payload, so the comparison
    // starts after them.
    EXPECT_EQ(sent.substr(16), event_bytes(1, 21, "go", -3));

    // The same bytes on a server's link run the event with the fields in order.
    cHubFixture server;
    server.host_with({21});
    server.receive(21, sent);
    server.frame();
    EXPECT_EQ(cTestEvent::runs, (std::vector<std::string>{"21 go -3"}));
    // On a server the request runs the event at once, with no trip over the network and no frame:
    // the count goes from 1 to 2 straight away.
    server.hub.request_event(mine);
    EXPECT_EQ(cTestEvent::runs.size(), 2u);
}

TEST(RemoteEvents, BadEventsAreNotRunAndBootTheSender) {
    struct cCase {
        const char* what;
        std::string payload;
        const char* logged;
    };
    // From the 25 bytes of an event with the text "x", the cut at 22 leaves one byte of the
    // number, so the ids read well and the fields do not. The cut at 12 ends inside the user id,
    // so not even the ids are complete. These are logged differently, hence the two cases.
    const cCase cases[] = {
        {"an unknown event id", event_bytes(9, 30, "x", 1), "Could not find an rpc factory for eventId 9"},
        {"another user's event", event_bytes(1, 31, "x", 1), "sent an event for user 31"},
        {"fields that end early", event_bytes(1, 30, "x", 1).substr(0, 22), "ends before its fields"},
        {"ids that end early", event_bytes(1, 30, "x", 1).substr(0, 12), "ends before its ids"},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.what);
        cEventKinds kinds;
        cHubFixture f;
        f.host_with({30, 40});
        f.net().sent.clear();
        cLogCapture log;
        f.receive(30, wire(f.marker(), packet_of(BRENN_PACKET_EVENT, c.payload)));
        // User 40 sends a good event in the same frame. A single run, "40 ok 2", then shows both
        // that the bad event did not run and that booting user 30 did not stop the service to
        // others.
        f.receive(40, wire(f.marker(), packet_of(BRENN_PACKET_EVENT, event_bytes(2, 40, "ok", 2))));
        f.frame();
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_EQ(f.sent_types(30), (tTypes{BRENN_PACKET_BOOT}));
        EXPECT_EQ(f.linked(), (tTypes{40}));
        EXPECT_EQ(cTestEvent::runs, (std::vector<std::string>{"40 ok 2"}));
    }
}

TEST(NetNexusDirection, PacketsThatNeverComeThisWayAreDropped) {
    std::vector<std::uint64_t> handled;
    auto count_all = [&](cHubFixture& f) {
        for (std::uint64_t type = 101; type <= 108; ++type)
            f.hub.add_packet_handler(type, cModuleNetNexus::tPacketOnlyHandler([&handled, type](cNetPacket&) {
                handled.push_back(type);
                return BRENN_PACKET_HANDLED;
            }));
    };
    {
        cHubFixture f;
        // The user joins before the handlers are added, so the list holds just the packets sent
        // below.
        f.host_with({3});
        count_all(f);
        std::string bytes;
        // An empty event would fail and boot the user: left out here.
        for (const std::uint64_t type : {102, 104, 105, 106, 107, 108}) bytes += wire(f.marker(), packet_of(type));
        f.receive(3, bytes);
        cLogCapture log;
        f.frame();
        // Of the six types sent, 102, 105 and 106 reach their handlers; 104, 107 and 108 are
        // dropped with one log line each. The sender stays linked, so a packet in the wrong
        // direction costs nothing more than the packet.
        EXPECT_EQ(handled, (tTypes{102, 105, 106}));
        EXPECT_EQ(log.matching("it never comes this way").size(), 3u);
        EXPECT_EQ(f.linked(), (tTypes{3}));
    }
    handled.clear();
    cHubFixture f;
    cNetPacket join = join_packet(3, "c");
    f.hub.join("localhost", join);
    count_all(f);
    std::string bytes;
    for (std::uint64_t type = 101; type <= 108; ++type) bytes += wire(f.marker(), packet_of(type));
    f.receive(test::cFakeNetTable::client_side, bytes);
    cLogCapture log;
    EXPECT_TRUE(f.frame());
    // Towards a client the set is 102, 107 and 108, and the other five of the eight are dropped.
    // Only 102 passes both ways. The frame still returned true, so a dropped packet does not end a
    // client's run.
    EXPECT_EQ(handled, (tTypes{102, 107, 108}));
    EXPECT_EQ(log.matching("it never comes this way").size(), 5u);
}

TEST(NetNexusClient, AFailedDispatchEndsTheRunAndDropsTheRestOfTheFrame) {
    cHubFixture f;
    cNetPacket join = join_packet(3, "c");
    f.hub.join("localhost", join);
    std::vector<std::uint64_t> handled;
    f.hub.add_packet_handler(BRENN_PACKET_BOOT, cModuleNetNexus::tPacketOnlyHandler([](cNetPacket&) { return BRENN_PACKET_FAILED; }));
    f.hub.add_packet_handler(hub_game_type, cModuleNetNexus::tPacketHandler([&](cNetPacket&, std::uint64_t user) {
        handled.push_back(user);
        return BRENN_PACKET_HANDLED;
    }));
    // One reception carries a game packet, a BOOT and another game packet. The first is handled,
    // the BOOT's handler fails, and the third must not be dispatched although it has already
    // arrived.
    f.receive(test::cFakeNetTable::client_side, wire(f.marker(), packet_of(hub_game_type)) +
                                                    wire(f.marker(), packet_of(BRENN_PACKET_BOOT)) +
                                                    wire(f.marker(), packet_of(hub_game_type)));
    EXPECT_FALSE(f.frame());
    // The single entry is 0, the user id under which a client's handlers are given what comes from
    // the server.
    EXPECT_EQ(handled, (tTypes{0}));
}

TEST(NetNexusClient, AThrowingHandlerOrACorruptStreamFailsTheFrame) {
    for (const bool corrupt : {false, true}) {
        SCOPED_TRACE(corrupt);
        cHubFixture f;
        cNetPacket join = join_packet(3, "c");
        f.hub.join("localhost", join);
        f.hub.add_packet_handler(hub_game_type, cModuleNetNexus::tPacketOnlyHandler([](cNetPacket& packet) {
            std::string text;
            packet >> text;
            return BRENN_PACKET_HANDLED;
        }));
        cNetPacket huge(hub_game_type);
        huge << std::uint32_t{2000000};
        // The corrupt variant declares a length of 0x80000000, which is 2147483648, one more than
        // a signed 32-bit number can hold, so the stream fails before any handler sees a packet.
        // The other variant is framed properly and fails inside the handler, on a text length of
        // 2000000. A client has just the one peer, so either ends the frame with false.
        f.receive(test::cFakeNetTable::client_side,
                  corrupt ? test::frame(f.marker(), hub_game_type, "", 0x80000000LL) : wire(f.marker(), huge));
        cLogCapture log;
        EXPECT_FALSE(f.frame());
        EXPECT_TRUE(log.contains(corrupt ? "corrupt" : "over 1 million characters"));
    }
}

TEST(NetNexusServer, AFailingPeerIsBootedAndTheOthersAreServedThatFrame) {
    struct cCase {
        const char* what;
        std::string bytes;
    };
    // The case table needs framed bytes before any case has its own fixture, so this one is made
    // merely to lend its marker. It works because the fixtures share the same marker.
    cHubFixture probe;
    const std::uint32_t marker = probe.marker();
    cNetPacket throwing(hub_game_type);
    throwing << std::uint32_t{1000000};
    const cCase cases[] = {
        {"a handler's exception", wire(marker, throwing)},
        {"a handler that fails", wire(marker, packet_of(hub_game_type + 1))},
        {"a length of 0x80000000", test::frame(marker, hub_game_type, "", 0x80000000LL)},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.what);
        cHubFixture f;
        std::vector<std::uint64_t> from;
        // For user 2's oversized text the read throws before the id is noted, so 2 stays out of
        // the list. Users 1 and 3 send an empty payload, which reads without an exception.
        f.hub.add_packet_handler(hub_game_type, cModuleNetNexus::tPacketHandler([&](cNetPacket& packet, std::uint64_t user) {
            std::string text;
            packet >> text;
            from.push_back(user);
            return BRENN_PACKET_HANDLED;
        }));
        f.hub.add_packet_handler(hub_game_type + 1, cModuleNetNexus::tPacketOnlyHandler([](cNetPacket&) { return BRENN_PACKET_FAILED; }));
        f.host_with({1, 2, 3});
        f.net().sent.clear();
        f.receive(1, wire(f.marker(), packet_of(hub_game_type)));
        // A good packet follows the bad bytes. It must be dropped with its sender, or user 2 would
        // appear in the list after all.
        f.receive(2, c.bytes + wire(f.marker(), packet_of(hub_game_type)));
        f.receive(3, wire(f.marker(), packet_of(hub_game_type)));
        EXPECT_TRUE(f.frame());
        EXPECT_EQ(from, (tTypes{1, 3}));
        EXPECT_EQ(f.linked(), (tTypes{1, 3}));
        EXPECT_EQ(f.sent_types(2), (tTypes{BRENN_PACKET_BOOT}));
        EXPECT_EQ(f.net().closed, (std::vector<std::uint32_t>{2}));
        // The boot sends no roster.
        EXPECT_TRUE(f.sent_types(1).empty());
    }
}

TEST(NetNexusServer, HandlersMayBootRejectOrCloseMidBatch) {
    // The lists follow from two packets per user. Boot gives 1, 1, where the second packet boots a
    // user who is already gone and that must be harmless. Reject gives 1, 2, 2, as user 1's second
    // packet is dropped. Close gives a single 1, as nothing after it is served.
    struct cCase {
        const char* action;
        tTypes served;
    };
    // Boot: user 1 boots 2; reject: 1 rejects itself; close: the hub closes under user 1.
    const cCase cases[] = {{"boot", {1, 1}}, {"reject", {1, 2, 2}}, {"close", {1}}};
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.action);
        cHubFixture f;
        std::vector<std::uint64_t> from;
        const std::string what = c.action;
        // The handler changes the set of links, or closes the whole connection, while the server
        // is still working through that set, so the server may not rely on a link or on itself
        // still being there once a handler returns.
        f.hub.add_packet_handler(hub_game_type, cModuleNetNexus::tPacketHandler([&](cNetPacket&, std::uint64_t user) {
            from.push_back(user);
            if (user == 1 && what == "boot") f.hub.get_server_connection()->boot_user(2);
            if (user == 1 && what == "reject") f.hub.reject_user(1);
            if (user == 1 && what == "close") f.hub.close();
            return BRENN_PACKET_HANDLED;
        }));
        f.host_with({1, 2});
        const std::string two = wire(f.marker(), packet_of(hub_game_type)) + wire(f.marker(), packet_of(hub_game_type));
        f.receive(1, two);
        f.receive(2, two);
        // A socket that is still waiting to join is part of the same frame, so the join step too
        // must cope with a connection that a handler has just closed.
        f.arrive(3, {wire(f.marker(), join_packet(3, "three"))});
        EXPECT_TRUE(f.frame());
        EXPECT_EQ(from, c.served);
        // A second frame shows that nothing stale was left over from the change, and that a frame
        // with no connection at all, as after the close, counts as a success.
        EXPECT_TRUE(f.frame());
    }
}

}  // namespace
}  // namespace Ivra
