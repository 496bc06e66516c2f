// The hub over the built net.so on 127.0.0.1 against peers that would take its memory or its
// frames: unjoined sockets claiming the largest payload, a client flooding chat lines without
// reading, and a server sending rosters of ever new users with long names. Skipped until net.so
// is built; every wait is bounded in frames.
#include <gtest/gtest.h>
#include <glog/logging.h>

#include <map>

#include "hobbin_fixture.h"
#include "module/module_chat.h"
#include "module/module_client.h"
#include "module/module_server.h"
#include "net_apps.h"
#include "net_hub_fixture.h"
#include "network/api_network.h"
#include "network/net_connection_server.h"
#include "network/net_packet_manager.h"
#include "network/scripted_net_io.h"
#include "raw_peer.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The check is nested because a compiler without __has_feature could not parse its use in the same
// condition as the defined test.
#define FLOOD_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro instead. Should both branches apply, the repeated
// definition is identical and therefore allowed.
#define FLOOD_TEST_ASAN 1
#endif
#ifdef FLOOD_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace Ivra {
namespace {

using test::cNetApps;
using test::cRawPeer;

// The packet type the first test registers its own handler for, which shows that a payload came
// through the hub whole.
constexpr std::uint64_t flood_game_type = 5200;
constexpr int flood_frame_bound = 600;

// Bytes the process's heap holds in use (the sanitizer's count under ASan: its quarantine is
// no memory of ours).
std::size_t flood_heap_in_use() {
#ifdef FLOOD_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    // uordblks counts the bytes in use inside the arenas and hblkhd those in blocks mapped on
    // their own. Large buffers usually land in the second, so leaving it out would hide just the
    // growth this test looks for.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Holds references only, so the cNetApps it was built from must outlive it. app is declared before
// network because members are initialised in that order and network is fetched through app.
struct cFloodServer {
    explicit cFloodServer(cNetApps& apps, const std::string& settings = "",
                          const std::function<void(cApplication&)>& modules = {})
        : app(apps.add(settings, modules)),
          network(app.application->get_module<cModuleHobbin>().get_api<cApiNetwork>()) {}
    // Asked for only after hosting: the tests host on port 0, which leaves the choice of the port
    // to the system.
    std::uint16_t port() { return network.get_server_port(); }
    std::uint32_t marker() { return network.get_guid_hash(); }
    cNetApps::cApp& app;
    cApiNetwork& network;
};

// What 64 sockets that never join may hold on the server at once: each holds the read limit
// in the plug-in and the JOIN limit in the hub; one that claimed 4 MiB held 8.8 MB before.
constexpr std::size_t unjoined_budget = 24u << 20;

TEST(NetNexusFlood, UnjoinedSocketsClaimingTheLargestPayloadStayWithinABudget) {
    if (!cNetApps::available()) GTEST_SKIP() << cNetApps::built_net() << " is not built";
    cNetApps apps;
    cFloodServer server(apps);
    cModuleNetNexus& hub = *server.app.hub;
    // Written by the handler below and zero until a payload arrives, which is also what the last
    // loop waits on.
    std::size_t largest = 0;
    hub.add_packet_handler(flood_game_type, cModuleNetNexus::tPacketHandler([&](cNetPacket& packet, std::uint64_t) {
        largest = packet.get_payload_view().size();
        return BRENN_PACKET_HANDLED;
    }));
    ASSERT_TRUE(hub.host(0, true));
    constexpr std::size_t most = cNetPacketManager::max_payload;
    // A header claiming the largest payload, and one byte less than it.
    const std::string claim = test::frame(server.marker(), BRENN_PACKET_JOIN, std::string(most - 1, 'c'), most);
    std::vector<std::unique_ptr<cRawPeer>> peers;
    // The peers and the shared claim are built before the baseline is read, so their memory does
    // not count against the server.
    for (int i = 0; i < 64; ++i) peers.push_back(std::make_unique<cRawPeer>(server.port()));
    std::vector<std::size_t> offsets(peers.size(), 0);
    cLogCapture log;
    const std::size_t before = flood_heap_in_use();
    std::size_t peak = 0;
    auto all_closed = [&] {
        for (auto& peer : peers)
            if (!peer->closed_by_peer()) return false;
        return true;
    };
    for (int frame = 0; frame < 60 && !all_closed(); ++frame) {
        // Each peer offers at most 256 KiB a frame and goes on from its own offset, since a socket
        // may take only part of what it is given.
        for (std::size_t i = 0; i < peers.size(); ++i)
            offsets[i] += peers[i]->send_some(claim, offsets[i], 256 * 1024);
        apps.tick_all();
        // Sampled after every frame, because the memory is given back once the sockets are closed.
        // The sizes are unsigned, so a heap smaller than the baseline must count as 0 and not wrap
        // round to a huge value.
        const std::size_t now = flood_heap_in_use();
        peak = std::max(peak, now > before ? now - before : 0);
    }
    // 24 MiB over 64 sockets leaves 384 KiB for each.
    EXPECT_LT(peak, unjoined_budget);
    EXPECT_TRUE(all_closed());
    EXPECT_TRUE(log.contains("bytes wait before its JOIN, over the limit of 4096"));

    // A joined socket still carries the largest payload.
    cRawPeer joined(server.port());
    ASSERT_TRUE(joined.send_raw(test::wire(server.marker(), test::join_packet(1, "large"))));
    const std::string packet = test::frame(server.marker(), flood_game_type, std::string(most, 'p'));
    std::size_t offset = 0;
    for (int frame = 0; frame < flood_frame_bound && largest == 0; ++frame) {
        // The large packet waits until user 1 is known to the server; sent sooner, its bytes could
        // fall under the 4096 byte limit that holds before a JOIN.
        if (hub.get_server_connection()->has_user(1)) offset += joined.send_some(packet, offset, 256 * 1024);
        apps.tick_all();
    }
    EXPECT_EQ(largest, most);
    EXPECT_FALSE(joined.closed_by_peer());
}

// One raw peer of the chat test: its stream, and the lines it got from each sender by name.
struct cChatPeer {
    // The JOIN goes out on construction, and joined turns true only when a roster is read back.
    // The stream keeps a raw pointer to the socket, so socket is declared first and destroyed
    // last.
    cChatPeer(std::uint16_t port, std::uint32_t marker, std::uint64_t user, const std::string& name)
        : id(user), socket(std::make_unique<cRawPeer>(port)),
          stream(std::make_unique<cNetPacketManager>(socket.get(), marker, 0)) {
        stream->write_packet(test::join_packet(user, name));
    }
    void read() {
        for (const auto& packet : stream->read_packets()) {
            if (packet->get_type() == BRENN_PACKET_ROSTER) joined = true;
            if (packet->get_type() != BRENN_PACKET_CHAT) continue;
            std::string line;
            *packet >> line;
            // "#C6668<name>#C4448: #C8888line <n>"
            const std::size_t name_end = line.find("#C4448");
            // The colour code takes six characters, so the name starts at index 6. In
            // "#C6668reader2#C4448: #C8888line 7" the second code is found at 13, which gives
            // seven characters, "reader2", and the text after the last space gives 7.
            const std::string sender = line.substr(6, name_end - 6);
            received[sender].push_back(std::stoi(line.substr(line.rfind(' ') + 1)));
        }
    }
    // Each sender's lines arrived as 0, 1, 2 ... with none missing.
    bool in_order() const {
        // A gap, a repeat or a swap puts some value out of step with its index. Lines missing from
        // the end do not show here, nor does a sender never heard, which is why the test checks
        // the counts as well.
        for (const auto& [sender, lines] : received)
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (lines[i] != static_cast<int>(i)) return false;
        return true;
    }
    std::size_t count(const std::string& sender) const {
        const auto found = received.find(sender);
        return found == received.end() ? 0 : found->second.size();
    }
    std::uint64_t id;
    std::unique_ptr<cRawPeer> socket;
    std::unique_ptr<cNetPacketManager> stream;
    bool joined = false;
    std::map<std::string, std::vector<int>> received;
};

TEST(NetNexusFlood, AFlooderIsHeldBackAndBootedWhileEachReaderGetsEveryLineInOrder) {
    if (!cNetApps::available()) GTEST_SKIP() << cNetApps::built_net() << " is not built";
    // A line per chat packet is logged at information severity: too many here.
    const int level = FLAGS_minloglevel;
    // The level is global to the process, so the old value is kept and put back after the loop.
    FLAGS_minloglevel = google::GLOG_WARNING;
    cNetApps apps;
    cFloodServer server(apps, "bitmapfont \"" + std::string(BRENN_TEST_FONT) + "\"\nnetqueuebytes 65536\n",
                        [](cApplication& app) {
                            app.add_module<cModuleServer>(0);
                            app.add_module<cModuleChat>(8, -20, cVector2D<long long>(200, 20));
                        });
    ASSERT_TRUE(server.app.application->get_module<cModuleServer>().host());
    cChatPeer flooder(server.port(), server.marker(), 1, "flooder");
    // The flooder never reads and has a small receive buffer, so what the server sends it soon
    // backs up into the queue that netqueuebytes limits to 65536.
    flooder.socket->set_receive_buffer(4096);
    std::vector<std::unique_ptr<cChatPeer>> readers;
    for (std::uint64_t id = 2; id <= 3; ++id)
        readers.push_back(std::make_unique<cChatPeer>(server.port(), server.marker(), id, "reader" + std::to_string(id)));
    cLogCapture log;
    int frame = 0;
    auto joined = [&] { return readers[0]->joined && readers[1]->joined; };
    for (; frame < flood_frame_bound && !joined(); ++frame) {
        apps.tick_all();
        for (auto& reader : readers) reader->read();
    }
    ASSERT_TRUE(joined());

    // Lines framed as they go out; the flooder offers far more a frame than one update reads.
    std::string flood;
    int flood_lines = 0;
    std::size_t flooded = 0;
    constexpr int reader_lines = 20;
    int said = 0;
    // Finished when the flooder's boot is logged and each reader either was closed or holds all 20
    // lines of both readers, its own lines included, since the server sends those back too.
    auto done = [&] {
        if (!log.contains("Booting user 1 on socket")) return false;
        for (auto& reader : readers)
            if (!reader->socket->closed_by_peer() && (reader->count("reader2") < reader_lines || reader->count("reader3") < reader_lines))
                return false;
        return true;
    };
    for (; frame < flood_frame_bound && !done(); ++frame) {
        // A new batch of 4000 lines is made only once the last one is fully sent. Replacing it
        // earlier would cut a packet in half and break the framing of everything after it.
        if (flooded == flood.size()) {
            flood.clear();
            flooded = 0;
            for (int i = 0; i < 4000; ++i)
                flood += test::wire(server.marker(), cModuleChat::make_chat_packet("line " + std::to_string(flood_lines++)));
        }
        flooded += flooder.socket->send_some(flood, flooded, 128 * 1024);
        // One line per reader and frame, so the readers' 20 lines are spread over 20 frames of the
        // flood rather than sent ahead of it.
        if (said < reader_lines) {
            for (auto& reader : readers) reader->stream->write_packet(cModuleChat::make_chat_packet("line " + std::to_string(said)));
            ++said;
        }
        apps.tick_all();
        for (auto& reader : readers) reader->read();
    }
    FLAGS_minloglevel = level;
    EXPECT_TRUE(done()) << "in " << frame << " frames";
    RecordProperty("frames", frame);
    RecordProperty("flood_lines", flood_lines);
    // The flooder is held back, not muted: some of its lines reach the others before it is booted.
    EXPECT_GT(readers[0]->count("flooder"), 0u);
    for (auto& reader : readers) {
        EXPECT_TRUE(reader->in_order()) << reader->id;
        // Connected and served, or booted and named: never silently short.
        if (reader->socket->closed_by_peer()) {
            EXPECT_TRUE(log.contains("Booting user " + std::to_string(reader->id) + " on socket")) << reader->id;
            continue;
        }
        EXPECT_EQ(reader->count("reader2"), static_cast<std::size_t>(reader_lines)) << reader->id;
        EXPECT_EQ(reader->count("reader3"), static_cast<std::size_t>(reader_lines)) << reader->id;
    }
    EXPECT_FALSE(server.app.hub->get_server_connection()->has_user(1));
}

// A roster of 255 new users; names of name_size bytes.
cNetPacket flood_roster(std::uint64_t first, std::size_t name_size) {
    cNetPacket roster(static_cast<std::uint64_t>(BRENN_PACKET_ROSTER));
    // The count is a single byte, so 255 is the most entries one roster can announce. Each entry
    // is the id followed by the serialized user, and the reader relies on that order.
    roster << std::uint8_t{255};
    for (std::uint64_t id = first; id < first + 255; ++id) {
        cUserBase user;
        user.set(id, std::string(name_size, 'n'));
        roster << id;
        user.serialize(roster);
    }
    return roster;
}

TEST(NetNexusFlood, RostersOfNewUsersWithLongNamesKeepTheClientsTableWithinTheCaps) {
    if (!cNetApps::available()) GTEST_SKIP() << cNetApps::built_net() << " is not built";
    cNetApps apps;
    cFloodServer server(apps);
    ASSERT_TRUE(server.app.hub->host(0, true));
    cNetApps::cApp& client = apps.add("", [](cApplication& app) { app.add_module<cModuleClient>(); });
    ASSERT_TRUE(client.application->get_module<cModuleClient>().join("127.0.0.1:" + std::to_string(server.port()),
                                                                      test::join_packet(77, "me")));
    cNetConnectionServer& connection = *server.app.hub->get_server_connection();
    int frame = 0;
    for (; frame < flood_frame_bound && !connection.has_user(77); ++frame) apps.tick_all();
    ASSERT_TRUE(connection.has_user(77));
    cLogCapture log;
    // Six rosters with 1000 byte names take the ids 1000 to 2529, and twelve with 8 byte names
    // take 2530 to 5589. No id comes twice, so every entry is a new user to the client.
    std::uint64_t next = 1000;
    for (int i = 0; i < 6; ++i, next += 255) {
        cNetPacket roster = flood_roster(next, 1000);
        ASSERT_TRUE(connection.post_packet(roster, 77));
    }
    for (int i = 0; i < 12; ++i, next += 255) {
        cNetPacket roster = flood_roster(next, 8);
        ASSERT_TRUE(connection.post_packet(roster, 77));
    }
    const std::uint64_t last = next - 1;
    const cModuleNetNexus& hub = *client.hub;
    // Packets on one connection arrive in order, so once the last id is in the table the client
    // has been through all the rosters before it.
    for (; frame < flood_frame_bound && hub.find_user(last) == nullptr; ++frame) apps.tick_all();
    ASSERT_NE(hub.find_user(last), nullptr);
    // The 3060 users with short names pass the name check, so it is the caps on present and
    // departed users that must bound the table.
    EXPECT_LE(hub.get_users().size(), cModuleNetNexus::max_roster + cModuleNetNexus::max_departed);
    std::size_t names = 0;
    for (const auto& [id, user] : hub.get_users()) {
        EXPECT_LE(user->get_name().size(), cModuleNetNexus::max_user_name) << id;
        names += user->get_name().size();
    }
    EXPECT_LE(names, hub.get_users().size() * cModuleNetNexus::max_user_name);
    // Id 1000 opened the first roster of long names, and those entries are skipped whole rather
    // than kept with a shortened name.
    EXPECT_EQ(hub.find_user(1000), nullptr) << "a long name is not kept";
    EXPECT_TRUE(log.contains("skipped 255 entries whose names are over 64 bytes"));
}

}  // namespace
}  // namespace Ivra
