// Endless worlds loading in the background (also run under ThreadSanitizer): a voxel world whose
// main thread edits and saves while loaders read the same delta octree, and a height-map world
// whose generator draws noise on the loader threads.
#include <gtest/gtest.h>

#include <filesystem>

#include "heightmap/heightmap_model.h"
#include "heightmap/heightmap_world_model.h"
#include "voxel/delta_octree_io_disk.h"
#include "voxel/voxel_delta_octree.h"
#include "voxel_fixture.h"
#include "voxel_world_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Frames until every requested cell of the sphere is placed; each frame runs `frame` first.
template <typename tFrame>
int run_until_loaded(crInfiniteGridModel& world, int radius, tFrame&& frame) {
    for (int n = 0;; ++n) {
        world.request_chunks_around({0, 0, 0}, radius, false);
        world.update(0);
        frame(n);
        const auto& layer = world.get_layer(0);
        if (layer.chunks.size() == layer.idle_seconds.size() && layer.loaders.empty()) return n;
        if (n > 2'000'000) return -1;
    }
}

// Many saves: kept in memory where it can.
class VoxelWorldBackground : public cVoxelFolderTest {
protected:
    std::filesystem::path base() const override {
        return std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : cVoxelFolderTest::base();
    }
};

const crVoxel MARKED_BACKGROUND{{1, 0xabcd}};

TEST_F(VoxelWorldBackground, LoadsWhileTheMainThreadEditsAndSaves) {
    auto generator = std::make_shared<cGroundGenerator>();
    auto settings = voxel_world_settings(generator);
    settings.max_pending_loads = 4;
    auto world = std::make_shared<crVoxelWorldModel>(nullptr, 7, settings, std::make_shared<deltaOctreeIODisk>(folder()));
    const auto& octree = world->get_delta_octree();
    // Radius 2 (13 chunks) keeps the run short under ThreadSanitizer; 4 load at once.
    const int frames = run_until_loaded(*world, 2, [&](int n) {
        // One cell of the sphere's square a frame: its chunk takes the edit once loaded, and its
        // column gets a delta of its own while it may be loading.
        const long long cx = n % 5 - 2, cz = (n / 5) % 5 - 2;
        world->edit_voxel({double(cx * 16) + 0.5, 0.5, double(cz * 16) + 0.5}, crVoxel{{1, std::uint32_t(n)}});
        octree->augment_delta({cx * 16 + 3, 12, cz * 16 + 3}, crVoxel{}, crVoxel{{0, std::uint32_t(n) | 1}});
        if (n % 10 == 0) {
            EXPECT_EQ(octree->save_all(), 0u);
        }
    });
    ASSERT_GT(frames, 0);
    EXPECT_EQ(generator->generated.load(), static_cast<int>(world->get_layer(0).chunks.size()));
    // Edits of placed chunks last: a new world on the folder sees the latest.
    world->edit_voxel({0.5, 0.5, 0.5}, MARKED_BACKGROUND);
    world.reset();
    crVoxelWorldModel again(nullptr, 7, settings, std::make_shared<deltaOctreeIODisk>(folder()));
    again.request_chunk({0, 0, 0}, true);
    crVoxel voxel;
    ASSERT_TRUE(again.get_voxel_at({0.5, 0.5, 0.5}, voxel));
    EXPECT_EQ(voxel, MARKED_BACKGROUND);
}

class cNoisyHills : public crHeightMapWorldParams {
public:
    void generate(const cVector2D<long long>& cell, crHeightMapModel* model) override {
        model->fill_height(float(cell.x + cell.y));
        model->add_noise();
    }
};

TEST(HeightMapWorldBackground, GeneratorsAddNoiseOnLoaderThreads) {
    auto params = std::make_shared<cNoisyHills>();
    params->chunk_cells = 8;
    params->max_pending_loads = 4;
    auto world = std::make_shared<crHeightMapWorldModel>(nullptr, 7, params);
    ASSERT_GT(run_until_loaded(*world, 3, [](int) {}), 0);
    EXPECT_EQ(world->get_layer(0).chunks.size(), 29u);
    const auto& map = dynamic_cast<const crHeightMapModel&>(*world->get_chunk({2, 0, -1}));
    EXPECT_GT(map.get_max_height(), map.get_min_height());
}

}  // namespace
}  // namespace Ivra::Ruvo::test
