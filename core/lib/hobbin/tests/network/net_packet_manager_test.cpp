// The packet stream over a scripted socket: the frame's bytes, packets split and joined across
// receptions, garbage before a marker, short backlogs and impossible lengths.
#include <gtest/gtest.h>

#include "hobbin_fixture.h"
#include "network/net_packet_manager.h"
#include "network/packet_bytes.h"
#include "network/scripted_net_io.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

// Its four bytes all differ, so the byte order shows on the wire: D4 C3 B2 A1, lowest first.
constexpr std::uint32_t stream_marker = 0xA1B2C3D4;
// Start of the manager's log line; the tests append the count, as in "5 bytes", to compare the
// whole line.
const char* const garbage_line = "Garbage found in packet stream: skipping ";

// Holds copies of a packet's type and payload, with a defaulted ==, so a test can compare a whole
// list of packets in one expectation.
struct cReceived {
    std::uint64_t type;
    std::string payload;
    bool operator==(const cReceived&) const = default;
};

std::vector<cReceived> received(const std::vector<std::shared_ptr<cNetPacket>>& packets) {
    std::vector<cReceived> out;
    for (const auto& packet : packets) out.push_back({packet->get_type(), packet->get_payload()});
    return out;
}

TEST(NetPacketManager, FramesAreMarkerTypeLengthAndPayloadAndComeBackInOrder) {
    cScriptedNetIO io;
    cNetPacketManager sender(&io, stream_marker, 7);
    cNetPacket full(std::uint64_t{0x0102030405060708}, "abc", 3);
    cNetPacket empty(std::uint64_t{106});
    std::uint8_t skipped = 0;
    full.read(&skipped, 1);  // the read position does not limit what is sent
    ASSERT_TRUE(sender.write_packet(full));
    ASSERT_TRUE(sender.write_packet(empty));

    const std::vector<std::string> sent = io.sent_to(7);
    ASSERT_EQ(sent.size(), 2u);
    // The header takes 16 bytes: 4 of marker, 8 of type and 4 of length, each lowest byte first.
    // Three payload bytes make this frame 19 long.
    EXPECT_EQ(sent[0], bytes({0xD4, 0xC3, 0xB2, 0xA1, 8, 7, 6, 5, 4, 3, 2, 1, 3, 0, 0, 0, 'a', 'b', 'c'}));
    // An empty payload still sends a full header, with a length of 0.
    EXPECT_EQ(sent[1], bytes({0xD4, 0xC3, 0xB2, 0xA1, 106, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    cNetPacketManager receiver(&io, stream_marker, 3);
    // Both frames arrive in one reception of 35 bytes, and a single read_packets() call has to
    // return both and leave nothing pending.
    io.receptions[3] = {sent[0] + sent[1]};
    EXPECT_EQ(received(receiver.read_packets()),
              (std::vector<cReceived>{{0x0102030405060708, "abc"}, {106, ""}}));
    EXPECT_EQ(receiver.get_pending_size(), 0u);
}

TEST(NetPacketManager, APacketSplitAcrossReceptionsArrivesOnceWhole) {
    const std::string whole = frame(stream_marker, 55, "payload bytes");
    // The cuts fall inside the marker (1), inside the type (10), one byte short of the header
    // (15), right after the header (16) and one byte short of the end, 28 of 29.
    for (const std::size_t cut : {std::size_t{1}, std::size_t{10}, std::size_t{15}, std::size_t{16}, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        cScriptedNetIO io;
        // Each read_packets() call takes one reception, so the first sees only the cut bytes and
        // must keep them for the second.
        io.receptions[0] = {whole.substr(0, cut), whole.substr(cut)};
        cNetPacketManager manager(&io, stream_marker, 0);
        EXPECT_TRUE(manager.read_packets().empty());
        EXPECT_EQ(manager.get_pending_size(), cut);
        EXPECT_EQ(received(manager.read_packets()), (std::vector<cReceived>{{55, "payload bytes"}}));
        EXPECT_TRUE(manager.read_packets().empty());
    }
}

TEST(NetPacketManager, FifteenPendingBytesWaitEvenWhenTheyBeginWithTheMarker) {
    // With no payload the frame is exactly the 16 header bytes, so the last byte alone completes
    // the packet.
    const std::string whole = frame(stream_marker, 9, "");
    cScriptedNetIO io;
    io.receptions[0] = {whole.substr(0, 15), whole.substr(15)};
    cNetPacketManager manager(&io, stream_marker, 0);
    EXPECT_TRUE(manager.read_packets().empty());
    EXPECT_EQ(manager.get_pending_size(), 15u);
    EXPECT_EQ(received(manager.read_packets()), (std::vector<cReceived>{{9, ""}}));
}

TEST(NetPacketManager, GarbageBeforeAMarkerIsSkippedWithOneLine) {
    cLogCapture log;
    cScriptedNetIO io;
    io.receptions[0] = {"12345" + frame(stream_marker, 4, "x")};
    cNetPacketManager manager(&io, stream_marker, 0);
    EXPECT_EQ(received(manager.read_packets()), (std::vector<cReceived>{{4, "x"}}));
    EXPECT_EQ(log.matching(garbage_line), (std::vector<std::string>{std::string(garbage_line) + "5 bytes"}));
}

TEST(NetPacketManager, GarbageWithoutAMarkerIsDroppedAsScannedButCountedOnce) {
    cLogCapture log;
    cScriptedNetIO io;
    cNetPacketManager manager(&io, stream_marker, 0);
    for (int reception = 0; reception < 3; ++reception) {
        // Three receptions of 7 bytes make the 21 in the final line. The count runs on across
        // calls although the bytes themselves are dropped along the way.
        io.receptions[0].push_back("garbage");
        EXPECT_TRUE(manager.read_packets().empty());
        // 15 is one less than a header: a tail that short may still be the start of a frame, so it
        // can stay pending.
        EXPECT_LE(manager.get_pending_size(), 15u);
    }
    // The line waits until a marker ends the garbage, which gives one line with the total instead
    // of one per reception.
    EXPECT_FALSE(log.contains(garbage_line));
    io.receptions[0].push_back(frame(stream_marker, 8, "after"));
    EXPECT_EQ(received(manager.read_packets()), (std::vector<cReceived>{{8, "after"}}));
    EXPECT_EQ(log.matching(garbage_line), (std::vector<std::string>{std::string(garbage_line) + "21 bytes"}));
}

TEST(NetPacketManager, AnImpossibleLengthMarksTheStreamCorruptAndDropsItsBytes) {
    // The length is 64 bits wide here so that 0x80000000 and max_payload + 1 can be written
    // without overflow.
    struct cCase {
        std::int64_t length;
        bool corrupt;
    };
    const cCase cases[] = {
        {-1, true},
        {0x80000000, true},
        {cNetPacketManager::max_payload + std::int64_t{1}, true},
        {0x7FFFFFFF, true},
        // The largest allowed length waits for its payload.
        {cNetPacketManager::max_payload, false},
    };
    for (const cCase& test : cases) {
        SCOPED_TRACE(test.length);
        cScriptedNetIO io;
        // The frame states a length that its payload does not have; only "tail" follows the
        // header, so bad is 16 + 4 = 20 bytes.
        const std::string bad = frame(stream_marker, 2, "", test.length) + "tail";
        io.receptions[0] = {frame(stream_marker, 1, "before") + bad};
        cNetPacketManager manager(&io, stream_marker, 0);
        // The intact packet ahead of the bad header is still delivered, in the same call that
        // finds the corruption.
        EXPECT_EQ(received(manager.read_packets()), (std::vector<cReceived>{{1, "before"}}));
        EXPECT_EQ(manager.is_corrupt(), test.corrupt);
        // A corrupt stream keeps nothing, whereas the allowed length keeps all 20 bytes while the
        // rest of the payload is awaited.
        EXPECT_EQ(manager.get_pending_size(), test.corrupt ? 0u : bad.size());
    }
}

TEST(NetPacketManager, SendsThatCannotGoOutReportFalse) {
    cScriptedNetIO io;
    cNetPacketManager manager(&io, stream_marker, 1);
    cNetPacket packet(std::uint64_t{3});

    io.open = false;
    EXPECT_FALSE(manager.write_packet(packet));
    EXPECT_TRUE(io.sent.empty());

    // The link is open again, so the false below comes from the failing send on socket 1 and not
    // from the closed check.
    io.open = true;
    io.failing_sockets = {1};
    EXPECT_FALSE(manager.write_packet(packet));

    // A payload the other side would take for corruption never leaves.
    io.failing_sockets.clear();
    io.sent.clear();
    // One byte over the limit that the reading side applies to a stated length.
    const std::string big(cNetPacketManager::max_payload + std::size_t{1}, 'b');
    EXPECT_FALSE(manager.write_packet(cNetPacket(std::uint64_t{3}, big.data(), big.size())));
    EXPECT_TRUE(io.sent.empty());
}

}  // namespace
