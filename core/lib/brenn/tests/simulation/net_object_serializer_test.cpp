// The network object serializer: one building of the binding list per type (across threads
// too), offsets that carry between objects, each member kind in the packet's encodings, and
// payloads cut short.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "classes/vector.h"
#include "dov_log_capture.h"
#include "network/net_packet.h"
#include "simulation/net_object_serializer.h"

using namespace Ivra;

namespace {

// A signed 16-bit base with a negative value, so that a lost sign or a wrong width shows in the
// round trip.
enum class eMood : std::int16_t { calm = 3, angry = -2 };

// Has one member of each kind the serializer handles. The compiler may pad between them, but the
// packet holds only the members' own bytes.
struct tShip {
    std::uint8_t flags = 0;
    std::int16_t heading = 0;
    std::int32_t hull = 0;
    std::uint64_t owner = 0;
    float speed = 0;
    bool docked = false;
    eMood mood = eMood::calm;
    std::string name;
    cVector3D<double> position;
};

class cShipSerializer : public cNetObjectSerializer {
public:
    // Atomic because the two-thread test would otherwise race on it if the hook were ever entered
    // twice.
    std::atomic<int> builds = 0;

protected:
    // The object is whichever one the serializer met first and serves only to work out offsets.
    // The cast is unchecked, so this serializer may be given nothing but tShip objects.
    void _create_bindings(const void* object) override {
        ++builds;
        const tShip& ship = *static_cast<const tShip*>(object);
        // The order of the binds is the order of the bytes in the packet. The tests below count on
        // it when they cut or patch a payload at a fixed position.
        bind(ship, &tShip::flags);
        bind(ship, &tShip::heading);
        bind(ship, &tShip::hull);
        bind(ship, &tShip::owner);
        bind(ship, &tShip::speed);
        bind(ship, &tShip::docked);
        bind(ship, &tShip::mood);
        bind(ship, &tShip::name);
        bind(ship, &tShip::position);
    }
};

// The hull and owner have different values in each byte, so a swapped byte order cannot pass
// unnoticed, and no member keeps its default.
tShip sample_ship() {
    tShip ship;
    ship.flags = 0xA5;
    ship.heading = -300;
    ship.hull = 0x01020304;
    ship.owner = 0x1122334455667788ULL;
    ship.speed = 2.5f;
    ship.docked = true;
    ship.mood = eMood::angry;
    ship.name = "Kestrel";
    ship.position = {1.5, -2, 1e10};
    return ship;
}

// No peer may write raw bytes over a pointer, a function object, a vtable or a const member.
static_assert(cNetBindable<std::int8_t> && cNetBindable<double> && cNetBindable<bool> && cNetBindable<eMood> &&
              cNetBindable<std::string> && cNetBindable<cVector3D<double>>);
static_assert(!cNetBindable<int*> && !cNetBindable<std::function<void()>> && !cNetBindable<std::vector<int>> &&
              !cNetBindable<const int> && !cNetBindable<int[4]> && !cNetBindable<_cNetValueBindingBase>);

TEST(NetObjectSerializer, EveryMemberKindRoundTripsInThePacketsEncodings) {
    cShipSerializer serializer;
    const tShip ship = sample_ship();
    cNetPacket written(std::uint64_t{7});
    serializer.serialize(written, &ship);

    // The same members through the packet's own operators give the same bytes.
    cNetPacket expected(std::uint64_t{7});
    // The bool travels as one byte holding 1, and the enum as its 16-bit base value.
    expected << ship.flags << ship.heading << ship.hull << ship.owner << ship.speed << std::uint8_t{1}
             << std::int16_t{-2} << ship.name << ship.position;
    EXPECT_EQ(written.get_payload(), expected.get_payload());
    // 57 bytes in all, without padding. The name takes a four-byte length and 7 characters, and
    // the position three doubles.
    EXPECT_EQ(written.get_size(), 1u + 2 + 4 + 8 + 4 + 1 + 2 + (4 + 7) + 24);

    tShip read;
    read.name = "stale";  // replaced, not appended to
    ASSERT_TRUE(serializer.deserialize(written, &read));
    EXPECT_EQ(read.flags, ship.flags);
    EXPECT_EQ(read.heading, ship.heading);
    EXPECT_EQ(read.hull, ship.hull);
    EXPECT_EQ(read.owner, ship.owner);
    EXPECT_EQ(read.speed, ship.speed);
    EXPECT_EQ(read.docked, true);
    EXPECT_EQ(read.mood, eMood::angry);
    EXPECT_EQ(read.name, "Kestrel");
    EXPECT_EQ(read.position, ship.position);
    // Writing and reading share the one list.
    EXPECT_EQ(serializer.builds, 1);
}

TEST(NetObjectSerializer, TheListIsBuiltOnceForEveryObjectOfTheType) {
    cShipSerializer serializer;
    tShip first = sample_ship(), second;
    second.hull = 9;
    cNetPacket packet(std::uint64_t{1});
    serializer.serialize(packet, &first);
    // Goes into the same packet behind the first ship, using offsets that were made at the first
    // object.
    serializer.serialize(packet, &second);
    EXPECT_EQ(serializer.builds, 1);
    tShip back;
    // The packet keeps its read position, so this call reads the first ship and the next one the
    // second, whose hull of 9 replaces what was read here.
    ASSERT_TRUE(serializer.deserialize(packet, &back));
    ASSERT_TRUE(serializer.deserialize(packet, &back));
    EXPECT_EQ(back.hull, 9);
    EXPECT_EQ(serializer.builds, 1);
}

// A member 12 bytes in: the offset made at one object finds the member in another.
struct tPadded {
    char head[12] = {};
    std::int32_t value = 0;
};

// Makes the base's constructor callable with raw addresses: object, object size, member, member
// size. Reading and writing play no part in the test.
class cOffsetProbe : public _cNetValueBindingBase {
public:
    using _cNetValueBindingBase::_cNetValueBindingBase;
    void write(cNetPacket&, const void*) const override {}
    bool read(cNetPacket&, void*) const override { return true; }
};

TEST(NetObjectSerializer, AnOffsetMadeAtOneObjectFindsTheMemberInAnother) {
    tPadded a, b;
    // Pins the layout that the expected offset below assumes.
    static_assert(offsetof(tPadded, value) == 12);
    const cNetValueBinding<tPadded, std::int32_t> binding(a, &tPadded::value);
    EXPECT_EQ(binding.get_offset(), 12);
    EXPECT_EQ(binding.get_member(&b), static_cast<void*>(&b.value));
    const tPadded& constant = b;
    EXPECT_EQ(binding.get_member(&constant), static_cast<const void*>(&b.value));

    // A member that does not lie wholly inside the object is refused when the binding is made.
    char block[32] = {};
    // Member bytes 12 to 15 end exactly at the object's 16, which is allowed. One byte further, 13
    // + 4 = 17 reaches past it. The 32-byte block keeps all these addresses within one array.
    EXPECT_NO_THROW(cOffsetProbe(block, 16, block + 12, 4));
    EXPECT_THROW(cOffsetProbe(block, 16, block + 13, 4), std::out_of_range);
    // The member lies four bytes before the object, so its offset would be negative.
    EXPECT_THROW(cOffsetProbe(block + 4, 16, block, 4), std::out_of_range);
    // The member is larger than the whole object. The offset of 0 looks fine by itself, and 4 - 8
    // in unsigned arithmetic would wrap to a huge limit.
    EXPECT_THROW(cOffsetProbe(block, 4, block, 8), std::out_of_range);
}

class cEmptySerializer : public cNetObjectSerializer {
public:
    int builds = 0;

protected:
    void _create_bindings(const void*) override { ++builds; }
};

TEST(NetObjectSerializer, AHookThatBindsNothingIsReported) {
    cDovLogCapture log;
    cEmptySerializer serializer;
    tShip ship;
    cNetPacket packet(std::uint64_t{1});
    serializer.serialize(packet, &ship);
    EXPECT_TRUE(log.contains("ASSERT: No bindings found for this object type"));
    EXPECT_EQ(packet.get_size(), 0u);
    // Gives the packet something to read, so that the failure below comes from the missing
    // bindings and not from an empty payload.
    packet << std::int32_t{5};
    EXPECT_FALSE(serializer.deserialize(packet, &ship));
    // The hook is not run again for the second call, although its first run left the list empty.
    EXPECT_EQ(serializer.builds, 1);
}

TEST(NetObjectSerializer, APayloadCutShortStopsAtTheBindingThatFails) {
    cShipSerializer serializer;
    const tShip ship = sample_ship();
    cNetPacket whole(std::uint64_t{1});
    serializer.serialize(whole, &ship);
    const std::string bytes = whole.get_payload();
    // Cut inside the hull, inside the name, and inside the position's last component.
    for (std::size_t keep : {std::size_t{5}, std::size_t{25}, bytes.size() - 1}) {
        SCOPED_TRACE(keep);
        cNetPacket cut(std::uint64_t{1}, bytes.data(), keep);
        tShip read;
        // Marker values: if a failed read touched the member, they would be gone.
        read.name = "kept";
        read.position = {7, 7, 7};
        EXPECT_FALSE(serializer.deserialize(cut, &read));
        EXPECT_TRUE(cut.read_failed());
        EXPECT_EQ(read.flags, ship.flags);  // read before the cut
        // A member cut short keeps its value.
        if (keep == 5) {
            EXPECT_EQ(read.hull, 0);
        } else if (keep == 25) {
            EXPECT_EQ(read.name, "kept");
        } else {
            EXPECT_EQ(read.name, ship.name);
            // The first two components were there in full, yet neither is stored: the vector is
            // replaced whole or not at all.
            EXPECT_EQ(read.position, (cVector3D<double>{7, 7, 7}));
        }
    }
}

TEST(NetObjectSerializer, AnOverlongStringThrowsThePacketsError) {
    cShipSerializer serializer;
    const tShip ship = sample_ship();
    cNetPacket whole(std::uint64_t{1});
    serializer.serialize(whole, &ship);
    std::string bytes = whole.get_payload();
    // The limit itself already counts as too long. Unlike a payload cut short, which makes
    // deserialize return false, this is expected to throw.
    const std::uint32_t huge = cNetPacket::max_string_length;
    // The members before the name take 1 + 2 + 4 + 8 + 4 + 1 + 2 = 22 bytes. That position need
    // not be aligned for a 32-bit integer, hence memcpy.
    std::memcpy(&bytes[22], &huge, sizeof huge);  // the name's length
    cNetPacket bad(std::uint64_t{1}, bytes.data(), bytes.size());
    tShip read;
    EXPECT_THROW(serializer.deserialize(bad, &read), std::runtime_error);
}

TEST(NetObjectSerializer, TwoThreadsMeetingAFreshTypeBuildItsListOnce) {
    cShipSerializer serializer;
    const tShip ship = sample_ship();
    // One slot for each thread, so the results need no lock.
    std::vector<std::string> payloads(2);
    std::vector<std::thread> threads;
    std::latch start(2);  // both meet the empty list at once
    for (std::size_t t = 0; t < payloads.size(); ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            cNetPacket packet(std::uint64_t{1});
            serializer.serialize(packet, &ship);
            tShip back;
            // A slot stays empty when reading back fails, and the check after the join reports it
            // on the main thread.
            if (serializer.deserialize(packet, &back)) payloads[t] = packet.get_payload();
        });
    // Both threads must be finished before the payloads are read.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(serializer.builds, 1);
    EXPECT_FALSE(payloads[0].empty());
    EXPECT_EQ(payloads[0], payloads[1]);
}

}  // namespace
