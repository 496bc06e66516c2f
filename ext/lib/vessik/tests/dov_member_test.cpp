// find_dov_member and find_dov_element: the member a key names, on the scan of a small
// definition and the lookup of a large one alike, and the element at a position.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>

#include "dov_member.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik {
namespace {

using test::definition;

// Twenty members k0 ... k19, then k5 again: past the scan, the earliest k5 still wins.
std::string many_members() {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "k" + std::to_string(i) + " " + std::to_string(i) + " ";
    return text + "k5 99";
}

TEST(DovMember, FindsTheEarliestTextKeyOrNothing) {
    const struct {
        std::string text, key;
        int expected;  // -1: no member
    } cases[] = {
        {"a 1 b 2 a 3", "a", 1},
        {"a 1 b 2 a 3", "b", 2},
        {"a 1 b 2", "c", -1},
        {"a 1 b 2", "", -1},
        {"\"two words\" 4", "two words", 4},
        {many_members(), "k5", 5},
        {many_members(), "k19", 19},
        {many_members(), "k20", -1},
    };
    for (const auto& c : cases) {
        const cDovValue object = definition(c.text);
        const cDovValue* found = find_dov_member(object, c.key);
        EXPECT_EQ(found ? found->to_int() : -1, c.expected) << c.text << " / " << c.key;
    }
}

// The one walk for several keys finds what a lookup of each finds, whichever keys it is asked.
TEST(DovMember, SeveralKeysAtOnceFindWhatEachLookupFinds) {
    const std::string_view keys[] = {"b", "a", "k5", "missing", "a", "k19"};
    for (const std::string& text :
         {std::string("a 1 b 2 a 3"), std::string("5 x b 2"), std::string(), many_members()}) {
        const cDovValue object = definition(text);
        const cDovValue* found[std::size(keys)];
        find_dov_members(object, keys, found);
        for (std::size_t i = 0; i < std::size(keys); ++i)
            EXPECT_EQ(found[i], find_dov_member(object, keys[i])) << text << " / " << keys[i];
    }
}

// A list's elements by position, an object's by integer key (not by position); a scalar has
// neither members nor elements.
TEST(DovMember, ElementsByPositionOrIntegerKey) {
    const cDovValue object = definition("list < a b > keyed { 1 x 0 y } number 5");
    const cDovValue& list = object.at("list");
    EXPECT_EQ(find_dov_member(list, "0"), nullptr);
    EXPECT_EQ(find_dov_member(list, "a"), nullptr);
    ASSERT_NE(find_dov_element(list, 1), nullptr);
    EXPECT_EQ(find_dov_element(list, 1)->to_string(), "b");
    EXPECT_EQ(find_dov_element(list, 2), nullptr);
    ASSERT_NE(find_dov_element(object.at("keyed"), 0), nullptr);
    EXPECT_EQ(find_dov_element(object.at("keyed"), 0)->to_string(), "y");
    EXPECT_EQ(find_dov_element(object.at("keyed"), 2), nullptr);
    EXPECT_EQ(find_dov_element(object, 0), nullptr);
    for (const auto& lookup : {+[](const cDovValue& v) { find_dov_member(v, "a"); },
                               +[](const cDovValue& v) { find_dov_element(v, 0); },
                               +[](const cDovValue& v) {
                                   const std::string_view key = "a";
                                   const cDovValue* found = nullptr;
                                   find_dov_members(v, {&key, 1}, {&found, 1});
                               }}) {
        try {
            lookup(object.at("number"));
            ADD_FAILURE() << "a scalar has no members";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find("aggregate expected"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace Ivra::Vessik
