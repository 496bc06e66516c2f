// Grid statics: the ray march, the collision response, A* and its smoothing, the window, the camera
// clamp, data-grid drawing and the grid stream.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <thread>

#include "dov_reader.h"
#include "nira_fixture.h"
#include "spirit/spirit.h"
#include "spirit/spirit_ai_platformer.h"
#include "spirit_fixture.h"
#include "static_fixture.h"

namespace Ivra::Nira::test {
namespace {

const std::vector<std::string> room = {
    "##########",
    "#........#",
    "#........#",
    "#...##...#",
    "#........#",
    "##########",
};

TEST(StaticGrid, RaysThatHitAndMiss) {
    cTestGrid grid(nullptr, nullptr, room);
    // No direction: neither pass runs.
    auto r = grid.raycast({2.5, 2.5}, {0, 0}, 3);
    EXPECT_FALSE(r.hit);
    EXPECT_EQ(r.distance, 3);
    EXPECT_EQ(r.normal, cVector2D<double>(0, 0));
    // From inside a wall, whichever pass runs.
    for (const cVector2D<double>& d : {cVector2D<double>(1, 0), cVector2D<double>(0, 1), cVector2D<double>(0.6, 0.8)}) {
        r = grid.raycast({0.5, 0.5}, d, 3);
        EXPECT_TRUE(r.hit);
        EXPECT_EQ(r.distance, 0);
    }
    // Right from (1.5, 1.5): the wall column 9 begins at x 9.
    r = grid.raycast({1.5, 1.5}, {1, 0}, 20);
    EXPECT_TRUE(r.hit);
    EXPECT_NEAR(r.distance, 7.5, 0.01);
    EXPECT_EQ(r.normal, cVector2D<double>(0, 1));
    EXPECT_NEAR(r.point.x, 9, 0.01);
    // Down onto the block at row 3.
    r = grid.raycast({4.5, 1.2}, {0, 1}, 10);
    EXPECT_TRUE(r.hit);
    EXPECT_NEAR(r.distance, 1.8, 0.01);
    // Short of the wall: no hit, the point at the full length.
    r = grid.raycast({1.5, 1.5}, {1, 0}, 2);
    EXPECT_FALSE(r.hit);
    EXPECT_EQ(r.point, cVector2D<double>(3.5, 1.5));
    // Diagonal.
    r = grid.raycast({1.5, 1.5}, cVector2D<double>(1, 1).normalized(), 20);
    EXPECT_TRUE(r.hit);
    EXPECT_NEAR(r.point.x, 5, 0.01);
    EXPECT_NEAR(r.point.y, 5, 0.01);
}

TEST(StaticGrid, TopPlatformsLetTheIgnoreValueThrough) {
    cTestGrid grid(nullptr, nullptr, {"....", "----", "....", "####"});
    EXPECT_TRUE(grid.raycast({1.5, 0.5}, {0, 1}, 5, 0).hit);
    const auto through = grid.raycast({1.5, 0.5}, {0, 1}, 5, 4);
    EXPECT_TRUE(through.hit);
    EXPECT_NEAR(through.distance, 2.5, 0.01);
}

TEST(StaticGrid, PathsAroundWalls) {
    cTestGrid grid(nullptr, nullptr, room);
    // To itself: its one centre.
    EXPECT_EQ(grid.find_cell_path({2, 2}, {2, 2}, 0), tStaticPath({{2.5, 2.5}}));
    // A blocked goal or one beyond reach.
    EXPECT_TRUE(grid.find_cell_path({1, 1}, {4, 3}, 0).empty());
    cTestGrid split(nullptr, nullptr, {"..#..", "..#..", "..#.."});
    EXPECT_TRUE(split.find_cell_path({0, 0}, {4, 0}, 0).empty());
    // Around the block, unsmoothed: every step one cell, shortest length.
    const tStaticPath raw = grid.find_cell_path({3, 4}, {5, 2}, 0);
    ASSERT_EQ(raw.size(), 5u);
    EXPECT_EQ(raw.front(), cVector2D<double>(3.5, 4.5));
    EXPECT_EQ(raw.back(), cVector2D<double>(5.5, 2.5));
    for (auto a = raw.begin(), b = std::next(a); b != raw.end(); ++a, ++b)
        EXPECT_EQ(std::fabs(a->x - b->x) + std::fabs(a->y - b->y), 1.0);
    // Line of sight drops the corners it can see past.
    const tStaticPath open = grid.find_cell_path({1, 1}, {8, 4}, 2);
    EXPECT_LT(open.size(), 4u);
    EXPECT_EQ(open.back(), cVector2D<double>(8.5, 4.5));
    // Positions outside the window clamp into it; an empty window has no path.
    EXPECT_EQ(grid.find_path({1.2, 1.7}, {1.9, 1.1}).size(), 1u);
    grid.set_window({0, 0}, {0, 3});
    EXPECT_TRUE(grid.find_cell_path({1, 1}, {1, 1}, 0).empty());
}

TEST(StaticGrid, SearchesShareNothing) {
    cTestGrid grid(nullptr, nullptr, room);
    const tStaticPath first = grid.find_cell_path({1, 1}, {8, 4}, 0);
    cTestGrid small(nullptr, nullptr, {"...", "...", "..."});
    EXPECT_EQ(small.find_cell_path({0, 0}, {2, 0}, 0).size(), 3u);
    EXPECT_EQ(grid.find_cell_path({1, 1}, {8, 4}, 0), first);
}

TEST(StaticGrid, EachThreadSearchesWithStorageOfItsOwn) {
    cTestGrid big(nullptr, nullptr, std::vector<std::string>(40, std::string(40, '.')));
    cTestGrid walled(nullptr, nullptr, room);
    const tStaticPath across = big.find_cell_path({0, 0}, {39, 39}, 0);
    const tStaticPath around = walled.find_cell_path({3, 4}, {5, 2}, 0);
    bool same_across = true, same_around = true;
    std::thread other([&] {
        for (int i = 0; i < 20; ++i)
            same_across = same_across && big.find_cell_path({0, 0}, {39, 39}, 0) == across;
    });
    for (int i = 0; i < 20; ++i)
        same_around = same_around && walled.find_cell_path({3, 4}, {5, 2}, 0) == around;
    other.join();
    EXPECT_TRUE(same_across);
    EXPECT_TRUE(same_around);
}

TEST(StaticGrid, WindowTrimClampAndNeighbours) {
    cTestGrid grid(nullptr, nullptr, room);
    EXPECT_FALSE(grid.trim(1 | 2 | 4 | 8));
    ASSERT_TRUE(grid.grow(2));
    // One column above the minimum: sides 1 and 2 remove only the left one.
    EXPECT_EQ(grid.get_window_extent().x, 11);
    EXPECT_TRUE(grid.trim(1 | 2));
    EXPECT_EQ(grid.get_window_offset().x, 1);
    EXPECT_EQ(grid.get_window_extent().x, 10);
    EXPECT_FALSE(grid.trim(2));
    EXPECT_EQ(grid.clamp_cell({-5, 99}), tCell(1, 5));
    grid.set_window({3, 2}, {0, 0});
    EXPECT_EQ(grid.clamp_cell({7, 7}), tCell(2, 1));
    grid.set_window({1, 1}, {3, 3});
    EXPECT_EQ(grid.get_neighbours({1, 1}), (std::list<tCell>{{2, 1}, {1, 2}}));
    EXPECT_EQ(grid.get_neighbours({2, 2}), (std::list<tCell>{{1, 2}, {2, 1}, {3, 2}, {2, 3}}));
    EXPECT_EQ(grid.cell_from_index(grid.cell_index({7, 4})), tCell(7, 4));
    EXPECT_EQ(grid.get_extent(), cVector2D<double>(64, 64));
    EXPECT_TRUE(grid.is_blocked_between({-3, -3}, {4.5, 3.5}));
}

// A spirit with a radius and a physics behaviour of a given elasticity.
struct cBody {
    cBody(cVector2D<double> position, cVector2D<double> velocity, const char* definition = "elasticity 0.5") {
        ai = std::make_shared<cnSpiritAiPhysicsPlatformer>(nullptr, nullptr, dov_parse_string(definition));
        spirit = std::make_unique<cnSpirit>(cnSpiritParams(nullptr, 0, 0, position, nullptr, ai));
        ai->get_velocity() = velocity;
    }
    std::shared_ptr<cnSpiritAiPhysicsPlatformer> ai;
    std::unique_ptr<cnSpirit> spirit;
};

TEST(StaticGrid, CollisionPushesOutAndReflects) {
    cTestGrid grid(nullptr, nullptr, room);
    // Radius (1, 1) at x 1.6 reaches 0.6 into the left wall, which ends at x 1.
    cBody body({1.6, 2.5}, {-2, 0});
    const auto pen = grid.resolve_collision(*body.ai, 0);
    EXPECT_LT(pen.x, -0.3);
    EXPECT_GT(body.spirit->get_position().x, 1.6 + 0.3);
    EXPECT_NEAR(body.spirit->get_position().y, 2.5, 1e-9);
    // The velocity reflects by 1 + elasticity: -2 becomes about +1 along the wall's normal.
    EXPECT_GT(body.ai->get_velocity().x, 0);
    // At rest every direction is tested, each pressing wall included.
    cBody rest({1.6, 1.6}, {0, 0});
    const auto corner = grid.resolve_collision(*rest.ai, 0);
    EXPECT_LT(corner.x, 0);
    EXPECT_LT(corner.y, 0);
    EXPECT_GT(rest.spirit->get_position().x, 1.6);
    EXPECT_GT(rest.spirit->get_position().y, 1.6);
    // In the open nothing changes.
    cBody free({4.5, 1.5}, {1, 0}, "elasticity 0.5");
    cTestGrid open(nullptr, nullptr, {".........", ".........", "........."});
    EXPECT_EQ(open.resolve_collision(*free.ai, 0), cVector2D<double>(0, 0));
    EXPECT_EQ(free.ai->get_velocity(), cVector2D<double>(1, 0));
}

// Counts the blocked test each pass of a ray makes at its origin.
class cCountingGrid : public cTestGrid {
public:
    using cTestGrid::cTestGrid;
    bool is_move_blocked(const tCell& from, const tCell& to, const cVector2D<double>& direction, std::uint8_t mask,
                         std::uint8_t ignore) const override {
        passes += from == to && direction.is_zero();
        return cTestGrid::is_move_blocked(from, to, direction, mask, ignore);
    }
    mutable int passes = 0;
};

TEST(StaticGrid, ASpiritAtRestIsTestedInTwelveDirections) {
    cCountingGrid grid(nullptr, nullptr, std::vector<std::string>(9, std::string(9, '.')));
    cBody rest({4.5, 4.5}, {0, 0});
    EXPECT_EQ(grid.resolve_collision(*rest.ai, 0), cVector2D<double>(0, 0));
    // Direction 0 (sine exactly 0) runs one pass, the eleven others two each.
    EXPECT_EQ(grid.passes, 1 + 11 * 2);
}

TEST(StaticGrid, APlatformerStandsOnTheFloor) {
    cTestGrid grid(nullptr, nullptr, {"........", "........", "........", "........", "........", "########"});
    cBody body({4, 1}, {0, 0}, "gravity 20 minFallXVel 30 elasticity 0");
    cStandInContext context(&grid);
    bool standing = false;
    for (int i = 0; i < 60 && !standing; ++i) {
        body.ai->step(&context, 1 / 60.0f);
        standing = body.ai->has_contact(cnSpiritAiPhysicsPlatformer::CONTACT_GROUND);
    }
    EXPECT_TRUE(standing);
    EXPECT_EQ(body.ai->get_contact_flags() & 8, 8);
    EXPECT_LT(body.spirit->get_position().y, 5);
}

class StaticGridDraw : public cNiraTest {};

TEST_F(StaticGridDraw, EveryWindowCellThenTheSpirits) {
    cRecordingDrawer drawer;
    cTestGrid grid(hobbin, &drawer, room);
    grid.set_window({1, 1}, {8, 4});
    grid.draw(cCamera2D({2, 2}, 1), cColor(1, 1, 1, 1));
    ASSERT_EQ(grid.drawn.size(), 32u);
    EXPECT_EQ(grid.drawn.front(), 11u);
    EXPECT_EQ(grid.drawn.back(), 48u);
    const auto pushes = calls("push_translation");
    ASSERT_EQ(pushes.size(), 32u);
    const double cx = graphics().get_width() / 2, cy = graphics().get_height() / 2;
    std::ostringstream first;
    first << "0 graphics.push_translation " << (0 - 2) * 16 + cx << " " << (0 - 2) * 16 + cy;
    EXPECT_EQ(pushes.front(), first.str());
    // The camera shows more than the window: the range clamps to it.
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(drawer.calls[0].cellSize, 16.0f);
    EXPECT_EQ(drawer.calls[0].first, cVector2D<double>(1, 1));
    EXPECT_EQ(drawer.calls[0].last, cVector2D<double>(8, 4));
}

TEST_F(StaticGridDraw, TheCameraStaysOverTheWindow) {
    cTestGrid grid(hobbin, nullptr, std::vector<std::string>(100, std::string(100, '.')));
    const double half_w = graphics().get_width() / 32.0;
    cVector2D<double> position(-50, 500);
    grid.clamp_camera(position, 1, {0, 0});
    EXPECT_DOUBLE_EQ(position.x, half_w);
    EXPECT_DOUBLE_EQ(position.y, 100 - graphics().get_height() / 32.0);
    // A margin lets the camera past the edge.
    position = {-50, 50};
    grid.clamp_camera(position, 1, {32, 0});
    EXPECT_DOUBLE_EQ(position.x, half_w - 2);
}

TEST(StaticGridStream, RoundTripsAndTrimmedWindows) {
    cTestGrid grid(nullptr, nullptr, room);
    grid.reset();
    const std::string bytes = saved(grid);
    cTestGrid back(nullptr, nullptr, {"."});
    std::istringstream in(bytes);
    back.load(in);
    EXPECT_EQ(back.kind(), 1u);
    EXPECT_EQ(back.cells, grid.cells);
    EXPECT_EQ(saved(back).substr(4), bytes.substr(4));
    // A trimmed window loads as a static whose storage is that window.
    grid.set_window({1, 1}, {8, 4});
    std::istringstream trimmed(saved(grid));
    back.load(trimmed);
    EXPECT_EQ(back.get_size(), tCell(8, 4));
    EXPECT_EQ(back.get_window_offset(), tCell(0, 0));
    EXPECT_EQ(back.cells.substr(0, 8), "........");
    // A cut or forged stream throws and keeps the content.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        std::istringstream part(bytes.substr(0, cut));
        EXPECT_THROW(back.load(part), std::runtime_error) << cut;
        EXPECT_EQ(back.get_size(), tCell(8, 4));
    }
    // Sizes outside the format: too many cells, or no columns and endless rows.
    for (const tCell& size : {tCell(1LL << 40, 1LL << 40), tCell(0, 1LL << 62), tCell(-1, 2)}) {
        std::string forged = bytes;
        for (int axis = 0; axis < 2; ++axis)
            for (int i = 0; i < 8; ++i)
                forged[std::size_t(8 + axis * 8 + i)] = char((std::uint64_t(size[axis]) >> (8 * i)) & 0xff);
        std::istringstream in_forged(forged);
        EXPECT_THROW(back.load(in_forged), std::runtime_error) << size.x << " x " << size.y;
        EXPECT_EQ(back.get_size(), tCell(8, 4));
    }
}

}  // namespace
}  // namespace Ivra::Nira::test
