// The infinite grid's chunk life: requests by shells, layers, the pending-load limits, idle
// unloading, placement and linking, announcements, background completions and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "dov_log_capture.h"
#include "grid_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

using tCell = cVector3D<long long>;

// The key holds x and z only, so one key stands for a whole column; the tests pair it with a layer
// index to name a single chunk.
std::uint64_t key_of(long long x, long long z) { return crInfiniteGridModel::get_chunk_key({x, z}); }

// With three layers each neighbour of {0, 1, 0} exists, so the second request shows the full
// order: the centre first, then the six cells at distance 1 by rising z, then x, then y. Diagonal
// cells such as {1, 1, 1} lie outside a sphere of radius 1 and are not asked for.
TEST(GridModel, RequestsWalkShellsInsideTheSphere) {
    auto algorithm = std::make_shared<cGridAlgorithm>();
    auto grid = make_grid(algorithm, {.layers = 3});
    grid->request_chunks_around({4, 1, 4}, 0, false);
    EXPECT_EQ(algorithm->cells, (std::vector<tCell>{{4, 1, 4}}));
    algorithm->cells.clear();
    grid->request_chunks_around({0, 1, 0}, 1, false);
    EXPECT_EQ(algorithm->cells,
              (std::vector<tCell>{{0, 1, 0}, {0, 1, -1}, {-1, 1, 0}, {0, 0, 0}, {0, 2, 0}, {1, 1, 0}, {0, 1, 1}}));
    // Radius from a world distance, truncated; a NaN one asks the centre only.
    algorithm->cells.clear();
    // With the default size of 10, the world point {100, 10, 100} falls in cell {10, 1, 10}.
    grid->request_chunks_near({100, 10, 100}, std::numeric_limits<double>::quiet_NaN(), false);
    EXPECT_EQ(algorithm->cells, (std::vector<tCell>{{10, 1, 10}}));
}

// The two kinds of request treat a missing layer differently. The walk around a centre skips cells
// whose y has no layer, while a request for a single cell moves y to the nearest layer, here from
// -3 to 0.
TEST(GridModel, CellsOutsideTheLayersLandInTheNearestOrAreSkipped) {
    auto algorithm = std::make_shared<cGridAlgorithm>();
    auto grid = make_grid(algorithm);
    grid->request_chunks_around({4, -3, 5}, 0, false);
    EXPECT_TRUE(algorithm->cells.empty());
    grid->request_chunk({4, -3, 5}, false);
    ASSERT_TRUE(grid->get_layer(0).chunks.count(key_of(4, 5)));
    // Placed at its cell: layer 0, not -3.
    EXPECT_EQ(grid->get_chunk({4, -3, 5})->position, cVector3D<double>(40, 0, 50));
    // Saturated centres wrap x and z like keys, without overflowing.
    grid->request_chunks_around({std::numeric_limits<long long>::max(), 0, 0}, 1, false);
    // The cell one past the largest x wraps round to the smallest value. The list also holds the
    // earlier request and the other cells of this walk, so the check looks for any match and not
    // for an exact list.
    EXPECT_TRUE(std::any_of(algorithm->cells.begin(), algorithm->cells.end(),
                            [](const tCell& c) { return c.x == std::numeric_limits<long long>::min(); }));
}

// The limit is inclusive: a chunk goes once its idle time equals it. Steps of 0.5 add up to
// exactly 1.0 in a float, so rounding cannot shift the frame in which the chunk is dropped.
TEST(GridModel, IdleChunksDropWhenTheirTimeReachesTheLimit) {
    auto grid = make_grid(std::make_shared<cGridAlgorithm>(), {.unload_after = 1});
    grid->request_chunk({0, 0, 0}, false);
    grid->request_chunk({1, 0, 0}, false);
    for (int frame = 0; frame < 4; ++frame) {
        // Asking before each update sets cell 0 back to zero idle time, so it never gets beyond
        // 0.5 and outlives all four frames.
        grid->request_chunk({0, 0, 0}, false);
        grid->update(0.5f);
        // Cell 1 was last asked before frame 0: idle 0.5, then exactly 1.0, which drops.
        EXPECT_EQ(grid->get_chunk({1, 0, 0}) != nullptr, frame == 0) << frame;
    }
    EXPECT_NE(grid->get_chunk({0, 0, 0}), nullptr);
    // The idle entry has to leave with its chunk, or the map would keep growing as cells are
    // visited and left.
    EXPECT_FALSE(grid->get_layer(0).idle_seconds.count(key_of(1, 0)));
}

// A synchronous load places its chunk inside request_chunk, but the announcement waits for the
// next update. A new neighbour causes the older chunk to be announced again as well, since its
// links have changed.
TEST(GridModel, PlacementLinksNeighboursAndAnnouncesBothNextUpdate) {
    auto grid = make_grid(std::make_shared<cGridAlgorithm>());
    cGridAnnouncements heard(*grid);
    grid->request_chunk({0, 0, 0}, false);
    EXPECT_TRUE(heard.seen.empty());
    // A step of 0 delivers the waiting announcements without adding idle time.
    grid->update(0);
    EXPECT_EQ(heard.seen, (std::vector<crInfiniteGridModel::tModelLoaded>{{0, key_of(0, 0)}}));
    heard.seen.clear();
    grid->request_chunk({0, 1, 0}, false);
    auto lower = std::dynamic_pointer_cast<cGridChunk>(grid->get_chunk({0, 0, 0}));
    auto upper = std::dynamic_pointer_cast<cGridChunk>(grid->get_chunk({0, 1, 0}));
    EXPECT_EQ(lower->get_neighbour(CD_POS_Y), upper);
    EXPECT_EQ(upper->get_neighbour(CD_NEG_Y), lower);
    EXPECT_EQ(upper->get_router(), &grid->get_router());
    grid->update(0.25f);
    EXPECT_EQ(heard.seen, (std::vector<crInfiniteGridModel::tModelLoaded>{{0, key_of(0, 0)}, {1, key_of(0, 0)}}));
    // The lower chunk was there for both updates, the one with step 0 included; the upper one was
    // placed between them and saw only the second.
    EXPECT_EQ(lower->updates, 2);
    EXPECT_EQ(upper->updates, 1);
}

TEST(GridModel, ElementChangedIsAnsweredForChunksOnly) {
    auto grid = make_grid(std::make_shared<cGridAlgorithm>());
    grid->request_chunk({2, 1, 3}, false);
    // This uses up the placement's own announcement before the listener subscribes, so what it
    // hears afterwards comes from changed() alone.
    grid->update(0);
    cGridAnnouncements heard(*grid);
    auto chunk = std::dynamic_pointer_cast<cGridChunk>(grid->get_chunk({2, 1, 3}));
    chunk->changed();
    // The answer to a change arrives at once, with no update in between, unlike the announcement
    // of a placement.
    EXPECT_EQ(heard.seen, (std::vector<crInfiniteGridModel::tModelLoaded>{{1, key_of(2, 3)}}));
    // This chunk was never placed in the grid, so a message that names it as the changed element
    // must not produce an announcement.
    cGridChunk stranger;
    grid->get_router().send(cMessage("ElementChanged", static_cast<crObject*>(&stranger), static_cast<const void*>(nullptr)));
    EXPECT_EQ(heard.seen.size(), 1u);
    // Dropped but kept elsewhere: it no longer reaches the grid.
    grid->unload_idle_chunks(0);
    // A limit of 0 drops even a chunk asked for just now, as its idle time of 0 already reaches
    // it. The grid must clear the router on the way out, because the test still owns the chunk.
    EXPECT_EQ(chunk->get_router(), nullptr);
    chunk->changed();
    EXPECT_EQ(heard.seen.size(), 1u);
}

TEST(GridModel, ChunksKeptPastTheirGridForgetItsRouter) {
    auto grid = make_grid(std::make_shared<cGridAlgorithm>());
    grid->request_chunk({0, 0, 0}, false);
    auto kept = std::dynamic_pointer_cast<cGridChunk>(grid->get_chunk({0, 0, 0}));
    ASSERT_NE(kept->get_router(), nullptr);
    grid.reset();
    EXPECT_EQ(kept->get_router(), nullptr);
    // changed() sends only through a router that is set, so with the pointer cleared this call
    // does nothing; a stale pointer would lead into the destroyed grid.
    kept->changed();
}

// These loads are synchronous, so an exception from load is raised within request_chunk. The grid
// has to catch it there, since one that escaped would fail the test.
TEST(GridModel, FailedLoadsPlaceNothing) {
    for (const eGridLoad what : {eGridLoad::Empty, eGridLoad::Throw}) {
        auto algorithm = std::make_shared<cGridAlgorithm>();
        algorithm->what = what;
        auto grid = make_grid(algorithm);
        cGridAnnouncements heard(*grid);
        grid->request_chunk({0, 0, 0}, false);
        grid->update(0);
        EXPECT_EQ(grid->get_chunk({0, 0, 0}), nullptr);
        EXPECT_TRUE(heard.seen.empty());
    }
    auto algorithm = std::make_shared<cGridAlgorithm>();
    algorithm->no_loader = true;
    auto grid = make_grid(algorithm);
    // With no loader there is nothing to run, yet the request still records the cell's idle time,
    // as the last check shows.
    grid->request_chunk({0, 0, 0}, true);
    EXPECT_EQ(grid->get_chunk({0, 0, 0}), nullptr);
    EXPECT_TRUE(grid->get_layer(0).idle_seconds.count(key_of(0, 0)));
}

TEST(GridModel, BadShapesAreRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    // Each row breaks one rule and keeps the other value valid: no layers first, then a size that
    // is zero, negative, infinite or NaN.
    const struct {
        double size;
        std::uint8_t layers;
    } bad[] = {{10, 0}, {0, 1}, {-1, 1}, {inf, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const auto& c : bad)
        EXPECT_THROW(make_grid(std::make_shared<cGridAlgorithm>(), {.size = c.size, .layers = c.layers}),
                     std::invalid_argument)
            << c.size << " " << int(c.layers);
}

TEST(GridModel, WholeGridOperationsAreRefusedAndChangeNothing) {
    auto grid = make_grid(std::make_shared<cGridAlgorithm>());
    grid->request_chunk({0, 0, 0}, false);
    // The capture has to exist before the three calls, because each refusal shows only as a logged
    // assertion and the call then returns normally.
    cDovLogCapture log;
    std::stringstream stream("untouched");
    grid->serialize(stream);
    grid->deserialize(stream);
    // The other grid is empty, so an assignment that did copy would lose the chunk at the origin,
    // which is checked below.
    auto other = make_grid(std::make_shared<cGridAlgorithm>());
    *grid = *other;
    EXPECT_EQ(stream.str(), "untouched");
    EXPECT_NE(grid->get_chunk({0, 0, 0}), nullptr);
    for (const char* text : {"ASSERT: It makes no sense to full-serialize an autogenGrid",
                             "ASSERT: It makes no sense to full-deserialize an autogenGrid",
                             "ASSERT: It makes no sense to call an assignment operator on an autogenGrid"})
        EXPECT_TRUE(log.contains(text)) << text;
}

// Loads held at a gate: the limits, cancellation and completion on the next update.
class GridModelBackground : public ::testing::Test {
protected:
    // The gate is closed before a test can request anything, so each load waits in pass() until
    // the test opens it. Keeping the loaders lets join_all reach them even after a grid has let go
    // of them.
    void SetUp() override {
        gate.close();
        algorithm->keep_loaders = true;
    }
    // A loader joins its thread when destroyed. With the gate still closed, destroying the kept
    // loaders would wait forever on a load that cannot pass.
    void TearDown() override { gate.open(); }
    // Lets every held load finish and waits for its completion to be queued.
    void finish() {
        // The gate must open before the join, or the join would wait for loads that are still
        // held. It stays open, so loads requested later in the test are not held.
        gate.open();
        algorithm->join_all();
    }

    // Declared before the algorithm so that it is destroyed after it: the kept loaders point to
    // this gate.
    Ivra::test::cTestGate gate;
    std::shared_ptr<cGridAlgorithm> algorithm = std::make_shared<cGridAlgorithm>(&gate);
};

TEST_F(GridModelBackground, TheLimitStartsNoMoreButStillResetsIdleTime) {
    auto grid = make_grid(algorithm, {.limit = 2});
    for (long long x = 0; x < 3; ++x)
        grid->request_chunk({x, 0, 0}, false);
    // The third request is turned away before the algorithm is asked for a loader, so the count
    // stays at 2 while the cell's idle time is still set to 0.
    EXPECT_EQ(algorithm->asked(), 2u);
    EXPECT_EQ(grid->get_layer(0).loaders.size(), 2u);
    EXPECT_FLOAT_EQ(grid->get_layer(0).idle_seconds.at(key_of(2, 0)), 0.0f);
    finish();
    grid->update(0);
    EXPECT_NE(grid->get_chunk({1, 0, 0}), nullptr);
    EXPECT_TRUE(grid->get_layer(0).loaders.empty());
}

// A limit of 0 does not mean unlimited: it stands for eight loads counted over all grids together.
// Of the 20 requests the cells with x from 0 to 7 start, and the second grid then gets none until
// the first has taken in its results.
TEST_F(GridModelBackground, LimitZeroStartsEightOverAllGrids) {
    auto grid = make_grid(algorithm, {.layers = 3});
    auto second = make_grid(algorithm);
    for (long long x = 0; x < 20; ++x)
        grid->request_chunk({x, x % 3, 0}, false);
    EXPECT_EQ(algorithm->asked(), 8u);
    EXPECT_EQ(crInfiniteGridModel::running_loads(), 8);
    second->request_chunk({0, 0, 0}, false);
    EXPECT_TRUE(second->get_layer(0).loaders.empty());
    EXPECT_EQ(crInfiniteGridModel::running_loads(), 8);
    // A synchronous grid needs no thread and loads all the same.
    auto at_once = make_grid(std::make_shared<cGridAlgorithm>());
    at_once->request_chunk({0, 0, 0}, false);
    EXPECT_NE(at_once->get_chunk({0, 0, 0}), nullptr);
    finish();
    cGridAnnouncements heard(*grid);
    grid->update(0);
    EXPECT_EQ(heard.seen.size(), 8u);
    EXPECT_EQ(crInfiniteGridModel::running_loads(), 0);
    second->request_chunk({0, 0, 0}, false);
    // The gate is open by now, so this load may already have ended, but its entry stays until the
    // second grid is updated.
    EXPECT_EQ(second->get_layer(0).loaders.size(), 1u);
}

TEST_F(GridModelBackground, ACancelledLoadAskedAgainIsPlaced) {
    auto grid = make_grid(algorithm);
    grid->request_chunk({0, 0, 0}, false);
    grid->request_chunk({1, 0, 0}, false);
    // Cancelling does not stop a load that is already running. The next request for cell 0 takes
    // up the same load again, which is why the algorithm is still asked only twice, while the
    // result for cell 1 is thrown away.
    grid->unload_idle_chunks(0);
    grid->request_chunk({0, 0, 0}, false);
    EXPECT_EQ(algorithm->asked(), 2u);
    finish();
    // Nothing changes before the update.
    EXPECT_EQ(grid->get_chunk({0, 0, 0}), nullptr);
    grid->update(0);
    EXPECT_NE(grid->get_chunk({0, 0, 0}), nullptr);
    EXPECT_EQ(grid->get_chunk({1, 0, 0}), nullptr);
    EXPECT_TRUE(grid->get_layer(0).loaders.empty());
}

TEST_F(GridModelBackground, ALoadFinishingAfterTheGridIsGoneIsDropped) {
    auto grid = make_grid(algorithm);
    grid->request_chunk({0, 0, 0}, false);
    std::weak_ptr<crInfiniteGridModel> gone = grid;
    grid.reset();
    // A running load must not own the grid, or the grid would live on until the gate opened. Its
    // share of the running count is also given back at once, while the load is still held.
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(crInfiniteGridModel::running_loads(), 0);
    // The load now ends with no grid to receive it; the test passes if that does no harm.
    finish();
}

// An exception that leaves a thread's function ends the whole program, so it must be caught in the
// background and come out as a load without a chunk.
TEST_F(GridModelBackground, AThrowingBackgroundLoadPlacesNothing) {
    algorithm->what = eGridLoad::Throw;
    auto grid = make_grid(algorithm);
    grid->request_chunk({0, 0, 0}, false);
    finish();
    grid->update(0);
    EXPECT_EQ(grid->get_chunk({0, 0, 0}), nullptr);
    EXPECT_TRUE(grid->get_layer(0).loaders.empty());
    // The cell is free to be asked again.
    grid->request_chunk({0, 0, 0}, false);
    // A second loader was made, so the failed load left nothing behind that would block the cell.
    EXPECT_EQ(algorithm->asked(), 2u);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
