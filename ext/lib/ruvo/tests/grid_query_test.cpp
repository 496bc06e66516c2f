// The infinite grid's queries: chunks in a box, collisions handed to chunks, ray casts along the
// loaded cells, and the upright character's corner probes, side pushes and settle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dov_log_capture.h"
#include "grid_fixture.h"
#include "object/contact_collider.h"

namespace Ivra::Ruvo::test {
namespace {

using tWorld = cVector3D<double>;

// A grid of synchronous chunks at the given cells, each logging its ray casts.
class GridQuery : public ::testing::Test {
protected:
    void load(const std::vector<cVector3D<long long>>& cells, cGridSetup setup = {}) {
        // The shape is set before the first request because each loader copies it when it is made.
        // The loads are synchronous, so the chunks exist, with their log set, once load returns.
        algorithm->shape = [this](cGridChunk& chunk) { chunk.log = &rays; };
        grid = make_grid(algorithm, setup);
        for (const auto& cell : cells)
            grid->request_chunk(cell, false);
    }
    // Gives null for a cell that is not loaded; the tests use the result unchecked, so they must
    // load the cell first.
    std::shared_ptr<cGridChunk> chunk_at(cVector3D<long long> cell) {
        return std::dynamic_pointer_cast<cGridChunk>(grid->get_chunk(cell));
    }

    // Declared before the grid so that it is destroyed after it, as the chunks hold a plain
    // pointer to it.
    cGridRayLog rays;
    std::shared_ptr<cGridAlgorithm> algorithm = std::make_shared<cGridAlgorithm>();
    std::shared_ptr<crInfiniteGridModel> grid;
};

TEST_F(GridQuery, RaysAskTheCellsTheyCrossInOrderUntilAHit) {
    load({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // Cells reach 5 to either side of their chunk's position in x and z. A ray of length 25
    // therefore ends right on the border between cells 2 and 3, and cell 3 is not asked.
    EXPECT_FALSE(grid->raycast(cRay({0, 0, 0}, {1, 0, 0}, 25)).hit);
    EXPECT_EQ(rays.asked, (std::vector<tWorld>{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
    rays.asked.clear();
    // With cell 1 answering any ray, the walk ends there and cell 2 is no longer asked.
    chunk_at({1, 0, 0})->hit_all = true;
    const cRaycastResult hit = grid->raycast(cRay({0, 0, 0}, {1, 0, 0}, 25));
    EXPECT_TRUE(hit.hit);
    EXPECT_EQ(hit.point, tWorld(10, 0, 0));
    EXPECT_EQ(rays.asked, (std::vector<tWorld>{{0, 0, 0}, {10, 0, 0}}));
}

// The ray meets the borders x = 5 and z = 5 at the same point and ends near 7.07 on both axes. The
// cells {1, 0, 0} and {0, 0, 1} are loaded but only touched at that corner, so their absence from
// the log shows the diagonal step.
TEST_F(GridQuery, ARayThroughACornerStepsPastIt) {
    load({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    const double k = std::sqrt(0.5);
    grid->raycast(cRay({0, 0, 0}, {k, 0, k}, 10));
    EXPECT_EQ(rays.asked, (std::vector<tWorld>{{0, 0, 0}, {10, 0, 10}}));
}

TEST_F(GridQuery, AStraightDownRayAsksTheChunkUnderItOnly) {
    load({{0, 0, 0}, {0, 1, 0}});
    // The ray starts at height 4 and meets this plane at t = (2 - 4) / -1 = 2, well within its
    // length of 100.
    chunk_at({0, 0, 0})->plane = 2.0;
    const cRaycastResult hit = grid->raycast(cRay({1, 4, 1}, {0, -1, 0}, 100));
    EXPECT_TRUE(hit.hit);
    EXPECT_DOUBLE_EQ(hit.point.y, 2.0);
    EXPECT_EQ(rays.asked, (std::vector<tWorld>{{0, 0, 0}}));
    rays.asked.clear();
    // The chunk's miss is the answer, though a chunk lies below.
    EXPECT_FALSE(grid->raycast(cRay({1, 11, 1}, {0, -1, 0}, 100)).hit);
    // From height 11 the plane at 2 is only 9 away, so going on to the lower chunk would have
    // found a hit. A vertical ray settles for the one chunk it starts in.
    EXPECT_EQ(rays.asked, (std::vector<tWorld>{{0, 10, 0}}));
}

// A length of 0 means unbounded. Empty cells are passed without a call, so only the chunk in cell
// 5 is logged. Squaring a direction of 1e300 overflows a double and squaring 1e-300 gives zero, so
// the length cannot be taken from plain squares.
TEST_F(GridQuery, LongAndUnboundedRaysAgreeAndBadOnesMiss) {
    load({{5, 0, 0}, {-2, 1, 3}});
    chunk_at({5, 0, 0})->hit_all = true;
    // Directions of any length walk the same cells.
    for (const cRay& ray : {cRay({0, 0, 0}, {1, 0, 0}, 1e3), cRay({0, 0, 0}, {1, 0, 0}, 1e12),
                            cRay({0, 0, 0}, {1, 0, 0}, 0), cRay({0, 0, 0}, {1e300, 0, 0}, 0),
                            cRay({0, 0, 0}, {1e-300, 0, 0}, 0)}) {
        rays.asked.clear();
        const cRaycastResult hit = grid->raycast(ray);
        EXPECT_TRUE(hit.hit) << ray.get_length() << " " << ray.get_direction().x;
        EXPECT_EQ(hit.point, tWorld(50, 0, 0));
        EXPECT_EQ(rays.asked.size(), 1u);
    }
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // Three of these are well formed but reach nothing that hits: one heads away, one stops at 30
    // before cell 5 begins at 45, and one runs diagonally past it. The others hold a NaN or an
    // infinity and miss even though cell 5 would answer any ray; an infinite length is not taken
    // as unbounded.
    for (const cRay& ray : {cRay({0, 0, 0}, {-1, 0, 0}, 0), cRay({0, 0, 0}, {1, 0, 0}, 30),
                            cRay({nan, 0, 0}, {1, 0, 0}, 100), cRay({0, 0, 0}, {inf, 0, 0}, 100),
                            cRay({0, 0, 0}, {1, 0, 0}, inf), cRay({0, 0, 0}, {1e-300, 0, 1e-300}, 0)})
        EXPECT_FALSE(grid->raycast(ray).hit);
}

TEST_F(GridQuery, AnEmptyWorldTouchesNothing) {
    load({});
    auto other = std::make_shared<crObject>(nullptr, 0);
    other->radius = 100;
    EXPECT_FALSE(grid->intersects(other, {}));
    EXPECT_EQ(grid->collide(other, {}), 0);
    // An unbounded ray has to end even with no chunk to stop it. The miss still carries an upward
    // normal, so a caller that reads it gets a unit vector.
    const cRaycastResult miss = grid->raycast(cRay({0, 0, 0}, {1, 0, 0}, 0));
    EXPECT_FALSE(miss.hit);
    EXPECT_EQ(miss.normal, tWorld(0, 1, 0));
}

TEST_F(GridQuery, BoxesListLayersThenZThenXAndOnlyExistingLayers) {
    // The cells are loaded out of order, so the sorted result cannot come from the order of
    // loading.
    load({{1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {9, 0, 9}}, {.layers = 3});
    std::vector<tWorld> order;
    // The 30 is a half width: y runs from -50 to 10, which takes in layers 0 and 1 and many
    // heights with no layer, while x and z end at 35 and leave out the chunk at 90.
    for (const auto& chunk : grid->collect_chunks_in_box({5, -20, 5}, 30))
        order.push_back(chunk->position);
    EXPECT_EQ(order, (std::vector<tWorld>{{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {0, 10, 0}}));
    // A box far wider than the chunks finds the same, in the same order.
    order.clear();
    // This box spans about 2e11 cells along each axis, so the search has to go by the loaded
    // chunks and not cell by cell.
    for (const auto& chunk : grid->collect_chunks_in_box({0, 0, 0}, 1e12))
        order.push_back(chunk->position);
    EXPECT_EQ(order, (std::vector<tWorld>{{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {90, 0, 90}, {0, 10, 0}}));
}

// Reports contacts in bits of its own.
class cGridContactChunk : public cGridChunk, public crContactCollider {
public:
    // The value 6 is bits 2 and 4, which do not overlap the 1 of a plain contact, so each chunk's
    // share can be read from the combined result.
    std::uint8_t collide(const std::shared_ptr<crObject>&, const cVector3D<double>&) override { return 6; }
};

TEST_F(GridQuery, CollisionsOrTheChunksResponses) {
    load({{0, 0, 0}});
    // Set after load has run, so cell 0 keeps its plain chunk and only cell 1 gets one with its
    // own collide.
    algorithm->make = [] { return std::make_shared<cGridContactChunk>(); };
    grid->request_chunk({1, 0, 0}, false);
    auto other = std::make_shared<crObject>(nullptr, 0);
    other->position = {5, 0, 0};
    other->radius = 1;
    // The plain chunk at 0 and the body at 5 have radii of 5 and 1, so they overlap by 1. The
    // body's box also reaches cell 1, which starts at x = 5.
    chunk_at({0, 0, 0})->radius = 5;
    EXPECT_TRUE(grid->intersects(other, {}));
    // 1 from the plain chunk's resolved contact, 6 from the other's own bits.
    EXPECT_EQ(grid->collide(other, {}), 7);
    EXPECT_TRUE(grid->resolve_collision(other, {}));
    // A box that reaches no chunk.
    other->position = {-50, 0, 0};
    EXPECT_FALSE(grid->intersects(other, {}));
    EXPECT_EQ(grid->collide(other, {}), 0);
}

// The character stands on chunks with a plane each; side pushes come from a table.
class cGridPushingModel : public crInfiniteGridModel {
public:
    using crInfiniteGridModel::crInfiniteGridModel;
    // The first call answers with one row and later calls with the other, which lets a test tell
    // the first look at the sides from the repeat after a push. The four limits are pushes towards
    // +x, -x, +z and -z, and -1 stands for no push.
    void get_character_side_limits(const std::shared_ptr<crObjectPhysical>&, const std::vector<std::shared_ptr<crObject>>&,
                                   const tSurfaceHeight*, const tSurfaceHeight*, double* limits) override {
        const auto& row = asks++ == 0 ? first : second;
        std::copy(row, row + 4, limits);
    }
    double first[4] = {-1, -1, -1, -1}, second[4] = {-1, -1, -1, -1};
    int asks = 0;
};

class GridCharacter : public ::testing::Test {
protected:
    // A height of 0 leaves the body without a config. The position is at the feet, so the head is
    // at y plus the height.
    std::shared_ptr<crObjectPhysical> character(double height, tWorld at) {
        auto body = std::make_shared<crObjectPhysical>(nullptr, 0);
        if (height > 0) body->set_config(std::make_shared<cGridCharacterConfig>(height));
        body->position = at;
        body->radius = 0.5f;
        return body;
    }
    std::shared_ptr<cGridPushingModel> grid_with_planes(const std::vector<double>& planes) {
        auto algorithm = std::make_shared<cGridAlgorithm>();
        auto grid = std::make_shared<cGridPushingModel>(nullptr, 0, algorithm, 10.0, std::uint8_t(1), 5.0f, 0);
        for (std::size_t i = 0; i < planes.size(); ++i) {
            // The plane is captured by value and set anew before each request; as the loads are
            // synchronous, chunk i ends up with planes[i].
            algorithm->shape = [plane = planes[i]](cGridChunk& chunk) { chunk.plane = plane; };
            grid->request_chunk({static_cast<long long>(i), 0, 0}, false);
        }
        return grid;
    }
};

TEST_F(GridCharacter, WithoutAConfigNothingMoves) {
    // A floor at 0.5 would lift the feet from 0, so the unchanged position shows that the call
    // gave up before any floor was applied.
    auto grid = grid_with_planes({0.5});
    auto body = character(0, {1, 0, 1});
    cDovLogCapture log;
    EXPECT_EQ(grid->collide_character(body), 0);
    EXPECT_TRUE(log.contains("ASSERT: Cannot find config for character world collide"));
    EXPECT_EQ(body->position, tWorld(1, 0, 1));
}

TEST_F(GridCharacter, TheBaseHookNeverPushesAndTheHigherFloorWins) {
    auto plain = make_grid(std::make_shared<cGridAlgorithm>());
    auto body = character(2, {4.5, 0, 0});
    EXPECT_EQ(plain->collide_character(body), 0);
    EXPECT_EQ(body->position, tWorld(4.5, 0, 0));
    // Both chunks lie in the character's box; each corner's floor is the higher hit.
    auto grid = grid_with_planes({0.3, 0.6});
    // A test plane has no sideways bounds, so a corner's ray can hit both 0.3 and 0.6, and the
    // feet end on 0.6. Landing clears only the downward speed; the 1 along x stays.
    body->velocity = {1, -2, 0};
    EXPECT_EQ(grid->collide_character(body), crObjectPhysical::TOUCHED_FLOOR);
    EXPECT_DOUBLE_EQ(body->position.y, 0.6);
    EXPECT_EQ(body->velocity, tWorld(1, 0, 0));
    EXPECT_DOUBLE_EQ(body->position.x, 4.5);
}

// Every height is one a floor or ceiling can have: -1 too.
TEST_F(GridCharacter, ACharacterRestsOnFloorsAndUnderCeilingsAtAnyHeight) {
    // The plane at -1 guards against using -1 as a mark for "nothing found": the side limits do
    // so, but for a height it is a real value.
    const struct {
        double plane;
        bool ceiling;
    } cases[] = {{1, false}, {0, false}, {-1, false}, {-2, false}, {0, true}, {-1, true}};
    for (const auto& c : cases) {
        // The same kind of plane serves as floor or ceiling, and only the body's place decides
        // which. For a ceiling at 0 the feet start at -1.9 and the head at 0.1, so the body is
        // moved down to -2; for a floor at -1 the feet go from -1.1 up to -1.
        auto grid = grid_with_planes({c.plane});
        // Feet 0.1 under the floor, or the head 0.1 into the ceiling, after a frame's move.
        auto body = character(2, {4.5, c.ceiling ? c.plane - 1.9 : c.plane - 0.1, 0});
        body->velocity = {0, c.ceiling ? 1.0 : -1.0, 0};
        EXPECT_EQ(grid->collide_character(body), c.ceiling ? crObjectPhysical::TOUCHED_CEILING
                                                           : crObjectPhysical::TOUCHED_FLOOR)
            << c.plane << (c.ceiling ? " ceiling" : " floor");
        EXPECT_DOUBLE_EQ(body->position.y, c.ceiling ? c.plane - 2 : c.plane) << c.plane;
    }
}

TEST_F(GridCharacter, SidePushesGoSmallerPairFirstAndReportTheirDirections) {
    // In the first case the largest x push, 0.25, is below the largest z push, 0.5, so x moves
    // from 4.5 to 4.75. The second row then gives 0.75 for z, replacing the 0.5. In the other case
    // z moves by -0.25 first, and x then by -0.125 to 4.375. The result bits are 1 for +x, 2 for
    // -x, 16 for +z and 32 for -z.
    const struct {
        double first[4], second[4];
        std::uint8_t result;
        tWorld moved;
    } cases[] = {
        // x pair first (its largest push is smaller), then z asked again.
        {{0.25, -1, 0.5, -1}, {-1, -1, 0.75, -1}, 1 | 16, {4.75, 0, 0.75}},
        // z pair first; x asked again.
        {{0.5, -1, -1, 0.25}, {-1, 0.125, -1, -1}, 32 | 2, {4.375, 0, -0.25}},
    };
    for (const auto& c : cases) {
        // With no chunks there is no floor or ceiling, so the height stays at 0 and the result
        // holds side bits only.
        auto grid = grid_with_planes({});
        std::copy(c.first, c.first + 4, grid->first);
        std::copy(c.second, c.second + 4, grid->second);
        auto body = character(2, {4.5, 0, 0});
        EXPECT_EQ(grid->collide_character(body), c.result);
        // All the distances are sums of powers of two, which doubles hold exactly, so plain
        // equality is enough here.
        EXPECT_EQ(body->position, c.moved);
        // The sides are asked once for both pairs and once more after the first push, because that
        // push can change what the other pair touches.
        EXPECT_EQ(grid->asks, 2);
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
