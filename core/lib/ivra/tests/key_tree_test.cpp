// Tests of named objects and key trees: find, add and the binary form.
#include "util/key_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "util/binary_stream.h"
#include "util/strings.h"

namespace Ivra {
namespace {

TEST(NamedObject, NameHashAndBinaryForm) {
    cNamedObject object("first");
    object.set_name("Config Module");
    EXPECT_EQ(object.get_name(), "Config Module");
    EXPECT_EQ(object.get_name_hash(), hash64("Config Module"));

    std::stringstream io;
    cNamedObject("").serialize(io);
    EXPECT_EQ(io.str(), std::string(4, '\0'));
    cNamedObject back("stale");
    back.deserialize(io);
    EXPECT_EQ(back.get_name(), "");
}

class KeyTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        b = root->add("b");
        c = root->add("c", "b");
    }
    std::shared_ptr<cKeyTree> root = std::make_shared<cKeyTree>("a");
    std::shared_ptr<cKeyTree> b, c;
};

TEST_F(KeyTreeTest, Find) {
    EXPECT_EQ(root->find("c"), c);
    EXPECT_EQ(root->find("a"), root);
    EXPECT_EQ(root->find("b"), b);
    EXPECT_EQ(root->find("x"), nullptr);
    EXPECT_EQ(b->find("a"), nullptr);  // children know nothing of their parents
}

TEST_F(KeyTreeTest, Add) {
    auto d1 = root->add("d", "");
    auto d2 = root->add("d", "a");
    ASSERT_NE(d1, nullptr);
    ASSERT_NE(d2, nullptr);
    EXPECT_NE(d1, d2);  // equal names make siblings
    EXPECT_EQ(root->get_children().size(), 3u);
    EXPECT_EQ(root->add("e", "x"), nullptr);
    EXPECT_EQ(root->find("e"), nullptr);
    EXPECT_EQ(root->get_children().size(), 3u);
    auto f = root->add("f", "c");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(c->get_children().count(f), 1u);
}

// The structure as text, children sorted, so two trees compare regardless of addresses.
std::string shape(const cKeyTree& node) {
    std::vector<std::string> parts;
    for (const auto& child : node.get_children()) parts.push_back(shape(*child));
    std::sort(parts.begin(), parts.end());
    std::string out = node.get_name() + "(";
    for (const auto& part : parts) out += part + ",";
    return out + ")";
}

TEST_F(KeyTreeTest, RoundTrip) {
    root->add("d");
    root->add("", "c");
    std::stringstream io;
    root->serialize(io);
    auto copy = std::make_shared<cKeyTree>();
    copy->deserialize(io);
    EXPECT_EQ(shape(*copy), shape(*root));
    EXPECT_EQ(shape(*copy), "a(b(c((),),),d(),)");
}

TEST(KeyTree, EmptyNodeIsEightZeroBytes) {
    std::ostringstream out;
    std::make_shared<cKeyTree>()->serialize(out);
    EXPECT_EQ(out.str(), std::string(8, '\0'));
}

TEST(KeyTree, BadInput) {
    // A child count far beyond the bytes present: the children that exist, then stop.
    std::stringstream truncated;
    write_string(truncated, "r");
    write_binary<std::uint32_t>(truncated, 1000000);
    write_string(truncated, "only");
    write_binary<std::uint32_t>(truncated, 0);
    auto node = std::make_shared<cKeyTree>();
    node->deserialize(truncated);
    EXPECT_EQ(node->get_name(), "r");
    EXPECT_EQ(node->get_children().size(), 1u);

    // A chain deeper than allowed is refused, not recursed into until the stack runs out.
    std::stringstream deep;
    for (unsigned i = 0; i <= cKeyTree::max_depth; ++i) {
        write_string(deep, "n");
        write_binary<std::uint32_t>(deep, 1);
    }
    EXPECT_THROW(std::make_shared<cKeyTree>()->deserialize(deep), std::runtime_error);

    std::stringstream huge_name;
    write_binary<std::uint32_t>(huge_name, 0xFFFFFFFF);
    EXPECT_THROW(std::make_shared<cKeyTree>()->deserialize(huge_name), std::runtime_error);
}

}  // namespace
}  // namespace Ivra
