// crLimb and crSkeleton: attachment, search order, the limb index and the rootless record.
#include <sstream>

#include <gtest/gtest.h>

#include "mesh/skeleton.h"
#include "util/strings.h"

namespace Ivra::Ruvo::test {
namespace {

// Builds small limb trees and checks how they are searched, indexed and written. Limbs are
// attached first and a crSkeleton is then made from the root, which gives it a limb index beside
// the tree. The last two tests skip the tree and set index entries by hand, to see what reading
// and writing do with them.
std::shared_ptr<crLimb> limb(const std::string& name) { return std::make_shared<crLimb>(name); }

TEST(Skeleton, AttachGoesUnderTheNamedParentOrNowhere) {
    auto hips = limb("Hips");
    EXPECT_TRUE(hips->attach(limb("Spine"), ""));
    EXPECT_TRUE(hips->attach(limb("Head"), "Spine"));
    EXPECT_EQ(hips->find("Spine")->get_children().count("Head"), 1u);
    // An unknown parent gives null, and the limb is attached nowhere rather than to the root.
    EXPECT_EQ(hips->attach(limb("Tail"), "Nobody"), nullptr);
    EXPECT_EQ(hips->find("Tail"), nullptr);
    // Children are keyed by name, so each further Spine replaces the one before and the last one
    // attached stays.
    auto second = limb("Spine");
    hips->attach(limb("Spine"), "Hips");
    hips->attach(second, "Hips");
    EXPECT_EQ(hips->get_children().size(), 1u);
    EXPECT_EQ(hips->get_children().at("Spine"), second);
}

TEST(Skeleton, FindIsDepthFirstInAscendingNameOrder) {
    auto root = limb("Root");
    // B is attached before A, yet the X under A is found first: names decide the order, not
    // attachment.
    auto b = limb("B"), a = limb("A");
    root->attach(b, "");
    root->attach(a, "");
    auto under_b = limb("X"), under_a = limb("X");
    b->attach(under_b, "");
    a->attach(under_a, "");
    EXPECT_EQ(root->find("X"), under_a);
    EXPECT_EQ(root->find("Root"), root);
}

TEST(Skeleton, MadeFromARootIndexesEveryLimb) {
    auto hips = limb("Hips");
    hips->attach(limb("Spine"), "");
    hips->attach(limb("LeftLeg"), "");
    crSkeleton skeleton(hips);
    EXPECT_EQ(skeleton.get_name(), "Hips");
    // The root counts as well, so two children make three entries.
    EXPECT_EQ(skeleton.get_limbs().size(), 3u);
    EXPECT_EQ(skeleton.find_limb("Spine"), hips->find("Spine"));
    EXPECT_EQ(skeleton.find_limb("Arm"), nullptr);
}

TEST(Skeleton, RootlessSkeletonWritesFlagZeroAndReadsBackWithoutRoot) {
    crSkeleton skeleton("Empty");
    std::ostringstream out;
    skeleton.serialize(out);
    const std::string bytes = out.str();
    // Four bytes come before the five of the name, which puts the root flag at offset 4 + 5 = 9.
    // The last four belong to the empty index.
    ASSERT_EQ(bytes.size(), 4u + 5 + 1 + 4);
    EXPECT_EQ(bytes[9], 0);
    crSkeleton back("other");
    // Reading has to clear this entry, not add to what the skeleton already held.
    back.limbs()[1] = limb("stale");
    std::istringstream in(bytes);
    back.deserialize(in);
    EXPECT_EQ(back.get_name(), "Empty");
    EXPECT_EQ(back.get_root(), nullptr);
    EXPECT_TRUE(back.get_limbs().empty());
}

TEST(Skeleton, ANullIndexEntryStopsTheWriter) {
    crSkeleton skeleton("S");
    // The null entry has to raise an exception and not be written as if it were a limb.
    skeleton.limbs()[hash64("x")] = nullptr;
    std::ostringstream out;
    try {
        skeleton.serialize(out);
        FAIL() << "no throw";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "cannot serialize or deserialize container which contains a null pointer");
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
