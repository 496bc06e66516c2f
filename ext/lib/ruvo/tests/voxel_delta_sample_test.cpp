// The delta octree sample: its binary form, edge and aliasing, XOR deltas and all-or-nothing reads.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "voxel/voxel_delta_octree_sample.h"

namespace Ivra::Ruvo::test {
namespace {

using cVdsLocal = crVoxelDeltaOctreeSample::cLocal;

// Tests compare these bytes to tell whether two samples hold the same tree.
std::string vds_bytes(const crVoxelDeltaOctreeSample& sample) {
    std::ostringstream out;
    sample.serialize(out);
    return out.str();
}

crVoxel vds_voxel(std::uint32_t a, std::uint32_t b) {
    crVoxel v;
    v.word[0] = a;
    v.word[1] = b;
    return v;
}

TEST(VoxelDeltaSample, BinaryFormOfNewAndOneEdit) {
    crVoxelDeltaOctreeSample sample(16);
    EXPECT_EQ(sample.get_level(), 4);
    // An empty sample is a root mask with no child bits, one byte.
    EXPECT_EQ(vds_bytes(sample), std::string(1, '\0'));
    sample.augment(cVdsLocal(1, 2, 3), vds_voxel(0, 0), vds_voxel(0x11223344u, 0x55667788u));
    const std::string bytes = vds_bytes(sample);
    // Four levels give one mask byte each, followed by a leaf of two 32-bit words. A mask sets the
    // bit of its child: child 6 gives 0x40 and child 5 gives 0x20. The words are stored lowest
    // byte first.
    ASSERT_EQ(bytes.size(), 12u);
    // Children 0, 0, then 0 + 1*2 + 1*4 from bit 1, then 1 + 0*2 + 1*4 from bit 0.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x01\x40\x20", 4));
    EXPECT_EQ(bytes.substr(4), std::string("\x44\x33\x22\x11\x88\x77\x66\x55", 8));
}

TEST(VoxelDeltaSample, EdgeFortyEightAliasesTheTopOntoTheBottom) {
    crVoxelDeltaOctreeSample sample(48);
    // Five levels address 32 steps, the largest power of two within 48, so higher coordinates lose
    // their top bit: 40 reads as 8, 33 as 1 and 47 as 15.
    EXPECT_EQ(sample.get_level(), 5);
    sample.augment(cVdsLocal(40, 33, 47), vds_voxel(0, 0), vds_voxel(7, 9));
    crVoxel seen;
    sample.read(cVdsLocal(8, 1, 15), seen);
    EXPECT_EQ(seen, vds_voxel(7, 9));
}

TEST(VoxelDeltaSample, DeltasAreXorOfFirstOldAndLastNew) {
    crVoxelDeltaOctreeSample sample(16);
    crVoxel untouched = vds_voxel(5, 6);
    // Where there is no leaf a read leaves the voxel as it was, and adds nothing to the tree.
    sample.read(cVdsLocal(0, 0, 0), untouched);
    EXPECT_EQ(untouched, vds_voxel(5, 6));
    EXPECT_EQ(vds_bytes(sample), std::string(1, '\0'));

    // Equal old and new values still create a leaf, stored as zeros after the four masks.
    sample.augment(cVdsLocal(3, 3, 3), vds_voxel(4, 4), vds_voxel(4, 4));
    EXPECT_EQ(vds_bytes(sample).substr(4), std::string(8, '\0'));  // a zero leaf

    const crVoxel generated = vds_voxel(10, 20);
    sample.augment(cVdsLocal(2, 0, 9), generated, vds_voxel(11, 21));
    // The middle value cancels out: (10 ^ 11) ^ (11 ^ 99) is 10 ^ 99, so reading over the
    // generated 10 gives 99. Each edit must therefore name the current voxel as its old value.
    sample.augment(cVdsLocal(2, 0, 9), vds_voxel(11, 21), vds_voxel(99, 98));
    crVoxel now = generated;
    sample.read(cVdsLocal(2, 0, 9), now);
    EXPECT_EQ(now, vds_voxel(99, 98));
    sample.augment(cVdsLocal(2, 0, 9), vds_voxel(99, 98), generated);
    now = generated;
    sample.read(cVdsLocal(2, 0, 9), now);
    EXPECT_EQ(now, generated);
}

TEST(VoxelDeltaSample, DeserializingReplacesEveryLeaf) {
    crVoxelDeltaOctreeSample source(16), target(16);
    source.augment(cVdsLocal(1, 1, 1), vds_voxel(0, 0), vds_voxel(1, 0));
    // A leaf elsewhere shows whether reading replaces the tree or merges into it.
    target.augment(cVdsLocal(9, 9, 9), vds_voxel(0, 0), vds_voxel(2, 0));
    std::istringstream in(vds_bytes(source));
    target.deserialize(in);
    EXPECT_EQ(vds_bytes(target), vds_bytes(source));
    crVoxel old_place;
    target.read(cVdsLocal(9, 9, 9), old_place);
    EXPECT_EQ(old_place, vds_voxel(0, 0));
}

TEST(VoxelDeltaSample, RefusesEdgesBelowTwoAndShortStreams) {
    EXPECT_THROW(crVoxelDeltaOctreeSample(1), std::invalid_argument);
    EXPECT_THROW(crVoxelDeltaOctreeSample(0), std::invalid_argument);
    crVoxelDeltaOctreeSample source(16), target(16);
    source.augment(cVdsLocal(1, 2, 3), vds_voxel(0, 0), vds_voxel(1, 2));
    // x 15 falls under another root child than x 1, so some cuts come after a whole branch has
    // been read. The target must still be unchanged, which rules out filling it while reading.
    source.augment(cVdsLocal(15, 2, 3), vds_voxel(0, 0), vds_voxel(3, 4));
    target.augment(cVdsLocal(5, 5, 5), vds_voxel(0, 0), vds_voxel(6, 6));
    const std::string before = vds_bytes(target);
    const std::string full = vds_bytes(source);
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        std::istringstream in(full.substr(0, cut));
        EXPECT_THROW(target.deserialize(in), std::runtime_error) << cut;
        EXPECT_EQ(vds_bytes(target), before) << cut;
    }
}

TEST(VoxelDeltaSample, VisitsEveryLeafWithItsCoordinates) {
    crVoxelDeltaOctreeSample sample(32);
    sample.augment(cVdsLocal(31, 0, 17), vds_voxel(0, 0), vds_voxel(1, 0));
    sample.augment(cVdsLocal(2, 30, 4), vds_voxel(0, 0), vds_voxel(2, 0));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
    sample.for_each_delta([&](const cVdsLocal& at, const crVoxel& delta) {
        // Packs the three coordinates into one number, unambiguous since each is below 100.
        seen.emplace_back(at.x + 100 * at.y + 10000 * at.z, delta.word[0]);
    });
    // Leaves come in order of child number, not of insertion: at the root (2, 30, 4) lies under
    // child 2 and (31, 0, 17) under child 5.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected{{2 + 3000 + 40000, 2}, {31 + 170000, 1}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
