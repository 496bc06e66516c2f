// The height-map world: chunk sizes and placement, seamless edges from a generator of world
// position, refused parameters, meshless chunks that collide, and the world view's shared pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include "heightmap/heightmap_model.h"
#include "heightmap/heightmap_world_model.h"
#include "heightmap/heightmap_world_view.h"
#include "ruvo_fixture.h"
#include "voxel_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// h(x, z) of the world position of each sample; noise on top when asked.
class cRollingHills : public crHeightMapWorldParams {
public:
    // The height depends on the world position alone, which is what lets two chunks made
    // separately agree on the samples of their common edge.
    static double height(double x, double z) { return 3 * std::sin(x * 0.1) + 2 * std::cos(z * 0.07); }
    void generate(const cVector2D<long long>& cell, crHeightMapModel* model) override {
        const double size = double(chunk_cells) * cell_spacing;
        // A chunk starts half its size before its cell's centre. With 16 cells of spacing 2 the
        // size is 32: chunk 0 runs from -16 to 16, and chunk 1 starts at 32 - 16 = 16.
        const double x0 = double(cell.x) * size - size / 2, z0 = double(cell.y) * size - size / 2;
        // Both loops include chunk_cells, as n cells need n + 1 samples. Without the last row and
        // column the edge shared with the next chunk would stay at 0.
        for (long long z = 0; z <= chunk_cells; ++z)
            for (long long x = 0; x <= chunk_cells; ++x)
                model->set_height(x, z, float(height(x0 + double(x) * cell_spacing, z0 + double(z) * cell_spacing)));
        if (noise) model->add_noise();
    }
    bool noise = false;
};

std::shared_ptr<cRollingHills> hills(std::uint8_t cells = 16, float spacing = 2, bool meshes = true) {
    auto params = std::make_shared<cRollingHills>();
    params->chunk_cells = cells;
    params->cell_spacing = spacing;
    params->generate_meshes = meshes;
    return params;
}

// The chunk must be loaded before this call, as its pointer is dereferenced unchecked. A chunk of
// another type throws std::bad_cast, and the returned reference does not keep the chunk alive.
crHeightMapModel& map_of(crInfiniteGridModel& world, const cVector3D<long long>& cell) {
    return dynamic_cast<crHeightMapModel&>(*world.get_chunk(cell));
}

TEST(HeightMapWorld, ChunksAreCentredOnTheirCellsAndMeetOnSharedEdges) {
    auto world = std::make_shared<crHeightMapWorldModel>(nullptr, 7, hills());
    EXPECT_EQ(world->get_chunk_size(), 32);
    world->request_chunk({0, 0, 0}, true);
    world->request_chunk({1, 0, 0}, true);
    world->request_chunk({0, 0, 1}, true);
    const crHeightMapModel& right = map_of(*world, {1, 0, 0});
    EXPECT_EQ(right.get_size(), cVector2D<long long>(17, 17));
    EXPECT_EQ(right.position, cVector3D<double>(16, 0, -16));
    const crHeightMapModel& centre = map_of(*world, {0, 0, 0});
    const crHeightMapModel& far = map_of(*world, {0, 0, 1});
    for (long long k = 0; k <= 16; ++k) {
        // The comparison is exact, because the slightest difference would open a crack between the
        // chunks. Sample 16 of the centre and sample 0 of the right chunk are both computed for
        // world x 16.
        EXPECT_EQ(centre.get_height(16, k), right.get_height(0, k)) << k;
        EXPECT_EQ(centre.get_height(k, 16), far.get_height(k, 0)) << k;
    }
    // The same terrain from either side of the seam, as the generator's function.
    const cVector3D<double> seam(16, 0, 5.5);
    // z 5.5 falls between two samples, so both sides interpolate. They must agree closely with
    // each other, but only to 0.05 with the curved function itself.
    EXPECT_NEAR(centre.get_height_at(seam), right.get_height_at(seam), 1e-5);
    EXPECT_NEAR(right.get_height_at(seam), cRollingHills::height(16, 5.5), 0.05);
}

TEST(HeightMapWorld, UnsoundParametersAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct {
        std::uint8_t cells;
        float spacing, repeat;
    } const refused[] = {{0, 1, 1}, {4, 0, 1}, {4, -2, 1}, {4, nan, 1}, {4, inf, 1}, {4, 1, 0}, {4, 1, nan}, {4, 1, -inf}};
    // NaN needs a case of its own, since a test such as spacing <= 0 is false for it. The
    // parameter object accepts all these values; it is the world's constructor that throws.
    for (const auto& r : refused) {
        auto params = hills(r.cells, r.spacing);
        params->texture_repeat = r.repeat;
        EXPECT_THROW(crHeightMapWorldModel(nullptr, 7, params), std::invalid_argument)
            << int(r.cells) << " " << r.spacing << " " << r.repeat;
    }
    EXPECT_THROW(crHeightMapWorldModel(nullptr, 7, nullptr), std::invalid_argument);
}

TEST(HeightMapWorld, MeshlessChunksCollide) {
    auto world = std::make_shared<crHeightMapWorldModel>(nullptr, 7, hills(8, 1, false));
    world->request_chunk({0, 0, 0}, true);
    EXPECT_EQ(map_of(*world, {0, 0, 0}).get_mesh(0), nullptr);
    auto ball = std::make_shared<crObject>(nullptr, 7);
    ball->radius = 0.5f;
    // The ground here is 3 * sin 0.1 + 2 * cos 0.07, about 2.29, so a ball of radius 0.5 at 1.5 is
    // well under it and is lifted to about 2.79.
    ball->position = {1, 1.5, 1};
    EXPECT_TRUE(world->resolve_collision(ball, {0, 0, 0}));
    EXPECT_NEAR(ball->position.y, cRollingHills::height(1, 1) + 0.5, 0.05);
}

class HeightMapWorldView : public cRuvoTest {
protected:
    // Each state makes one renderer per chunk view, so the count is also the number of buffers a
    // chunk needs.
    std::vector<crRenderState> states(std::size_t count) {
        return std::vector<crRenderState>(count, state(std::make_shared<std::vector<std::shared_ptr<cLight>>>(),
                                                       BLENDING_MIX));
    }
    // Each buffer id of the commands after the mark, by how often it appears.
    std::map<double, int> ids(std::size_t from, const std::string& command) const {
        std::map<double, int> seen;
        // The buffer id is taken to be the last number on the journal line, so a command without
        // any number must not be passed in.
        for (const auto& line : since(from, {command})) ++seen[numbers(line).back()];
        return seen;
    }
};

TEST_F(HeightMapWorldView, ChunkViewsShareOnePoolWhoseBuffersAreFreedOnce) {
    auto world = std::make_shared<crHeightMapWorldModel>(nullptr, 7, hills(4, 1));
    const auto start = mark();
    // Held by pointer so that the view can be destroyed in the middle of the test, while the world
    // and the journal live on.
    auto view = std::make_unique<crHeightMapWorldView>(*hobbin, world, states(2));
    world->request_chunk({0, 0, 0}, true);
    world->request_chunk({1, 0, 0}, true);
    world->update(0);
    ASSERT_EQ(view->view_count(), 2u);
    auto drawn = mark();
    view->draw();
    const auto made = ids(drawn, "draw_vertex_buffer");
    // Two chunks with two states each need four separate buffers.
    EXPECT_EQ(made.size(), 4u);
    // A dropped chunk view gives its buffers to the pool, and the next one takes them.
    view->refresh_views_around({0, 0, 0}, 0);
    // Range 0 around cell (0, 0, 0) has dropped the view of (1, 0, 0), whose two buffers now wait
    // in the pool. Moving the range to that cell needs two buffers, so two updates and no new
    // upload are expected.
    const auto swap = mark();
    view->refresh_views_around({1, 0, 0}, 0);
    EXPECT_TRUE(since(swap, {"upload_vertex_buffer"}).empty());
    EXPECT_EQ(since(swap, {"update_vertex_buffer"}).size(), 2u);
    drawn = mark();
    view->draw();
    for (const auto& entry : ids(drawn, "draw_vertex_buffer")) EXPECT_TRUE(made.count(entry.first)) << entry.first;
    EXPECT_TRUE(since(start, {"free_vertex_buffer"}).empty());
    view.reset();
    // Each of the four ids must be freed exactly once: a leaked buffer would be absent from the
    // journal's count, and one freed by both a chunk view and the pool would show 2.
    std::map<double, int> once;
    for (const auto& entry : made) once[entry.first] = 1;
    EXPECT_EQ(ids(start, "free_vertex_buffer"), once);
}

TEST_F(HeightMapWorldView, AMeshlessWorldIsReportedPerConstructorAndStillSubscribed) {
    const std::string meshless =
        "Attempt to attach a crHeightMapChunkView to a crHeightMapChunkModel that is not configured to generate mesh data";
    for (const bool meshes : {true, false}) {
        cVoxelLogCapture log;
        auto world = std::make_shared<crHeightMapWorldModel>(nullptr, 7, hills(4, 1, meshes));
        crHeightMapWorldView view(*hobbin, world, states(1));
        // This constructor takes a ready algorithm instead of the states and makes the same
        // report, hence two in all for a meshless world. They are counted before a chunk is
        // requested, so they come from the constructors.
        crHeightMapWorldView second(*hobbin, world, std::make_shared<crHeightMapViewAlgorithm>(*hobbin, states(1)));
        EXPECT_EQ(log.count(meshless), meshes ? 0u : 2u);
        world->request_chunk({0, 0, 0}, true);
        world->update(0);
        // Both views follow the world after the report: a chunk without meshes still gets a chunk
        // view in each.
        EXPECT_EQ(view.view_count(), 1u);
        EXPECT_EQ(second.view_count(), 1u);
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
