// The connectivity and chat modules over the hub's fake network table, frames of 0.1 s: boots
// of silent clients and the roster between them, clients kept alive by chat alone, reposts of
// the join and their end, heartbeats; the server's formatting and forwarding of chat lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hobbin_fixture.h"
#include "module/module_chat.h"
#include "module/module_client.h"
#include "module/module_connectivity.h"
#include "net_hub_fixture.h"
#include "network/api_network.h"
#include "network/net_connection_client.h"
#include "network/net_messages.h"

namespace Ivra {
namespace {

using test::cFakeNetTable;
using test::cHubFixture;
using test::cLogCapture;
using test::join_packet;
using test::wire;
using tTypes = std::vector<std::uint64_t>;

// A tenth has no exact binary value, so sums of dt drift a little from the decimal ones;
// first_frame_past exists for that reason.
constexpr float dt = 0.1f;

// The hub, then connectivity (interval 1, time-out 5, max reposts 2), then chat, as the
// application's order runs them.
struct cModulesFixture : cHubFixture {
    // The arguments of the connectivity module come in the order max reposts, time-out, interval.
    cModulesFixture()
        : connectivity(app.add_module<cModuleConnectivity>(2, 5.0f, 1.0f)),
          chat(app.add_module<cModuleChat>(8, -20, cVector2D<long long>(200, 20))) {
        connectivity.init();
        chat.init();
    }
    bool step() {
        // Each result is stored before it is combined, and chat.update() stands first in the
        // return, so all three run in every step even when one of them has asked for the end.
        // Joining the calls with && directly would skip the later ones.
        const bool hub_ran = frame(dt);
        const bool kept = connectivity.update();
        return chat.update() && hub_ran && kept;
    }
    // Texts of the chat packets sent to a socket.
    std::vector<std::string> chat_sent(std::uint32_t socket) {
        std::vector<std::string> texts;
        for (const auto& packet : sent_packets(socket)) {
            // Welcomes, rosters and boots go to the same socket; only chat is read, in the order
            // it was sent.
            if (packet->get_type() != BRENN_PACKET_CHAT) continue;
            std::string text;
            *packet >> text;
            texts.push_back(text);
        }
        return texts;
    }
    void send_chat(std::uint32_t socket, const std::string& text) {
        // This only hands the packet to the fake network; the modules see it in the next step().
        receive(socket, wire(marker(), cModuleChat::make_chat_packet(text)));
    }
    // Members are initialised in the order they are declared, so connectivity has to stay above
    // chat for the modules to be added in that order.
    cModuleConnectivity& connectivity;
    cModuleChat& chat;
};

std::size_t count_of(const tTypes& types, std::uint64_t type) {
    return static_cast<std::size_t>(std::count(types.begin(), types.end(), type));
}

// The frame (counted from 1 after the join's) whose silence first exceeds the time-out, in
// the module's own float sums.
int first_frame_past(float limit) {
    // The sum is built by repeated addition because a division would give another frame. For a
    // limit of 1, ten additions of 0.1f come to about 1.0000001, which is already past it, so the
    // answer is 10 and not 11.
    float silence = 0;
    int frame = 0;
    while (silence <= limit) {
        silence += dt;
        ++frame;
    }
    return frame;
}

TEST(ConnectivityModule, ASilentClientIsBootedInTheFrameItsSilencePassesTheTimeOut) {
    cModulesFixture f;
    ASSERT_TRUE(f.hub.host(0, true));
    // The hub is hosted directly here, so the test sends the connected message to the modules
    // itself.
    f.app.get_message_router().send(cMessage(netmsg_connected, &f, static_cast<const void*>(nullptr)));
    f.arrive(7, {wire(f.marker(), join_packet(7, "Pilot"))});
    f.step();
    // The join brings rosters of its own; they are subtracted below so that only those sent during
    // the silence count.
    const std::size_t rosters_at_join = count_of(f.sent_types(7), BRENN_PACKET_ROSTER);
    cLogCapture log;
    const int boot_frame = first_frame_past(5.0f);
    int booted_at = 0;
    // Runs two frames past the expected one, so a late boot shows up as a wrong number, while 0
    // means that none came.
    for (int frame = 1; frame <= boot_frame + 2 && booted_at == 0; ++frame) {
        f.step();
        if (f.linked().empty()) booted_at = frame;
    }
    EXPECT_EQ(booted_at, boot_frame);
    EXPECT_EQ(log.matching("Booting inactive client with user Id 7").size(), 1u);
    const tTypes sent = f.sent_types(7);
    EXPECT_EQ(count_of(sent, BRENN_PACKET_BOOT), 1u);
    // About one roster a second while it was silent.
    const std::size_t rosters = count_of(sent, BRENN_PACKET_ROSTER) - rosters_at_join;
    // Five seconds at one roster a second, give or take the one that falls on the edge of the
    // time-out.
    EXPECT_GE(rosters, 4u);
    EXPECT_LE(rosters, 5u);
    EXPECT_EQ(f.net().closed, std::vector<std::uint32_t>{7});
}

TEST(ConnectivityModule, AClientThatOnlyChatsIsNeverBooted) {
    cModulesFixture f;
    ASSERT_TRUE(f.hub.host(0, true));
    f.arrive(7, {wire(f.marker(), join_packet(7, "Pilot"))});
    f.step();
    // 200 frames are 20 seconds, four times the time-out. A line every 40 frames leaves gaps of 4
    // seconds, just under the 5 allowed.
    for (int frame = 1; frame <= 200; ++frame) {
        if (frame % 40 == 0) f.send_chat(7, "still here");
        f.step();
    }
    EXPECT_EQ(f.linked(), tTypes{7});
    EXPECT_EQ(count_of(f.sent_types(7), BRENN_PACKET_BOOT), 0u);
}

// Adds the client module after the other two. step() is unchanged and does not update it; the
// tests call its join and welcome directly.
struct cClientModulesFixture : cModulesFixture {
    cClientModulesFixture() : client(app.add_module<cModuleClient>()) { client.init(); }
    cModuleClient& client;
};

TEST(ConnectivityModule, ASilentServerGetsTheJoinThreeTimesWithMaxRepostsTwoThenTheRunEnds) {
    cClientModulesFixture f;
    cLogCapture log;
    // Joining through the client module keeps the join packet, which is what a repost sends again.
    ASSERT_TRUE(f.client.join("127.0.0.1:4000", join_packet(7, "Pilot")));
    int frames = 0;
    while (f.step() && frames < 100) ++frames;
    EXPECT_EQ(log.matching("Reposting join request to server").size(), 3u);
    // Each interval of silence takes 10 frames, so reposts fall in steps 10, 20 and 30 and step 40
    // returns false. The loop counts only the steps that returned true: 4 * 10 - 1 = 39.
    EXPECT_EQ(log.matching("Server stopped responding!").size(), 1u);
    // Each repost after more than an interval of silence: the fourth ends it.
    EXPECT_EQ(frames, 4 * first_frame_past(1.0f) - 1);
    // The first join and its three reposts.
    EXPECT_EQ(count_of(f.sent_types(cFakeNetTable::client_side), BRENN_PACKET_JOIN), 4u);
}

TEST(ConnectivityModule, AnyPacketFromTheServerResetsTheReposts) {
    cClientModulesFixture f;
    cLogCapture log;
    ASSERT_TRUE(f.client.join("127.0.0.1:4000", join_packet(7, "Pilot")));
    // A packet every 25 frames, or 2.5 seconds, leaves room for two reposts in between. Without
    // the reset the run would end at step 40, well inside these 100.
    for (int frame = 1; frame <= 100; ++frame) {
        if (frame % 25 == 0) f.receive(cFakeNetTable::client_side, wire(f.marker(), cModuleChat::make_chat_packet("x")));
        ASSERT_TRUE(f.step()) << frame;
    }
    EXPECT_TRUE(log.matching("Server stopped responding!").empty());
}

TEST(ConnectivityModule, WithoutAKeptJoinPacketTheRepostIsSkipped) {
    cClientModulesFixture f;
    cLogCapture log;
    cNetPacket join = join_packet(7, "Pilot");
    // Joined through the hub, past the client module, so no join packet is kept, and the connected
    // message has to be sent by hand below.
    ASSERT_TRUE(f.hub.join("127.0.0.1:4000", join));
    f.app.get_message_router().send(cMessage(netmsg_connected, &f, static_cast<const void*>(nullptr)));
    int frames = 0;
    while (f.step() && frames < 100) ++frames;
    // Skipping the repost must not stop the counting: the run still ends, with the first join as
    // the only packet sent.
    EXPECT_TRUE(log.matching("Reposting join request to server").empty());
    EXPECT_EQ(log.matching("Server stopped responding!").size(), 1u);
    EXPECT_EQ(f.sent_types(cFakeNetTable::client_side), tTypes{BRENN_PACKET_JOIN});
}

TEST(ConnectivityModule, HeartbeatsFollowTheHandshakeOnlyWhenTheTimerPassesTheInterval) {
    cClientModulesFixture f;
    ASSERT_TRUE(f.client.join("127.0.0.1:4000", join_packet(7, "Pilot")));
    f.client._on_welcome(7, 1);
    // Frames of 0.5 s: a timer of exactly 1 sends nothing, 1.5 sends.
    auto half_second = [&] {
        // Halves add up exactly in binary, so the timer can really reach 1.0: it reads 0.5, 1.0
        // and 1.5 over the three frames, and only the last is greater than the interval.
        f.frame(0.5f);
        return f.connectivity.update();
    };
    const auto heartbeats = [&] { return count_of(f.sent_types(cFakeNetTable::client_side), BRENN_PACKET_HEARTBEAT); };
    ASSERT_TRUE(half_second());
    ASSERT_TRUE(half_second());
    EXPECT_EQ(heartbeats(), 0u);
    ASSERT_TRUE(half_second());
    EXPECT_EQ(heartbeats(), 1u);
    // Silence past the time-out after the handshake ends the run.
    int frames = 0;
    while (half_second() && frames < 20) ++frames;
    // The time-out of 5 takes about eleven of these frames, so reaching the cap of 20 would mean
    // that the run never ended.
    EXPECT_LT(frames, 20);
    // An id that never joined has missed nothing.
    EXPECT_FALSE(f.connectivity.heartbeat_missed(99));
}

TEST(ChatModule, TheServerFormatsAClientsLineShowsItAndSendsItToAll) {
    cModulesFixture f;
    ASSERT_TRUE(f.hub.host(0, true));
    f.arrive(7, {wire(f.marker(), join_packet(7, "Pilot"))});
    f.arrive(8, {wire(f.marker(), join_packet(8, "Other"))});
    f.step();
    cLogCapture log;
    f.send_chat(7, "hi");
    // 300 characters, more than a line may hold, to show where the server cuts the text.
    f.send_chat(8, std::string(300, 'x'));
    f.step();
    const std::string line = std::string("#C6668") + "Pilot" + "#C4448: #C8888" + "hi";
    // The text keeps 127 characters; the name and the marks around it are not part of that count.
    const std::string cut = "#C6668Other#C4448: #C8888" + std::string(127, 'x');
    ASSERT_EQ(f.chat.get_entries().size(), 2u);
    // The list is newest first, so the line that came first stands at index 1.
    EXPECT_EQ(f.chat.get_entries()[1].text, line);
    EXPECT_EQ(f.chat.get_entries()[0].text, cut);
    // The sender gets its own line back too, and both sockets receive the lines in the order the
    // server handled them.
    EXPECT_EQ(f.chat_sent(7), (std::vector<std::string>{line, cut}));
    EXPECT_EQ(f.chat_sent(8), (std::vector<std::string>{line, cut}));
    EXPECT_TRUE(log.contains("forwarding chat: " + line));
}

TEST(ChatModule, ALineFromAnIdWithoutARecordIsDroppedAndLogged) {
    cModulesFixture f;
    ASSERT_TRUE(f.hub.host(0, true));
    cLogCapture log;
    cNetPacket packet = cModuleChat::make_chat_packet("ghost");
    // Called directly with an id that no client has. The packet still counts as handled, although
    // its line is dropped.
    EXPECT_EQ(f.chat._on_chat_packet(packet, 99), BRENN_PACKET_HANDLED);
    EXPECT_TRUE(f.chat.get_entries().empty());
    EXPECT_TRUE(log.contains("ASSERT: Could not find user hash that sent chat packet"));
    EXPECT_TRUE(log.contains("Error forwarding chat message ghost from user 99"));
    // The server's own line, without a record of itself, carries the local name.
    f.chat.forward_chat("mine", f.hub.get_my_user_id());
    ASSERT_EQ(f.chat.get_entries().size(), 1u);
    EXPECT_EQ(f.chat.get_entries()[0].text, cModuleChat::format_line(f.network->get_local_name(), "mine"));
}

TEST(ChatModule, AClientShowsALineAsItCameAndWithoutAConnectionNothing) {
    cModulesFixture f;
    // Neither hosted nor joined yet: the call reports false and the line isn't shown locally
    // either.
    EXPECT_FALSE(f.chat.forward_chat("nowhere", 0));
    EXPECT_TRUE(f.chat.get_entries().empty());
    cNetPacket join = join_packet(7, "Pilot");
    ASSERT_TRUE(f.hub.join("127.0.0.1:4000", join));
    // The text already carries the server's formatting. A client must not format it again, or the
    // name would stand there twice.
    f.receive(cFakeNetTable::client_side, wire(f.marker(), cModuleChat::make_chat_packet("#C6668A#C4448: #C8888b")));
    f.step();
    ASSERT_EQ(f.chat.get_entries().size(), 1u);
    EXPECT_EQ(f.chat.get_entries()[0].text, "#C6668A#C4448: #C8888b");
}

TEST(ChatModule, TheListKeepsItsNewestLinesAndALimitOfZeroKeepsNone) {
    // A new application for each limit, so no lines carry over from one case to the next.
    auto held_after_four = [](std::int32_t limit) {
        cApplication app;
        cModuleChat& chat = app.add_module<cModuleChat>(limit, 20, cVector2D<long long>(10, 10));
        for (const char* text : {"A", "B", "C", "D"}) chat.add_entry(text);
        std::vector<std::string> held;
        for (const auto& entry : chat.get_entries()) held.push_back(entry.text);
        return held;
    };
    EXPECT_EQ(held_after_four(3), (std::vector<std::string>{"D", "C", "B"}));
    EXPECT_TRUE(held_after_four(0).empty());
    // A negative limit has to act like zero; compared as an unsigned size it would become huge and
    // keep all four lines.
    EXPECT_TRUE(held_after_four(-1).empty());
}

}  // namespace
}  // namespace Ivra
