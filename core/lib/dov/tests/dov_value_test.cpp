// Tests of the Dov value model: hash words, equality, ordering, lookup, conversions, texts.
#include "dov_aggregate.h"
#include "dov_value.h"

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

using namespace Ivra;

namespace {

// "costarring" and "liquid" share the FNV-1a word 0x5e4daa9d.
const char* const kCollideA = "costarring";
const char* const kCollideB = "liquid";
// The word is below 0x80000000, so it stays positive as a signed 32-bit integer and can also serve
// as an integer key that meets both texts.
const int32_t kCollideHash = 0x5e4daa9d;

// Goes through the stream operator, which also prints lists, objects and tokens; to_string refuses
// those.
std::string text_of(const cDovValue& v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Keeps the members in the order given, duplicates included, which the lookup tests below depend
// on.
cDovValue object_of(std::initializer_list<std::pair<cDovValue, cDovValue>> members) {
    cDovAggregate builder;
    for (const auto& m : members)
        builder.insert(m);
    return builder.to_value();
}

// Returns the message of an invalid_argument, or a marker text if nothing was thrown. Any other
// exception passes through and fails the test.
std::string invalid_text(auto&& call) {
    try {
        call();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "<no throw>";
}

} // namespace

TEST(DovValue, HashWords) {
    EXPECT_EQ(cDovValue().get_hash(), 0);
    EXPECT_EQ(cDovValue(true).get_hash(), 1);
    EXPECT_EQ(cDovValue(false).get_hash(), 0);
    // The word of an integer is its low 32 bits: 0x100000005 leaves 5.
    EXPECT_EQ(cDovValue(0x100000005LL).get_hash(), 5);
    EXPECT_EQ(cDovValue(-1).get_hash(), -1);
    // All 32 low bits are set, which reads as -1 in a signed word. The value itself is kept in 64
    // bits, as the next check shows.
    EXPECT_EQ(cDovValue(4294967295u).get_hash(), -1);
    EXPECT_EQ(cDovValue(4294967295u).as_integer(), 4294967295LL);
    // Reals are cut toward zero before they become a word, so -2.9 gives -2 and not -3.
    EXPECT_EQ(cDovValue(-2.9).get_hash(), -2);
    // A real outside the 32-bit range, such as 3e10, gives the smallest int32, and so does a NaN.
    // Such values therefore share one hash word.
    EXPECT_EQ(cDovValue(3e10).get_hash(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(cDovValue(std::nan("")).get_hash(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(cDovValue("").get_hash(), static_cast<int32_t>(2166136261u));
    EXPECT_EQ(cDovValue(kCollideA).get_hash(), kCollideHash);
    EXPECT_EQ(cDovValue(kCollideB).get_hash(), kCollideHash);
    // Bytes above 127 hash as unsigned bytes.
    EXPECT_EQ(cDovValue("\xe9").get_hash(), static_cast<int32_t>((2166136261u ^ 0xe9u) * 16777619u));
    cDovAggregate list(cDovValue::LIST);
    EXPECT_EQ(list.to_value().get_hash(), 0);
}

TEST(DovValue, EqualityUsesTypeAndHashWordButNeverJoinsTwoTexts) {
    // Both reals are cut to the word 1 and have the same type, so they count as equal although
    // their values differ.
    EXPECT_TRUE(cDovValue(1.2) == cDovValue(1.7));
    // The words are both 1 here, but the types differ, and that alone makes them unequal.
    EXPECT_FALSE(cDovValue(1) == cDovValue(1.5));
    EXPECT_FALSE(cDovValue(1) == cDovValue(true));
    EXPECT_TRUE(cDovValue("abc") == cDovValue(std::string("abc")));
    // The words of these two texts are the same, so the characters must have been compared as
    // well.
    EXPECT_FALSE(cDovValue(kCollideA) == cDovValue(kCollideB));
    EXPECT_TRUE(cDovValue(kCollideA) != cDovValue(kCollideB));
    EXPECT_FALSE(cDovValue("a") == make_token(cDovValue("a")));

    cDovValue list{1, 2};
    // A list on the left throws for both operators, whatever stands on the right.
    EXPECT_THROW((void)(list == cDovValue(1)), std::invalid_argument);
    EXPECT_THROW((void)(list != cDovValue(1)), std::invalid_argument);
    // With the scalar on the left nothing is thrown: the types differ and the answer is false.
    // Swapping the operands therefore changes the behaviour.
    EXPECT_FALSE(cDovValue(0) == list);
    EXPECT_EQ(invalid_text([&] { (void)(list == list); }),
              "scalar expected: value is list or object<enable debug for source info>");
}

TEST(DovValue, OrderingIsByHashWordWithTextsApart) {
    std::map<cDovValue, int> map;
    map[cDovValue(5)] = 1;
    map[cDovValue(-3)] = 2;
    map[cDovValue(5.5)] = 3; // same hash word as 5: the same key
    map[cDovValue(kCollideB)] = 4;
    map[cDovValue(kCollideA)] = 5;
    map[cDovValue(kCollideHash)] = 6; // an integer with the texts' hash word stays apart from them
    ASSERT_EQ(map.size(), 5u);
    // The expected order is -3, then 5, then the three keys with the word 0x5e4daa9d: the integer
    // first, then the texts in alphabetical order, although "liquid" was inserted before
    // "costarring".
    auto it = map.begin();
    EXPECT_EQ(it++->second, 2);
    // The key 5 was first given 1 and then overwritten with 3 through 5.5.
    EXPECT_EQ(it++->second, 3);
    EXPECT_EQ(it++->second, 6);
    EXPECT_EQ(it->first.as_string(), kCollideA);
    EXPECT_EQ(it++->second, 5);
    EXPECT_EQ(it->first.as_string(), kCollideB);
}

TEST(DovValue, LookupMatchesByHashWordExceptBetweenTwoTexts) {
    cDovValue object = object_of({{kCollideA, 1}, {kCollideB, 2}, {cDovValue(7), "seven"}, {"x", 9}});
    EXPECT_EQ(object.size(), 4u);
    EXPECT_EQ(object.at(kCollideA).as_integer(), 1);
    EXPECT_EQ(object.at(kCollideB).as_integer(), 2);
    EXPECT_FALSE(object.has_key("gnirratsoc"));
    // Numbers keep the hash-word rule, also against texts.
    EXPECT_EQ(object.at(7.9).as_string(), "seven");
    // An integer key is compared by hash word alone, so it meets the first of the two colliding
    // texts.
    EXPECT_EQ(object.at(kCollideHash).as_integer(), 1);
    // The iterator distance shows that the search passed over the colliding entry at position 0.
    EXPECT_EQ(object.find(kCollideB) - object.begin(), 1);
    EXPECT_EQ(object.find("nothing"), object.end());
    EXPECT_THROW(object.at("nothing"), std::out_of_range);
    EXPECT_EQ(object.get("nothing", cDovValue(42)).to_int(), 42);
    EXPECT_EQ(object.get("x", cDovValue()).as_integer(), 9);

    // A text key also finds a number of its hash word, the earlier one winning.
    cDovValue mixed = object_of({{cDovValue(kCollideHash), "number"}, {kCollideA, "text"}});
    // "liquid" is not a key of this object at all. It still finds the number, because only two
    // texts have their characters compared.
    EXPECT_EQ(mixed.at(kCollideB).as_string(), "number");
    // The exact text is present at position 1, but the search stops at the number before it. The
    // order of insertion decides the result.
    EXPECT_EQ(mixed.at(kCollideA).as_string(), "number");
}

TEST(DovValue, DuplicateKeysAreKeptAndTheFirstWins) {
    cDovValue object = object_of({{"a", 1}, {"b", 0}, {"a", 2}});
    EXPECT_EQ(object.size(), 3u);
    EXPECT_EQ(object.at("a").as_integer(), 1);
    std::vector<int64_t> in_order;
    for (const auto& entry : object)
        in_order.push_back(entry.second.as_integer());
    // Lookup hides the second "a", while iteration still yields it in its place.
    EXPECT_EQ(in_order, (std::vector<int64_t>{1, 0, 2}));

    // The keys 1, true and 1.5 all have the hash word 1. Lookup ignores the type, unlike equality,
    // so each of them leads to the first entry.
    cDovValue numbers = object_of({{1, "one"}, {true, "true"}, {1.5, "real"}});
    EXPECT_EQ(numbers.at(true).as_string(), "one");
    EXPECT_EQ(numbers.at(1.5).as_string(), "one");
}

TEST(DovValue, ListsAndBuilderShareTheirEntries) {
    cDovValue list{cDovValue("a"), cDovValue(2), cDovValue(3.5)};
    EXPECT_EQ(list.get_type(), cDovValue::LIST);
    EXPECT_EQ(list.at(1).as_integer(), 2);
    // List entries carry their position as an integer key, so lists and objects can be walked in
    // the same way.
    EXPECT_EQ(list.entry(2).first.as_integer(), 2);
    EXPECT_EQ(list.values().size(), 3u);

    cDovAggregate builder(cDovValue::LIST);
    builder.append(10);
    cDovValue first = builder.to_value();
    cDovValue copy = first;
    // to_value does not take a snapshot: an append made afterwards shows up in the value and in
    // its copy, which both grow to two entries.
    builder.append(20);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy.at(1).as_integer(), 20);
    // Only container types can be built up, so a scalar type is refused in the constructor. The
    // braces turn the declaration into a statement for the macro.
    EXPECT_THROW({ cDovAggregate bad(cDovValue::STRING); }, std::invalid_argument);

    // Assigning an element of a value to that value keeps the element alive.
    cDovAggregate inner(cDovValue::LIST);
    inner.append("inner");
    cDovAggregate outer(cDovValue::LIST);
    outer.append(inner.to_value());
    cDovValue nested = outer.to_value();
    // The source of this assignment sits inside the storage that the assignment releases, so the
    // new content must be held before the old is let go.
    nested = nested.at(0);
    EXPECT_EQ(nested.at(0).as_string(), "inner");
    cDovValue moved = std::move(nested);
    // A moved-from value is nil, not merely unspecified.
    EXPECT_TRUE(nested.is_nil());
    EXPECT_EQ(moved.size(), 1u);
}

TEST(DovValue, Queries) {
    cDovValue token = make_token(cDovValue("tok"));
    // A token passes as a STRING, but the relation is one-way: a string is not a TOKEN.
    EXPECT_TRUE(token.is_type(cDovValue::STRING));
    EXPECT_FALSE(cDovValue("s").is_type(cDovValue::TOKEN));
    EXPECT_TRUE(cDovValue(true).is_numeric());
    EXPECT_TRUE(cDovValue(2.0).is_numeric());
    EXPECT_FALSE(cDovValue("2").is_numeric());
    EXPECT_TRUE(cDovValue{}.is_nil());
    EXPECT_TRUE(cDovAggregate(cDovValue::LIST).to_value().is_aggregate());
    // A token list is not reported as an aggregate, yet it passes _require_aggregate on the next
    // line. The two checks are not interchangeable.
    EXPECT_FALSE(cDovAggregate(cDovValue::TOKEN_LIST).to_value().is_aggregate());
    EXPECT_NO_THROW(cDovAggregate(cDovValue::TOKEN_LIST).to_value()._require_aggregate());
    EXPECT_EQ(invalid_text([] { cDovValue(3)._require_aggregate(); }),
              "aggregate expected: value is not list or object at<enable debug for source info>");
    EXPECT_EQ(cDovValue(3).source_info(), "<enable debug for source info>");
    cDovValue placed = cDovAggregate().to_value(detail::make_debug_info("file.dov", 3, 7));
    EXPECT_EQ(placed.source_info(), "file.dov:3:7");
    // The source position travels with a copy of the value.
    EXPECT_EQ(cDovValue(placed).source_info(), "file.dov:3:7");
}

TEST(DovValue, TypedAccess) {
    EXPECT_TRUE(cDovValue(true).as_bool());
    EXPECT_EQ(cDovValue(-5LL).as_integer(), -5);
    // 16777217 is 2^24 + 1, the first integer a 32-bit float cannot hold. as_float rounds it to
    // 16777216, while to_double keeps it exact.
    EXPECT_EQ(cDovValue(16777217).as_float(), 16777216.0);
    EXPECT_EQ(cDovValue(16777217).to_double(), 16777217.0);
    EXPECT_EQ(cDovValue(0.25).as_float(), 0.25);
    EXPECT_EQ(make_token(cDovValue("tok")).as_string(), "tok");
    // The as_ calls check the type and do not convert, so 1 is no boolean here although to_bool
    // would accept it. The exception is as_float, which takes integers too.
    EXPECT_EQ(invalid_text([] { cDovValue(1).as_bool(); }), "value is not boolean <enable debug for source info>");
    EXPECT_EQ(invalid_text([] { cDovValue(1.0).as_integer(); }), "value is not integer <enable debug for source info>");
    EXPECT_EQ(invalid_text([] { cDovValue("1").as_float(); }), "value is not float <enable debug for source info>");
    EXPECT_EQ(invalid_text([] { cDovValue(1).as_string(); }), "value is not string <enable debug for source info>");
    // Unlike the messages above, this one carries no source position.
    EXPECT_EQ(invalid_text([] { cDovValue("1").as_float_upper(); }), "value is not a float or integer");

    // The result is the next float above the rounded one even when the value is exact, as 0.5 is,
    // so it is strictly greater than the value.
    EXPECT_EQ(cDovValue(0.5).as_float_upper(), std::nextafter(0.5f, 1.0f));
    EXPECT_EQ(cDovValue(0.7).as_float_upper(), std::nextafter(0.7f, 1.0f)); // 0.7f lies below 0.7
    EXPECT_GT(static_cast<double>(cDovValue(0.7).as_float_upper()), 0.7);
    EXPECT_EQ(cDovValue(5).as_float_upper(), std::nextafter(5.0f, 6.0f));
}

TEST(DovValue, Conversions) {
    cDovValue nil;
    // Nil converts quietly to false, 0 and "nil" instead of throwing.
    EXPECT_FALSE(nil.to_bool());
    EXPECT_EQ(nil.to_int(), 0);
    EXPECT_EQ(nil.to_string(), "nil");

    EXPECT_TRUE(cDovValue("1").to_bool());
    // Text is read as a number, so "1" is a boolean but the word "true" is not.
    EXPECT_THROW(cDovValue("true").to_bool(), boost::bad_lexical_cast);
    EXPECT_EQ(cDovValue("-12").to_short(), -12);
    EXPECT_EQ(cDovValue("-32768").to_short(), -32768);
    // Out of range, however many digits (a long one once overflowed inside the reader).
    for (const char* text : {"32768", "-32769", "&00000", "99999999999999999999"})
        EXPECT_THROW(cDovValue(text).to_short(), boost::bad_lexical_cast) << text;
    EXPECT_EQ(cDovValue("123456").to_int(), 123456);
    // 9000000000 does not fit in 32 bits, so this passes only if the text is read as a 64-bit
    // integer.
    EXPECT_EQ(cDovValue("9000000000").to_integer(), 9000000000LL);
    EXPECT_EQ(cDovValue("2.5").to_float(), 2.5f);
    EXPECT_EQ(cDovValue("2.5").to_double(), 2.5);
    // The whole text must be a number; a valid start with something after it is refused.
    EXPECT_THROW(cDovValue("2.5x").to_double(), boost::bad_lexical_cast);

    EXPECT_EQ(cDovValue(true).to_int(), 1);
    EXPECT_EQ(cDovValue(true).to_string(), "1");
    EXPECT_EQ(cDovValue(false).to_double(), 0.0);

    // Narrowing an integer keeps its low bits without an error: 16 bits here, 32 on the next line,
    // where they are all ones and read as -1. Text out of range throws instead.
    EXPECT_EQ(cDovValue(0x12345678LL).to_short(), 0x5678);
    EXPECT_EQ(cDovValue(0x1FFFFFFFFLL).to_int(), -1);
    EXPECT_TRUE(cDovValue(-3).to_bool());
    EXPECT_EQ(cDovValue(-42).to_string(), "-42");
    EXPECT_EQ(cDovValue(3).to_float(), 3.0f);

    EXPECT_EQ(cDovValue(-2.9).to_int(), -2);
    // The real is first cut to 70000 and then reduced to 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(cDovValue(70000.7).to_short(), static_cast<int16_t>(70000 & 0xFFFF));
    EXPECT_EQ(cDovValue(1e12).to_integer(), 1000000000000LL);
    // A real too large for the integer type gives that type's smallest value, for 32 and for 64
    // bits alike.
    EXPECT_EQ(cDovValue(1e300).to_int(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(cDovValue(1e300).to_integer(), std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(std::isinf(cDovValue(1e300).to_float()));
    // The real itself is tested against zero; cutting 0.1 to an integer first would give false.
    EXPECT_TRUE(cDovValue(0.1).to_bool());
    EXPECT_EQ(cDovValue(0.1).to_string(), "0.10000000000000001");
    EXPECT_EQ(cDovValue(2.0).to_string(), "2");
    // Seventeen significant digits, fixed or with an exponent as "%.17g" chooses.
    for (const auto& [real, text] : std::vector<std::pair<double, std::string>>{
             {-0.0, "-0"}, {-9.8, "-9.8000000000000007"}, {1e16, "10000000000000000"}, {1e17, "1e+17"},
             {0.0001, "0.0001"}, {1e-5, "1.0000000000000001e-05"}, {5e-324, "4.9406564584124654e-324"},
             {1e300, "1.0000000000000001e+300"}, {123.456, "123.456"}}) {
        // The rows cover both switches of notation: 1e16 is still fixed and 1e17 is not, 0.0001 is
        // fixed and 1e-5 is not.
        EXPECT_EQ(cDovValue(real).to_string(), text);
    }
    EXPECT_EQ(cDovValue(std::nan("")).to_string(), "nan");
    EXPECT_EQ(cDovValue(-std::nan("")).to_string(), "-nan");
    EXPECT_EQ(cDovValue(-INFINITY).to_string(), "-inf");

    cDovValue list{1};
    EXPECT_EQ(invalid_text([&] { list.to_int(); }), "cannot convert aggregates <enable debug for source info>");
    // This message has an "at" which the one for to_int lacks, so the two texts are pinned
    // separately.
    EXPECT_EQ(invalid_text([&] { list.to_string(); }), "cannot convert aggregates at <enable debug for source info>");
    cDovValue token = make_token(cDovValue("t"));
    // to_string refuses a token just like a list, although as_string returns its text.
    EXPECT_EQ(invalid_text([&] { token.to_string(); }), "cannot convert aggregates at <enable debug for source info>");
    EXPECT_THROW(token.to_bool(), std::invalid_argument);
}

TEST(DovValue, TypedGet) {
    cDovValue object = object_of({{"rate", 59.9}, {"name", "abc"}, {"on", true}, {"n", "12"}});
    // The type of the fallback selects the conversion: with an int 59.9 is cut to 59, with a
    // double it stays whole.
    EXPECT_EQ(object.get("rate", 0), 59);
    EXPECT_EQ(object.get("rate", 0.0), 59.9);
    EXPECT_EQ(object.get("missing", 7), 7);
    EXPECT_EQ(object.get("name", std::string("x")), "abc");
    EXPECT_EQ(object.get("on", false), true);
    EXPECT_EQ(object.get("n", int64_t(0)), 12);
    // A literal as fallback gives back a value, not a std::string, hence the as_string call.
    EXPECT_EQ(object.get("missing", "fallback").as_string(), "fallback");
}

TEST(DovValue, MessageText) {
    cDovAggregate tokens(cDovValue::TOKEN_LIST);
    tokens.append("f");
    tokens.append(make_token(cDovValue("t")));
    tokens.append(2.5);
    cDovValue object = object_of({{"s", "a b"}, {1, cDovValue{true, cDovValue()}}, {"t", tokens.to_value()}});
    // Each container has its own brackets: braces for objects, angle brackets for lists,
    // parentheses for token lists. Strings lose their quotes inside a token list, tokens carry a
    // leading apostrophe, and true prints as 1.
    EXPECT_EQ(text_of(object), "{ \"s\" \"a b\" 1 < 1 nil > \"t\" ( f 't 2.5 ) }");
    EXPECT_EQ(text_of(cDovValue(0.5)), "0.5");
    EXPECT_EQ(text_of(make_token(cDovValue("x"))), "'x");
}
