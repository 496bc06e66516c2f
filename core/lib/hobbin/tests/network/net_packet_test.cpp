// The packet payload: its byte layout, reading back, the corruption limit on string lengths,
// reads past the end, copies and the type's sign extension.
#include <gtest/gtest.h>

#include <istream>
#include <ostream>
#include <stdexcept>

#include "network/net_packet.h"
#include "network/packet_bytes.h"

using namespace Ivra;
using Ivra::test::bytes;

namespace {

// A length field followed by as many bytes as are given.
cNetPacket packet_with_length(std::uint32_t length, const std::string& following) {
    // The length goes in as a plain number and write() adds no length of its own, so the two may
    // disagree: 1000000 with "abc" gives a payload of 7 bytes.
    cNetPacket packet(std::uint64_t{7});
    packet << length;
    packet.write(following.data(), following.size());
    return packet;
}

TEST(NetPacket, ItemsAreLittleEndianBackToBackAndReadBackInOrder) {
    cNetPacket packet(std::uint64_t{101});
    // The sizes add up to 1 + 2 + 4 + 8, then 4 + 3 for "abc" and 4 for the empty string, 26 bytes
    // with no padding. -2 is stored in two's complement as FE FF FF FF.
    packet << std::uint8_t{0xAB} << std::uint16_t{0x0102} << std::int32_t{-2} << std::uint64_t{0x0807060504030201}
           << std::string("abc") << std::string();
    EXPECT_EQ(packet.get_payload(), bytes({0xAB, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 3, 0, 0, 0, 'a',
                                           'b', 'c', 0, 0, 0, 0}));

    std::uint8_t small = 0;
    std::uint16_t two = 0;
    std::int32_t four = 0;
    std::uint64_t eight = 0;
    // Starts non-empty so that a read which replaced the text would show.
    std::string text = "x", empty;
    packet >> small >> two >> four >> eight >> text >> empty;
    EXPECT_FALSE(packet.read_failed());
    EXPECT_EQ(small, 0xAB);
    EXPECT_EQ(two, 0x0102);
    EXPECT_EQ(four, -2);
    EXPECT_EQ(eight, 0x0807060504030201u);
    EXPECT_EQ(text, "xabc");  // reading appends
    EXPECT_EQ(empty, "");
    EXPECT_EQ(packet.tell_read(), packet.get_size());
}

TEST(NetPacket, AStringLengthOfAMillionOrMoreIsRefusedBeforeItsBytes) {
    const std::string corrupted =
        "Reading string from network packet with over 1 million characters, assuming the packet is corrupted";
    // The smallest refused length and the largest one the field can hold. Only three bytes follow,
    // so an exception, where a short payload would just mark the read as failed, proves that the
    // length is checked first.
    for (const std::uint32_t length : {1000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(length);
        cNetPacket packet = packet_with_length(length, "abc");
        std::string text = "kept";
        try {
            packet >> text;
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), corrupted);
        }
        // The exception leaves the target as it was, with nothing appended.
        EXPECT_EQ(text, "kept");
    }
    // One below the limit, with all its bytes present, still reads normally.
    cNetPacket longest = packet_with_length(999999, std::string(999999, 'z'));
    std::string text;
    longest >> text;
    EXPECT_FALSE(longest.read_failed());
    EXPECT_EQ(text.size(), 999999u);
}

TEST(NetPacket, AReadPastTheEndFailsWithoutTouchingItsTarget) {
    struct cCase {
        const char* name;
        std::string payload;
        bool number;
    };
    // The number needs 8 bytes and finds 3. The first string states 5 characters and has 2, and
    // the last payload holds only 2 of the 4 length bytes.
    const cCase cases[] = {
        {"number cut short", bytes({1, 2, 3}), true},
        {"string running past the end", bytes({5, 0, 0, 0, 'a', 'b'}), false},
        {"string without its length", bytes({5, 0}), false},
    };
    for (const cCase& test : cases) {
        SCOPED_TRACE(test.name);
        cNetPacket packet(std::uint64_t{1}, test.payload.data(), test.payload.size());
        std::uint64_t number = 9;
        std::string text = "kept";
        if (test.number)
            packet >> number;
        else
            packet >> text;
        EXPECT_TRUE(packet.read_failed());
        EXPECT_EQ(number, 9u);
        EXPECT_EQ(text, "kept");
        // Later reads fail too, writes still append, and a rewind reads again.
        std::uint8_t next = 0;
        packet << std::uint8_t{42};
        // The byte just appended is there to read, but the failure sticks: reads are refused until
        // seek_read() clears it.
        EXPECT_FALSE(packet.read(&next, 1));
        packet.seek_read(0);
        EXPECT_FALSE(packet.read_failed());
        EXPECT_TRUE(packet.read(&next, 1));
        EXPECT_EQ(next, static_cast<std::uint8_t>(test.payload[0]));
        // Failed reads take nothing out of the payload, so it has grown by just the one byte
        // written.
        EXPECT_EQ(packet.get_size(), test.payload.size() + 1);
    }
}

TEST(NetPacket, ACopyOfAHalfReadPacketCarriesItsWholePayloadFromTheStart) {
    cNetPacket packet(std::uint64_t{3});
    packet << std::uint16_t{1} << std::uint16_t{2};
    std::uint16_t first = 0;
    packet >> first;
    const std::size_t position = packet.tell_read();
    EXPECT_EQ(position, 2u);

    // Covers both copy construction and copy assignment; the assigned packet starts with type 0,
    // so a type that was not copied would show. The loop takes each packet by value because it
    // writes to it.
    for (cNetPacket copy : {cNetPacket(packet), [&] {
             cNetPacket assigned(std::uint64_t{0});
             assigned = packet;
             return assigned;
         }()}) {
        EXPECT_EQ(copy.get_type(), 3u);
        EXPECT_EQ(copy.get_payload(), packet.get_payload());
        copy << std::uint16_t{3};  // appends after what was written
        // The original has already read its first number, yet the copy gives 1, 2 and 3: the
        // payload came across whole and the read position did not.
        std::uint16_t a = 0, b = 0, c = 0;
        copy >> a >> b >> c;
        EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{1, 2, 3}));
    }
    // Reading and writing the copies has not moved the original, which carries on at byte 2.
    // Seeking to the saved position then reads the same number again.
    std::uint16_t second = 0;
    packet >> second;
    EXPECT_EQ(second, 2);
    packet.seek_read(position);
    packet >> second;
    EXPECT_EQ(second, 2);
}

TEST(NetPacket, ThirtyTwoBitTypesAreSignExtended) {
    // -1 widens to 64 set bits instead of 0x00000000FFFFFFFF, while a positive type such as 108
    // keeps its value.
    EXPECT_EQ(cNetPacket(std::int32_t{-1}).get_type(), ~std::uint64_t{0});
    EXPECT_EQ(cNetPacket(std::int32_t{108}).get_type(), 108u);
}

// Writes a byte and a tag text through the packet's streams.
struct cTagged : iSerializeable {
    std::string tag;
    // The newline marks where the tag ends, since no length is written. A tag that itself contains
    // a newline would be read back cut short.
    void serialize(std::ostream& out) const override { out << tag << '\n'; }
    void deserialize(std::istream& in) override { std::getline(in, tag); }
};

TEST(NetPacket, SerialisableObjectsUseThePacketsStreams) {
    cTagged written, read;
    written.tag = "ship";
    cNetPacket packet(std::uint64_t{5});
    // The bytes on either side show that the stream and the packet's own operators share one
    // position: after reads as 2 only if getline() stops right behind the newline.
    packet << std::uint8_t{1} << written << std::uint8_t{2};
    std::uint8_t before = 0, after = 0;
    packet >> before >> read >> after;
    EXPECT_EQ(read.tag, "ship");
    EXPECT_EQ(after, 2);
    EXPECT_FALSE(packet.read_failed());
    packet >> read;  // nothing left: the stream's failure marks the packet
    EXPECT_TRUE(packet.read_failed());
}

}  // namespace
