// Tests of the binary stream helpers: byte images, strings, failed streams and the length cap.
#include "util/binary_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "util/binary_sequence.h"

namespace Ivra {
namespace {

// Checks the binary stream helpers against exact byte strings and by writing values and reading
// them back. bytes_of and written build the expected and the actual images. Values share one
// stream without separators, so reads must follow the order and types of the writes. The failure
// tests feed short or oversized input and check both the returned result and what happened to the
// target variable.
std::string bytes_of(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

template <typename T>
std::string written(T value) {
    std::ostringstream out;
    write_binary(out, value);
    return out.str();
}

TEST(BinaryStream, LittleEndianImages) {
    // 1.0 is 0x3FF0000000000000 as a double, so its two non-zero bytes come last.
    EXPECT_EQ(written(1.0), bytes_of({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    // Two's complement: -2 is all ones except for the lowest bit.
    EXPECT_EQ(written(-2LL), bytes_of({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(written(0x01020304u), bytes_of({4, 3, 2, 1}));
    EXPECT_EQ(written(static_cast<unsigned char>(0xAB)), bytes_of({0xAB}));
    std::ostringstream out;
    write_pod(out, 1.0f);
    EXPECT_EQ(out.str(), bytes_of({0, 0, 0x80, 0x3F}));
}

TEST(BinaryStream, NumbersRoundTripBitForBit) {
    std::stringstream io;
    // Values that a detour through text or a narrower type could spoil: a negative zero, an
    // infinity, a huge magnitude and a plain fraction.
    const double values[] = {-0.0, std::numeric_limits<double>::infinity(), -1e300, 3.25};
    for (double v : values) write_binary(io, v);
    write_binary(io, std::numeric_limits<long long>::min());
    write_binary(io, 'z');
    for (double v : values) {
        double back = 0;
        ASSERT_TRUE(read_binary(io, back));
        // -0.0 compares equal to 0.0, so only the sign bit shows whether it survived.
        EXPECT_EQ(std::signbit(back), std::signbit(v));
        EXPECT_EQ(back, v);
    }
    long long ll = 0;
    char c = 0;
    ASSERT_TRUE(read_binary(io, ll));
    ASSERT_TRUE(read_binary(io, c));
    EXPECT_EQ(ll, std::numeric_limits<long long>::min());
    EXPECT_EQ(c, 'z');
}

TEST(BinaryStream, Strings) {
    // The empty string, one with a zero byte inside, which needs the explicit length of 3, and one
    // longer than 65535, more than a 16-bit length could count.
    for (const std::string& text : {std::string(), std::string("a\0b", 3), std::string(70000, 'x')}) {
        std::stringstream io;
        write_string(io, text);
        EXPECT_EQ(io.str().size(), 4 + text.size());
        // Old content shows that read_string replaces the target instead of appending to it.
        std::string back = "old";
        ASSERT_TRUE(read_string(io, back));
        EXPECT_EQ(back, text);
    }
    std::ostringstream empty;
    write_string(empty, "");
    EXPECT_EQ(empty.str(), bytes_of({0, 0, 0, 0}));
}

TEST(BinaryStream, ReadsStopOnAFailedStream) {
    // Two bytes for a four-byte int: the read fails and number keeps its 7.
    std::istringstream short_number(bytes_of({1, 2}));
    int number = 7;
    EXPECT_FALSE(read_binary(short_number, number));
    EXPECT_EQ(number, 7);

    // A length promising more than the stream holds: the bytes that arrived, then stop.
    std::istringstream truncated(bytes_of({10, 0, 0, 0}) + "abc");
    std::string text = "old";
    EXPECT_FALSE(read_string(truncated, text));
    EXPECT_EQ(text, "abc");

    std::istringstream nothing;
    text = "old";
    // Here the length itself is missing, so text is not touched, unlike in the truncated case
    // above.
    EXPECT_FALSE(read_string(nothing, text));
    EXPECT_EQ(text, "old");
}

TEST(BinaryStream, LengthCap) {
    EXPECT_NO_THROW(check_length(max_binary_length));
    // The cap is inclusive: the limit itself passes and one more throws. An explicit second
    // argument replaces the default limit.
    EXPECT_THROW(check_length(max_binary_length + 1), std::runtime_error);
    EXPECT_THROW(check_length(11, 10), std::runtime_error);
    EXPECT_NO_THROW(check_length(10, 10));

    std::istringstream huge(bytes_of({0xFF, 0xFF, 0xFF, 0xFF}));
    std::string text = "old";
    // An excessive length throws instead of returning false, and does so before the target is
    // changed.
    EXPECT_THROW(read_string(huge, text), std::runtime_error);
    EXPECT_EQ(text, "old");

    std::istringstream small_cap(bytes_of({5, 0, 0, 0}));
    std::uint32_t length = 0;
    EXPECT_THROW(read_length(small_cap, length, 4), std::runtime_error);
}

// A minimal serializable type. deserialize must read the fields in the order serialize writes
// them; it drops the results of its reads, since a failure stays recorded in the stream.
struct cPair : iSerializeable {
    int a = 0;
    std::string b;
    void serialize(std::ostream& out) const override {
        write_binary(out, a);
        write_string(out, b);
    }
    void deserialize(std::istream& in) override {
        read_binary(in, a);
        read_string(in, b);
    }
};

TEST(BinarySequence, RoundTripsAndStops) {
    std::stringstream io;
    write_sequence(io, std::vector<double>{1.5, -2.0});
    write_flags(io, {true, false, true});
    auto first = std::make_shared<cPair>();
    first->a = 3;
    first->b = "three";
    // The second object keeps its defaults, so a zero and an empty string travel as well.
    write_objects(io, std::vector<std::shared_ptr<cPair>>{first, std::make_shared<cPair>()});

    std::vector<double> numbers{9.0};
    std::vector<bool> flags;
    std::vector<std::shared_ptr<cPair>> objects;
    ASSERT_TRUE(read_sequence(io, numbers));
    ASSERT_TRUE(read_flags(io, flags));
    ASSERT_TRUE(read_objects(io, objects));
    EXPECT_EQ(numbers, (std::vector<double>{9.0, 1.5, -2.0}));  // readers append
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->a, 3);
    EXPECT_EQ(objects[0]->b, "three");

    // A count of a million with two elements behind it: two arrive, then the reader stops.
    std::istringstream truncated(bytes_of({0x40, 0x42, 0x0F, 0}) + written(1) + written(2));
    std::vector<int> ints;
    // The count bytes are 0x000F4240, one million. Running out of data gives false, yet the
    // elements already read are kept.
    EXPECT_FALSE(read_sequence(truncated, ints));
    EXPECT_EQ(ints, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace Ivra
