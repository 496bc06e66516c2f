// The user record in packets: its sizes, the round trip, and reads that fail leaving the
// record as it was.
#include <gtest/gtest.h>

#include <stdexcept>

#include "network/net_packet.h"
#include "network/packet_bytes.h"
#include "scene/user_base.h"

using namespace Ivra;
using Ivra::test::bytes;

namespace {

TEST(UserBase, AFreshRecordWritesFourteenZeroBytes) {
    const cUserBase user;
    EXPECT_EQ(user.get_id(), 0u);
    EXPECT_EQ(user.get_name(), "");
    EXPECT_EQ(user.get_assigned(), 0);
    cNetPacket packet(std::uint64_t{108});
    user.serialize(packet);
    // The fourteen bytes are 2 for the assigned flag, 8 for the id and 4 for the name length, with
    // no characters after them.
    EXPECT_EQ(packet.get_payload(), std::string(14, '\0'));
}

TEST(UserBase, ASetRecordReadsBackFromSeventeenBytes) {
    cUserBase user;
    user.set(5, "Ada");
    cNetPacket packet(std::uint64_t{108});
    user.serialize(packet);
    // Low bytes come first: assigned 1 in two bytes, id 5 in eight, length 3 in four, then the
    // three letters, 17 in all. set() is what turned assigned to 1.
    EXPECT_EQ(packet.get_payload(), bytes({1, 0, 5, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 'A', 'd', 'a'}));

    cUserBase fresh, named;
    named.set(9, "Previous");
    for (cUserBase* read : {&fresh, &named}) {
        // Both records read the same packet, so it is rewound each time; otherwise the second read
        // would start at the end.
        packet.seek_read(0);
        EXPECT_TRUE(read->deserialize(packet));
        EXPECT_EQ(read->get_id(), 5u);
        EXPECT_EQ(read->get_name(), "Ada");  // replaced, not appended to
        EXPECT_EQ(read->get_assigned(), 1);
    }
}

TEST(UserBase, AFailedReadLeavesTheRecordAsItWas) {
    // Assigned 0 and id 7 both differ from the kept record's 1 and 3, so a read that stored fields
    // before failing would show.
    const std::string header = bytes({0, 0, 7, 0, 0, 0, 0, 0, 0, 0});
    struct cCase {
        const char* name;
        std::string payload;
        bool throws;
    };
    // The bytes 40 42 0F 00 are 0x000F4240, exactly 1000000, which is already refused by an
    // exception. The second case promises 4 characters and holds 3; the third has only 3 of the
    // id's 8 bytes. Running out of data returns false instead of throwing.
    const cCase cases[] = {
        {"a name length of a million", header + bytes({0x40, 0x42, 0x0F, 0}) + "abc", true},
        {"a name running past the end", header + bytes({4, 0, 0, 0}) + "abc", false},
        {"an id cut short", bytes({0, 0, 7, 0, 0}), false},
        {"an empty payload", "", false},
    };
    for (const cCase& test : cases) {
        SCOPED_TRACE(test.name);
        cUserBase user;
        user.set(3, "Kept");
        cNetPacket packet(std::uint64_t{108}, test.payload.data(), test.payload.size());
        if (test.throws) {
            try {
                user.deserialize(packet);
                ADD_FAILURE() << "no exception";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Reading string from network packet with over 1 million characters, "
                                           "assuming the packet is corrupted");
            }
        } else {
            EXPECT_FALSE(user.deserialize(packet));
        }
        EXPECT_EQ(user.get_id(), 3u);
        EXPECT_EQ(user.get_name(), "Kept");
        EXPECT_EQ(user.get_assigned(), 1);
    }
}

}  // namespace
