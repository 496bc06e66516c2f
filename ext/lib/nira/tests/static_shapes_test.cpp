// Hex boards, block statics and line-scapes: layout, neighbours, the block march, one-sided
// boundaries, drawing passes and their streams.
#include <gtest/gtest.h>

#include <sstream>

#include "dov_log_capture.h"
#include "nira_fixture.h"
#include "static_fixture.h"

namespace Ivra::Nira::test {
namespace {

using tSet = std::set<std::uint16_t>;

// Layout 0 gives row 0 one cell fewer than the board's width and numbers cells row by row, so
// width 3 with two rows makes 2 + 3 = 5 cells: ids 0 and 1, then 2 to 4.
TEST(HexBoard, AlternatingRowsAndTheirNeighbours) {
    cTestHexBoard board(nullptr, nullptr, {10, 2, {3, 2}, 0});
    ASSERT_EQ(board.get_cell_count(), 5);
    EXPECT_EQ(board.get_row_length(0), 2);
    EXPECT_EQ(board.get_row_length(1), 3);
    // Cell 0 sits at x 10, between cells 2 and 3 at x 5 and 15, so it borders both, while cell 4
    // at x 25 is out of its reach.
    const std::vector<tSet> expected = {{1, 2, 3}, {0, 3, 4}, {0, 3}, {0, 1, 2, 4}, {1, 3}};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(board.cells[i].neighbours, expected[i]) << i;
    // Row 0 is indented by half a cell; rows are w - g apart.
    EXPECT_EQ(board.cells[0].centre, cVector2D<long long>(10, 5));
    EXPECT_EQ(board.cells[2].centre, cVector2D<long long>(5, 13));
    // Width is 3 cells of 10; height is one row step of 10 - 2 = 8 plus a full cell of 10, so 18.
    EXPECT_EQ(board.get_extent(), cVector2D<double>(30, 18));
}

TEST(HexBoard, HexagonLayoutAndSmallBoards) {
    cTestHexBoard board(nullptr, nullptr, {8, 2, {5, 5}, 1});
    ASSERT_EQ(board.get_cell_count(), 19);
    for (long long r = 0; r < 5; ++r)
        EXPECT_EQ(board.get_row_length(r), std::vector<long long>({3, 4, 5, 4, 3})[std::size_t(r)]);
    // The rows start at ids 0, 3, 7, 12 and 16, so id 9 is the middle of the longest row and has
    // the full six neighbours: two above, two beside and two below.
    EXPECT_EQ(board.cells[9].neighbours, tSet({4, 5, 8, 10, 13, 14}));
    cTestHexBoard one(nullptr, nullptr, {8, 0, {1, 1}, 1});
    ASSERT_EQ(one.get_cell_count(), 1);
    EXPECT_TRUE(one.cells[0].neighbours.empty());
    // With a single row, layout 0 has only the short one: width 4 leaves 3 cells and width 1
    // leaves none, which is accepted, not refused.
    EXPECT_EQ(cTestHexBoard(nullptr, nullptr, {8, 0, {4, 1}, 0}).get_cell_count(), 3);
    EXPECT_EQ(cTestHexBoard(nullptr, nullptr, {8, 0, {1, 1}, 0}).get_cell_count(), 0);
    // Rows of a narrow hexagon that would be shorter than nothing hold no cells.
    EXPECT_EQ(cTestHexBoard(nullptr, nullptr, {8, 0, {2, 6}, 1}).get_cell_count(), 4);
}

// An unknown layout, a negative width and boards with more cells than 16-bit neighbour ids can
// number throw from the constructor. 300 by 300 in layout 0 is 150 * 299 + 150 * 300 = 89850
// cells, past 65536.
TEST(HexBoard, RefusedBoards) {
    EXPECT_THROW(cTestHexBoard(nullptr, nullptr, {8, 0, {3, 3}, 2}), std::invalid_argument);
    EXPECT_THROW(cTestHexBoard(nullptr, nullptr, {8, 0, {300, 300}, 0}), std::invalid_argument);
    EXPECT_THROW(cTestHexBoard(nullptr, nullptr, {8, 0, {-1, 3}, 0}), std::invalid_argument);
    EXPECT_THROW(cTestHexBoard(nullptr, nullptr, {8, 0, {2, 131074}, 0}), std::invalid_argument);
}

// GoogleTest refuses to mix TEST and TEST_F in one suite, so the board tests that need the fixture
// get a suite name of their own.
class HexBoardLog : public cNiraTest {};

TEST_F(HexBoardLog, ABadNeighbourIsLoggedAndKept) {
    cTestHexBoard board(nullptr, nullptr, {10, 2, {3, 2}, 0});
    // Five cells have ids 0 to 4, so 77 names none of them. The check only reports it; the set is
    // compared afterwards to show that nothing was erased.
    board.cells[1].neighbours.insert(77);
    cDovLogCapture log;
    board.check_neighbours(1, 1, 0);
    EXPECT_TRUE(log.contains("WARNING: Bad Neighbor found 77 on tile 1 (1, 0)"));
    EXPECT_EQ(board.cells[1].neighbours, tSet({0, 3, 4, 77}));
}

TEST_F(HexBoardLog, DrawsEveryCellAtItsCentreThenTheSpirits) {
    cRecordingDrawer drawer;
    cTestHexBoard board(hobbin, &drawer, {10, 2, {3, 2}, 0});
    board.draw(cCamera2D({0, 0}, 1), cColor(1, 1, 1, 1));
    EXPECT_EQ(board.drawn, (std::vector<std::uint64_t>{0, 1, 2, 3, 4}));
    // With the camera at the origin each translation is the cell's bare centre, without the
    // half-screen offset that the block static's draw adds.
    const auto pushes = calls("push_translation");
    ASSERT_EQ(pushes.size(), 5u);
    EXPECT_EQ(pushes[0], "0 graphics.push_translation 10 5");
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(drawer.calls[0].cellSize, 1.0f);
}

TEST(HexBoard, StreamRoundTripAndBadStreams) {
    cTestHexBoard board(nullptr, nullptr, {10, 2, {3, 2}, 0});
    const std::string bytes = saved(board);
    // The target starts with another size and layout, so a field that load left alone would show
    // up below.
    cTestHexBoard back(nullptr, nullptr, {8, 0, {1, 1}, 1});
    std::istringstream in(bytes);
    back.load(in);
    EXPECT_EQ(back.kind(), 1u);
    EXPECT_EQ(back.get_cell_count(), 5);
    EXPECT_EQ(back.cells[3].neighbours, tSet({0, 1, 2, 4}));
    // The first four bytes hold the kind, which is 1 after a load and may differ on a fresh board,
    // so only the rest is compared.
    EXPECT_EQ(saved(back).substr(4), bytes.substr(4));
    for (std::size_t cut = 0; cut + 40 < bytes.size(); cut += 5) {
        std::istringstream part(bytes.substr(0, cut));
        cTestHexBoard kept(nullptr, nullptr, {8, 0, {1, 1}, 1});
        EXPECT_ANY_THROW(kept.load(part)) << cut;
    }
    std::string forged = bytes;
    forged[8] = 5;  // layout 5
    std::istringstream bad(forged);
    EXPECT_THROW(back.load(bad), std::runtime_error);
    // The refused layout must not stick: the board still has layout 0 from the good load above.
    EXPECT_EQ(back.get_layout(), 0u);
}

// The march tests one point per step for lying in a block, so a hit is reported at the last point
// outside, not on the block's edge. The normal names the side the ray came in by.
TEST(BlockStatic, TheMarch) {
    cTestBlocks s(nullptr, nullptr, {{0, 0}, {250, 250}});  // one-unit steps
    // No blocks: no hit at the full length.
    auto r = s.raycast({1, 1}, {1, 0}, 10.5);
    // A miss still fills in the full length and the normal (0, -1). That normal also belongs to a
    // real hit from above, so only the hit flag tells them apart.
    EXPECT_FALSE(r.hit);
    EXPECT_EQ(r.distance, 10.5);
    EXPECT_EQ(r.normal, cVector2D<double>(0, -1));
    s.add({{10, 0}, {20, 20}});
    // Struck from the left moving right, then from above moving down.
    r = s.raycast({5.5, 10}, {1, 0}, 100);
    EXPECT_TRUE(r.hit);
    EXPECT_EQ(r.normal, cVector2D<double>(-1, 0));
    // The points run 6.5, 7.5, 8.5, 9.5, 10.5; the last is inside, so the distance is that of 9.5,
    // which is 4 from the start.
    EXPECT_EQ(r.distance, 4);  // the step that reached x 10.5 is not counted
    s.add({{100, 100}, {120, 110}});
    // One ray for each side of the second block. Starts on half units keep the points off its
    // edges: 90.5 leads to 99.5 and then 100.5.
    const std::vector<std::tuple<cVector2D<double>, cVector2D<double>, cVector2D<double>>> cases = {
        {{110, 90.5}, {0, 1}, {0, -1}},
        {{110, 120.5}, {0, -1}, {0, 1}},
        {{130.5, 105}, {-1, 0}, {1, 0}},
        {{90.5, 105}, {1, 0}, {-1, 0}},
    };
    for (const auto& [origin, direction, normal] : cases)
        EXPECT_EQ(s.raycast(origin, direction, 100).normal, normal) << origin.x << "," << origin.y;
    // The first step already inside.
    r = s.raycast({9.5, 5}, {1, 0}, 100);
    EXPECT_TRUE(r.hit);
    EXPECT_EQ(r.distance, 0);
    // Below one step only the end is tested: a block between is missed.
    r = s.raycast({9.7, 5}, {1, 0}, 0.2);
    EXPECT_FALSE(r.hit);
    EXPECT_NEAR(r.distance, 0.2, 1e-12);
}

// At length 50 the end is x 50, beyond the block that spans 10 to 20, so the crossing goes
// unnoticed; at length 15 the end lies inside it.
TEST(BlockStatic, AFlatZoneTestsOnlyTheEnd) {
    cTestBlocks s(nullptr, nullptr, {{0, 0}, {100, 0}});
    s.add({{10, 0}, {20, 20}});
    EXPECT_FALSE(s.raycast({0, 5}, {1, 0}, 50).hit);
    EXPECT_TRUE(s.raycast({0, 5}, {1, 0}, 15).hit);
}

class BlockStaticDraw : public cNiraTest {};

TEST_F(BlockStaticDraw, TwoPassesAroundTheSpirits) {
    cRecordingDrawer drawer;
    cTestBlocks s(hobbin, &drawer, {{0, 0}, {100, 100}});
    s.add({{0, 0}, {1, 1}});
    s.add({{2, 2}, {3, 3}});
    s.draw(cCamera2D({4, 6}, 1), cColor(1, 1, 1, 1));
    // Both blocks are drawn in pass 0 before either is drawn in pass 1, and the spirit drawer is
    // called once for the whole static, not once per block.
    EXPECT_EQ(s.passes, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(drawer.calls.size(), 1u);
    std::ostringstream push;
    push << "0 graphics.push_translation " << graphics().get_width() / 2 - 4 << " " << graphics().get_height() / 2 - 6;
    // One translation per pass, shared by both blocks: half the screen minus the camera position.
    EXPECT_EQ(calls("push_translation"), std::vector<std::string>(2, push.str()));
}

TEST(BlockStatic, StreamRoundTripKeepsBlocksOnABadStream) {
    cTestBlocks s(nullptr, nullptr, {{0, 0}, {100, 100}});
    s.add({{0, 0}, {1, 1}});
    s.add({{2, -2}, {3, 3}});
    const std::string bytes = saved(s);
    cTestBlocks back(nullptr, nullptr, {{0, 0}, {1, 1}});
    back.add({{7, 7}, {8, 8}});
    std::istringstream cut(bytes.substr(0, bytes.size() - 3));
    EXPECT_THROW(back.load(cut), std::runtime_error);
    ASSERT_EQ(back.get_block_count(), 1u);
    EXPECT_EQ(back.get_block(0).get_zone(), cZone2D<long long>({7, 7}, {8, 8}));
    std::istringstream in(bytes);
    back.load(in);
    EXPECT_EQ(back.kind(), 1u);
    // Equal bytes also show that load replaces the blocks and does not append to them: the one at
    // (7, 7) is gone.
    EXPECT_EQ(saved(back).substr(4), bytes.substr(4));
    std::string forged = bytes;
    forged[8] = '\xff';  // a count past the bytes left
    std::istringstream bad(forged);
    EXPECT_THROW(back.load(bad), std::runtime_error);
    EXPECT_EQ(back.get_block_count(), 2u);
}

using tBoundary = cnStaticLinescape::Boundary;

TEST(Linescape, OneSidedBoundariesInListOrder) {
    cnStaticLinescape s(nullptr, nullptr);
    // Left to right: its front faces up (normal (0, -1)).
    s.boundaries().push_back(tBoundary({0, 10}, {20, 10}));
    auto r = s.raycast({5, 0}, {0, 1}, 50);
    EXPECT_TRUE(r.hit);
    EXPECT_EQ(r.point, cVector2D<double>(5, 10));
    EXPECT_EQ(r.normal, cVector2D<double>(0, -1));
    EXPECT_EQ(r.distance, 10);
    // From the back the ray passes.
    r = s.raycast({5, 20}, {0, -1}, 50);
    EXPECT_FALSE(r.hit);
    EXPECT_EQ(r.normal, cVector2D<double>(0, -1));
    // Parallel: never.
    EXPECT_FALSE(s.raycast({-5, 10}, {1, 0}, 50).hit);
    // A nearer boundary stored later loses to the first.
    s.boundaries().push_back(tBoundary({0, 5}, {20, 5}));
    // The second boundary is half as far away, yet the answer stays at y 10, so reordering the
    // list can change what a ray hits.
    EXPECT_EQ(s.raycast({5, 0}, {0, 1}, 50).point, cVector2D<double>(5, 10));
    EXPECT_EQ(s.find_path({0, 0}, {3, 4}), tStaticPath({{3, 4}}));
}

TEST(Linescape, Intersections) {
    cVector2D<double> p;
    // Collinear, same sense, overlapping: the start of the overlap on the first.
    EXPECT_TRUE(tBoundary({0, 0}, {10, 0}).intersect(tBoundary({4, 0}, {14, 0}), &p));
    EXPECT_EQ(p, cVector2D<double>(4, 0));
    EXPECT_TRUE(tBoundary({4, 0}, {14, 0}).intersect(tBoundary({0, 0}, {10, 0}), &p));
    EXPECT_EQ(p, cVector2D<double>(4, 0));
    EXPECT_FALSE(tBoundary({0, 0}, {10, 0}).intersect(tBoundary({11, 0}, {14, 0})));
    // Crossing, vertical against sloped, and out of reach.
    EXPECT_TRUE(tBoundary({0, 0}, {10, 10}).intersect(tBoundary({0, 10}, {10, 0}), &p));
    EXPECT_EQ(p, cVector2D<double>(5, 5));
    EXPECT_TRUE(tBoundary({3, -5}, {3, 5}).intersect(tBoundary({0, 0}, {10, 0}), &p));
    EXPECT_EQ(p, cVector2D<double>(3, 0));
    // The lines y = x and y = 5 - x cross at (2.5, 2.5), past the first one's end at (1, 1) and
    // before the second one's start at (5, 0). The crossing must lie on both boundaries to count.
    EXPECT_FALSE(tBoundary({0, 0}, {1, 1}).intersect(tBoundary({5, 0}, {6, -1})));
    // Two vertical ones of opposite sense meet only on a shared x.
    EXPECT_FALSE(tBoundary({0, 0}, {0, 10}).intersect(tBoundary({5, 10}, {5, 0})));
    EXPECT_TRUE(tBoundary({0, 0}, {0, 10}).intersect(tBoundary({0, 10}, {0, 0}), &p));
    // A boundary of no length counts for no ray.
    const tBoundary dot({1, 1}, {1, 1});
    // Start and end coincide, so there is no direction to take a normal from; it is the zero
    // vector.
    EXPECT_EQ(dot.normal, cVector2D<double>(0, 0));
}

TEST(Linescape, StreamRoundTrip) {
    cnStaticLinescape s(nullptr, nullptr);
    s.boundaries() = {tBoundary({0, 10}, {20, 10}), tBoundary({3, -5}, {3, 5.5})};
    const std::string bytes = saved(s);
    cnStaticLinescape back(nullptr, nullptr);
    std::istringstream in(bytes);
    back.load(in);
    EXPECT_EQ(back.boundaries(), s.boundaries());
    EXPECT_EQ(back.kind(), 1u);
    EXPECT_EQ(saved(back).substr(4), bytes.substr(4));
    std::istringstream cut(bytes.substr(0, bytes.size() - 1));
    EXPECT_THROW(back.load(cut), std::runtime_error);
    // One missing byte spoils the last boundary, and the list from the good load must survive
    // whole.
    EXPECT_EQ(back.boundaries().size(), 2u);
}

}  // namespace
}  // namespace Ivra::Nira::test
