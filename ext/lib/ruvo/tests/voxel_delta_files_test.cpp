// The delta octree over ".vdo" files: columns and hashes, saving, damaged files kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "util/zip_buffer.h"
#include "voxel/delta_octree_io_disk.h"
#include "voxel/voxel_delta_octree.h"
#include "voxel_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

using cVdfGlobal = cVector3D<long long>;

// The second word defaults to 0, so vdf_voxel(0) equals a default voxel, which the tests use as
// the generated value.
crVoxel vdf_voxel(std::uint32_t a, std::uint32_t b = 0) {
    crVoxel v;
    v.word[0] = a;
    v.word[1] = b;
    return v;
}

// Each test gets a folder and a log from the base class. An octree also saves its edited columns
// when it is destroyed, so tests close a scope to get files on disk and open a second octree to
// read them back.
class VoxelDeltaFiles : public cVoxelFolderTest {};

TEST_F(VoxelDeltaFiles, FileNamesAreColumnHashesInDecimal) {
    // The column's first number fills the low 32 bits and the second the high 32, giving
    // 12884901890 here. A negative number is cut to 32 bits without spreading its sign: -1 becomes
    // 4294967295 and the high half stays 0.
    EXPECT_EQ(crVoxelDeltaOctree::hash_of({2, 3}), 2u + (3ull << 32));
    EXPECT_EQ(crVoxelDeltaOctree::hash_of({-1, 0}), 4294967295u);
    const std::string expected = "saves/" + std::to_string(2u + (3ull << 32)) + ".vdo";
    EXPECT_EQ(deltaOctreeIODisk("saves")._file_name(2u + (3ull << 32)), expected);
    // A folder given with its slash must not end up with two.
    EXPECT_EQ(deltaOctreeIODisk("saves/")._file_name(2u + (3ull << 32)), expected);
    EXPECT_THROW(deltaOctreeIODisk(""), std::invalid_argument);
    const deltaOctreeIODisk io("saves");
    try {
        // Copying compiles but throws at run time, so the failure line below is reached only if a
        // copy was made.
        deltaOctreeIODisk copy(io);
        ADD_FAILURE() << "copied";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Don't copy deltaOctreeIODisks!");
    }
}

TEST_F(VoxelDeltaFiles, ColumnsAndLocalCoordinatesByExactFloorDivision) {
    // Coordinate arithmetic needs no io, so none is given.
    const crVoxelDeltaOctree octree(nullptr, 16);
    struct cCase {
        long long x;
        long long column;
        unsigned local;
    };
    const cCase cases[] = {{-1, -1, 15}, {16, 1, 0}, {0, 0, 0}, {-16, -1, 0}, {-17, -2, 15},
                           // Single precision would round this up into column 2^21.
                           {(1LL << 25) - 1, (1LL << 21) - 1, 15},
                           {-(1LL << 40) - 1, -(1LL << 36) - 1, 15}};
    // The column is x / 16 rounded down and the local part is what remains: -17 gives column -2
    // and -17 + 32 = 15. Rounding towards zero would give -1 and a negative remainder. The
    // column's y is taken from the global z, and height passes through unchanged, since columns
    // are not split vertically.
    for (const cCase& c : cases) {
        const cVdfGlobal g(c.x, 7, c.x);
        EXPECT_EQ(octree.get_column(g).x, c.column) << c.x;
        EXPECT_EQ(octree.get_column(g).y, c.column) << c.x;
        EXPECT_EQ(octree.get_local_coordinates(g).x, c.local) << c.x;
        EXPECT_EQ(octree.get_local_coordinates(g).z, c.local) << c.x;
        EXPECT_EQ(octree.get_local_coordinates(g).y, 7u);
    }
    EXPECT_THROW(crVoxelDeltaOctree(nullptr, 1), std::invalid_argument);
}

TEST_F(VoxelDeltaFiles, SavedColumnReadsBackAndWritesTheSameBytes) {
    // A negative x checks the rounding through the file name as well: this lies in column (-1, 1).
    const cVdfGlobal at(-3, 40, 21);
    std::string name;
    {
        auto io = std::make_shared<deltaOctreeIODisk>(folder());
        crVoxelDeltaOctree octree(io, 16);
        octree.augment_delta(at, vdf_voxel(1), vdf_voxel(8, 9));
        EXPECT_TRUE(octree.save(at));
        name = io->_file_name(crVoxelDeltaOctree::hash_of(octree.get_column(at)));
    }
    const std::string bytes = slurp(name);
    ASSERT_GE(bytes.size(), 8u);
    // The first four bytes hold the number of bytes after them, lowest byte first. The casts to
    // unsigned char keep a byte above 127 from spreading its sign over the others.
    const std::uint32_t n = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8 |
                            static_cast<unsigned char>(bytes[2]) << 16 | static_cast<unsigned>(bytes[3]) << 24;
    EXPECT_EQ(n, bytes.size() - 4);

    auto io = std::make_shared<deltaOctreeIODisk>(folder());
    crVoxelDeltaOctree octree(io, 16);
    ASSERT_TRUE(octree.get_sample(at, crVoxelDeltaOctree::LOAD));
    // Deltas are XORs, so the reader must start from the same old value the edit was made against:
    // 1 ^ (1 ^ 8) is 8, whereas starting from 0 would give 9.
    crVoxel voxel = vdf_voxel(1);
    octree.read_delta(at, voxel);
    EXPECT_EQ(voxel, vdf_voxel(8, 9));
    // save_all returns how many columns could not be saved, so 0 is success. The bytes must match
    // whether or not the file was written again.
    EXPECT_EQ(octree.save_all(), 0u);
    EXPECT_EQ(slurp(name), bytes);
}

TEST_F(VoxelDeltaFiles, MissingColumnsAndMissingIoAreReported) {
    auto io = std::make_shared<deltaOctreeIODisk>(folder());
    crVoxelDeltaOctree octree(io, 16);
    EXPECT_FALSE(octree.get_sample({5, 5, 5}, crVoxelDeltaOctree::LOAD));
    EXPECT_FALSE(octree.get_sample({5, 5, 5}, 0));
    // A failed lookup leaves no empty sample behind, with or without LOAD.
    EXPECT_EQ(octree.count_samples(), 0u);
    crVoxel voxel = vdf_voxel(4, 4);
    // With no column there is no delta, so the voxel keeps its value and the log tells of it.
    octree.read_delta({-1, 2, 3}, voxel);
    EXPECT_EQ(voxel, vdf_voxel(4, 4));
    EXPECT_EQ(log.count("Could not find VDO at global coords  <-1, 2, 3> [ <-1, 0>] for read_delta"), 1u);
    EXPECT_FALSE(octree.save({0, 0, 0}));
    EXPECT_EQ(log.count("Could not find VDO at coords  <0, 0>"), 1u);

    crVoxelDeltaOctree alone(nullptr, 16);
    alone.augment_delta({0, 0, 0}, vdf_voxel(0), vdf_voxel(1));
    EXPECT_FALSE(alone.save({0, 0, 0}));
    // Without an io the count is 0 even though an edit is waiting; the log carries the reason.
    EXPECT_EQ(alone.save_all(), 0u);
    EXPECT_EQ(log.count("Cannot save, because there is no io connected"), 1u);
    EXPECT_EQ(log.count("Cannot save all, because there is no io connected"), 1u);
}

// An io that refuses one column by throwing, another by answering false.
class cVdfRefusingIO : public iDeltaOctreeIO {
public:
    bool load(std::uint64_t, crVoxelDeltaOctreeSample&) override { return false; }
    bool save(std::uint64_t hash, const crVoxelDeltaOctreeSample&) override {
        if (hash == 0) throw std::runtime_error("Compression error: -2");
        // Counts calls that get past the throw, including the one for hash 1 that is then refused.
        ++saved;
        return hash != 1;
    }
    int saved = 0;
};

TEST_F(VoxelDeltaFiles, SaveAllGoesOnPastAColumnThatThrows) {
    auto io = std::make_shared<cVdfRefusingIO>();
    auto octree = std::make_unique<crVoxelDeltaOctree>(io, 16);
    // Steps of 16 give columns (0, 0) to (3, 0), whose hashes are 0 to 3.
    for (long long c = 0; c < 4; ++c) octree->augment_delta({c * 16, 0, 0}, vdf_voxel(0), vdf_voxel(1));
    // The two failures are hash 0, which throws, and hash 1, which answers false. Hashes 1, 2 and
    // 3 reach the counter.
    EXPECT_EQ(octree->save_all(), 2u);
    EXPECT_EQ(io->saved, 3);
    // Destruction tries the failed columns again, which logs the error a second time, and must
    // keep the exception inside. The counter is therefore checked before this.
    EXPECT_NO_THROW(octree.reset());
    EXPECT_EQ(log.count("Compression error: -2"), 2u);
}

TEST_F(VoxelDeltaFiles, MissingFolderFailsSaves) {
    auto io = std::make_shared<deltaOctreeIODisk>(path("absent"));
    crVoxelDeltaOctree octree(io, 16);
    octree.augment_delta({0, 0, 0}, vdf_voxel(0), vdf_voxel(1));
    octree.augment_delta({100, 0, 0}, vdf_voxel(0), vdf_voxel(1));
    EXPECT_FALSE(octree.save({0, 0, 0}));
    // The column that failed just above stays unsaved and is tried again with the other, so three
    // messages are expected at least.
    EXPECT_EQ(octree.save_all(), 2u);
    EXPECT_GE(log.count("Voxel deltas not saved to " + path("absent")), 3u);
}

// Every way a file can be damaged: a reason once, the column unedited, the file kept as ".bad".
TEST_F(VoxelDeltaFiles, DamagedFilesAreReportedOnceAndKeptAside) {
    crVoxelDeltaOctreeSample sample(16);
    sample.augment({1, 2, 3}, vdf_voxel(0), vdf_voxel(5, 6));
    sample.augment({9, 2, 3}, vdf_voxel(0), vdf_voxel(7, 8));
    const std::string good = write_vdo(sample);
    std::vector<std::pair<std::string, std::string>> damaged;
    // Covers every proper prefix, from the empty file to one byte short.
    for (std::size_t cut = 0; cut < good.size(); ++cut) damaged.emplace_back("cut", good.substr(0, cut));
    std::string wrong_n = good;
    wrong_n[0] = static_cast<char>(wrong_n[0] + 1);
    damaged.emplace_back("wrong N", wrong_n);
    damaged.emplace_back("trailing file bytes", good + "x");
    std::string wrong_raw = good;
    wrong_raw[4] = static_cast<char>(wrong_raw[4] + 1);
    damaged.emplace_back("wrong raw length", wrong_raw);
    std::ostringstream raw;
    sample.serialize(raw);
    std::string all_children = raw.str();
    // Byte 0 is the root's child mask, so this promises eight children where the bytes for them
    // are missing.
    all_children[0] = '\xff';
    for (const auto& [label, form] : {std::pair<std::string, std::string>{"trailing sample bytes", raw.str() + '\0'},
                                      {"mask past the end", all_children}}) {
        // These two are compressed afresh, so the outer lengths agree and the fault can be found
        // only while reading the sample itself.
        cZipDeflator deflator;
        deflator.get_stream() << form;
        std::ostringstream out;
        deflator.write_to(out);
        damaged.emplace_back(label, out.str());
    }
    const cVdfGlobal at(0, 0, 0);
    for (const auto& [label, bytes] : damaged) {
        SCOPED_TRACE(label + " " + std::to_string(bytes.size()));
        auto io = std::make_shared<deltaOctreeIODisk>(folder());
        const std::string name = io->_file_name(0);
        spill(name, bytes);
        // A capture per case keeps the count below at one, free of messages from earlier cases.
        cVoxelLogCapture seen;
        crVoxelDeltaOctree octree(io, 16);
        EXPECT_FALSE(octree.get_sample(at, crVoxelDeltaOctree::LOAD));
        // The second request must remember the failure instead of reading and reporting the file
        // again.
        EXPECT_FALSE(octree.get_sample(at, crVoxelDeltaOctree::LOAD));
        EXPECT_EQ(seen.count("Voxel delta file " + name), 1u);
        octree.augment_delta(at, vdf_voxel(3), vdf_voxel(4));
        crVoxel voxel = vdf_voxel(3);
        octree.read_delta(at, voxel);
        EXPECT_EQ(voxel, vdf_voxel(4));  // the damaged file added nothing
        // Saving moves the damaged file aside before the new one takes its name, so its bytes are
        // found unchanged under ".bad".
        EXPECT_TRUE(octree.save(at));
        EXPECT_EQ(slurp(name + ".bad"), bytes);
        // Cleared so that the next case finds ".bad" free; a taken name would send its file
        // elsewhere.
        std::filesystem::remove(name + ".bad");
        std::filesystem::remove(name);
    }
}

TEST_F(VoxelDeltaFiles, ADamagedFileThatCannotBeKeptAsideIsNotOverwritten) {
    auto io = std::make_shared<deltaOctreeIODisk>(folder());
    const std::string name = io->_file_name(0);
    spill(name, "junk");
    crVoxelDeltaOctree octree(io, 16);
    EXPECT_FALSE(octree.get_sample({0, 0, 0}, crVoxelDeltaOctree::LOAD));
    octree.augment_delta({0, 0, 0}, vdf_voxel(0), vdf_voxel(1));
    // Every name it could be kept under is taken.
    spill(name + ".bad", "");
    for (int n = 1; n < 1000; ++n) spill(name + ".bad." + std::to_string(n), "");
    // Refusing the save costs the new edit its place on disk, but overwriting would destroy the
    // one copy of the old bytes.
    EXPECT_FALSE(octree.save({0, 0, 0}));
    EXPECT_EQ(log.count("the unreadable file there could not be kept aside"), 1u);
    EXPECT_EQ(slurp(name), "junk");
}

TEST_F(VoxelDeltaFiles, ApplyDeltasCoversAChunkAcrossColumns) {
    auto io = std::make_shared<deltaOctreeIODisk>(folder());
    {
        // Nothing is saved explicitly: the end of this scope writes the three columns.
        crVoxelDeltaOctree octree(io, 16);
        octree.augment_delta({15, 3, 15}, vdf_voxel(0), vdf_voxel(1));
        octree.augment_delta({16, 4, 16}, vdf_voxel(0), vdf_voxel(2));
        octree.augment_delta({40, 4, 16}, vdf_voxel(0), vdf_voxel(9));  // outside the chunk
    }
    crVoxelDeltaOctree octree(io, 16);
    // Default voxels are zero, the old value of the edits, so applying a delta yields the new
    // value directly.
    std::vector<crVoxel> chunk(16 * 16 * 16);
    // The chunk spans 8 to 23 in x and z and so touches four columns, of which (0, 0) and (1, 1)
    // have files. The edit at x 40 lies in column (2, 1), which is not loaded.
    EXPECT_EQ(octree.apply_deltas({8, 0, 8}, 16, chunk.data()), 2u);
    // x runs fastest, then y, then z, relative to the chunk's origin: 15 - 8 = 7 in x and z gives
    // index 1847.
    EXPECT_EQ(chunk[7 + 16 * (3 + 16 * 7)], vdf_voxel(1));
    EXPECT_EQ(chunk[8 + 16 * (4 + 16 * 8)], vdf_voxel(2));
    EXPECT_EQ(octree.count_samples(), 2u);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
