// The delta octree shared by loader threads that read columns while the main thread edits and saves.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "voxel/delta_octree_io_disk.h"
#include "voxel/voxel_delta_octree.h"
#include "voxel_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Four reader threads work on one delta octree while the main thread edits and saves it. A first
// octree fills eight columns through the disk io and goes out of scope, then a second one on the
// same io serves all the threads. They share only that octree, a stop flag and a read counter.
class VoxelDeltaThreads : public cVoxelFolderTest {};

TEST_F(VoxelDeltaThreads, BackgroundReadersWhileTheMainThreadEditsAndSaves) {
    auto io = std::make_shared<deltaOctreeIODisk>(folder());
    {
        crVoxelDeltaOctree seed(io, 16);  // columns on disk for the readers to load
        for (long long c = 0; c < 8; ++c) seed.augment_delta({c * 16, 0, 0}, crVoxel{}, crVoxel{{1, 0}});
    }
    crVoxelDeltaOctree octree(io, 16);
    std::atomic<bool> done{false};
    std::atomic<std::size_t> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            std::vector<crVoxel> chunk(16 * 16 * 16);
            // Each reader does at least 40 rounds, 160 reads in all, and goes on until the main
            // thread is done, so reads keep running beside the edits.
            for (int round = 0; round < 40 || !done; ++round) {
                const long long column = (t + round) % 8;
                octree.apply_deltas({column * 16, 0, 0}, 16, chunk.data());
                if (octree.get_sample({column * 16, 0, 0}, crVoxelDeltaOctree::LOAD)) {
                    crVoxel voxel;
                    octree.read_delta({column * 16 + 3, 1, 2}, voxel);
                }
                ++reads;
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        // For i = 21 this is voxel (85, 1, 0) in column 5; i % 8 keeps to the seeded columns,
        // hence the 8 samples at the end.
        octree.augment_delta({(i % 8) * 16 + i % 16, i % 5, i % 3}, crVoxel{}, crVoxel{{std::uint32_t(i), 0}});
        if (i % 50 == 0) {
            EXPECT_EQ(octree.save_all(), 0u);
        }
    }
    EXPECT_TRUE(octree.save({0, 0, 0}));
    // Must be set before the joins, since the readers loop until they see it.
    done = true;
    for (auto& reader : readers) reader.join();
    EXPECT_GE(reads.load(), 160u);
    EXPECT_EQ(octree.count_samples(), 8u);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
