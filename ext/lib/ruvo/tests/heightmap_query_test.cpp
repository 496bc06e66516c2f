// Height-map model: its layer meshes, bilinear heights and normals, collision, ray casts and a
// character standing on it in a one-chunk grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dov_log_capture.h"
#include "grid/infinite_grid_model.h"
#include "heightmap/heightmap_model.h"
#include "mesh/mesh.h"
#include "object/object_loader.h"
#include "object/object_physical.h"

namespace Ivra::Ruvo::test {
namespace {

// Unlike a bare query map, this one builds layer meshes by default; the query tests pass false, as
// heights, collision and ray casts work without them.
std::shared_ptr<crHeightMapModel> hm_terrain(long long w, long long d, float spacing = 1, bool meshes = true) {
    return std::make_shared<crHeightMapModel>(nullptr, 7, cVector2D<long long>(w, d), spacing, 2.0f, meshes);
}

// Heights rising by slope per cell along +x.
void hm_ramp(crHeightMapModel& map, float slope) {
    for (long long z = 0; z < map.get_size().y; ++z)
        for (long long x = 0; x < map.get_size().x; ++x)
            map.set_height(x, z, slope * float(x));
}

// Heights stay between 0.5 and 1.5 and depend on the cell index, not on the world position, so a
// smaller spacing makes the same hills steeper.
void hm_hills(crHeightMapModel& map) {
    for (long long z = 0; z < map.get_size().y; ++z)
        for (long long x = 0; x < map.get_size().x; ++x)
            map.set_height(x, z, float(1 + 0.5 * std::sin(0.7 * double(x)) * std::cos(0.9 * double(z))));
}

void hm_expect_near(const cVector3D<double>& actual, const cVector3D<double>& expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(HeightMapMesh, NormalsStandOnFlatGroundAndLeanAgainstSlopes) {
    auto map = hm_terrain(5, 4);
    map->rebuild_meshes(false);
    const auto& mesh = *map->get_mesh(3);
    // 5 x 4 samples enclose 4 x 3 = 12 quads, each with four corners of its own.
    ASSERT_EQ(mesh.get_primitive_count(), 12);
    for (int p = 0; p < 12; ++p)
        for (int c = 0; c < 4; ++c)
            hm_expect_near(mesh.read_normal(p, c), {0, 1, 0});
    hm_expect_near(map->get_normal_at({2.5, 0, 1.5}), {0, 1, 0});

    hm_ramp(*map, 1);
    map->rebuild_meshes(false);
    for (int p = 0; p < 12; ++p)
        for (int c = 0; c < 4; ++c) {
            const auto n = map->get_mesh(0)->read_normal(p, c);
            // Ground rising along +x tips the normal toward -x, and no slope along z keeps its z
            // part at 0. For a rise of 1 per unit the direction is (-1, 1, 0), which the query
            // below checks exactly.
            EXPECT_LT(n.x, 0) << p << " " << c;
            EXPECT_GT(n.y, 0);
            EXPECT_NEAR(n.z, 0, 1e-6);
        }
    hm_expect_near(map->get_normal_at({2.5, 0, 1.5}), cVector3D<double>(-1, 1, 0).normalized());
    // The world normal turns with the model: a half turn about z points it down.
    map->orientation = cQuaternion(0, 0, 1, 0);
    // The half turn negates x and y, so world x -2.5 is local 2.5, the same spot as before, and
    // the local normal (-1, 1, 0) becomes (1, -1, 0).
    hm_expect_near(map->get_normal_at({-2.5, 0, 1.5}), cVector3D<double>(1, -1, 0).normalized());
}

TEST(HeightMapMesh, LayerColoursFollowTheWeights) {
    auto map = hm_terrain(3, 3, 0.5f);
    map->set_height(1, 0, 4);
    // Layer 0 keeps its initial 15, so cell (1, 0) now has two full layers while its neighbours
    // have one.
    map->set_layer_weight(1, 0, 1, 15);
    map->rebuild_meshes(false);
    // Quad 0 corner 0 is cell (1, 0); corner 1 cell (0, 0).
    const auto corner = [&](int layer, int c) { return map->get_mesh(layer)->read_color(0, c); };
    EXPECT_FLOAT_EQ(corner(0, 1).r, 1);
    EXPECT_FLOAT_EQ(corner(0, 1).a, 1);
    for (int layer = 1; layer < 8; ++layer)
        EXPECT_EQ(corner(layer, 1).g, 0) << layer;
    // Two full layers (total 30) halve each.
    EXPECT_FLOAT_EQ(corner(0, 0).b, 0.5f);
    EXPECT_FLOAT_EQ(corner(1, 0).b, 0.5f);
    EXPECT_EQ(corner(2, 0).b, 0);
    // Each layer mesh has the full geometry, even layer 5, whose weights are all 0. Positions are
    // the cell times the spacing 0.5: cell (1, 0) lies at x 0.5, and corner 3 of the last quad,
    // cell (2, 2), at (1, 0, 1).
    hm_expect_near(map->get_mesh(5)->read_vertex(0, 0), {0.5, 4, 0});
    EXPECT_DOUBLE_EQ(map->get_mesh(5)->read_uv(0, 0).x, 0.5);
    hm_expect_near(map->get_mesh(5)->read_vertex(3, 3), {1, 0, 1});
    // Flat shading takes the weights of the quad's base cell (0, 0).
    map->set_height(2, 2, 0);
    // The write above repeats the 0 already in that cell, yet it marks the map dirty. On a clean
    // map the rebuild would leave the smooth colours in place.
    map->rebuild_meshes(true);
    EXPECT_FLOAT_EQ(corner(0, 0).b, 1);
    EXPECT_EQ(corner(1, 0).b, 0);
}

TEST(HeightMapMesh, RebuildsOnlyAfterAnEdit) {
    auto map = hm_terrain(3, 3);
    map->rebuild_meshes(false);
    EXPECT_FALSE(map->get_meshes_dirty());
    // 99 is a marker written straight into the mesh, which does not mark the map dirty. It
    // survives the next rebuild because that one is skipped, and it gives way to the real x of 1
    // once an edit has made the map dirty.
    map->get_mesh(0)->write_vertex(0, 0, {99, 99, 99});
    map->rebuild_meshes(false);
    EXPECT_EQ(map->get_mesh(0)->read_vertex(0, 0).x, 99);
    // Radius 0 paints cell (0, 0) alone. A change of weight is enough for a rebuild of the
    // vertices too.
    map->paint_layer(0, 0, 3, 1, 0, 0);
    EXPECT_TRUE(map->get_meshes_dirty());
    map->rebuild_meshes(false);
    EXPECT_EQ(map->get_mesh(0)->read_vertex(0, 0).x, 1);

    auto meshless = hm_terrain(3, 3, 1, false);
    cDovLogCapture log;
    meshless->rebuild_meshes(false);
    EXPECT_TRUE(log.contains("ASSERT: rebuild_meshes called on a heightMapModel that is not set to generate meshes"));
    // The refused call must not clear the flag, as nothing was built.
    EXPECT_TRUE(meshless->get_meshes_dirty());
}

TEST(HeightMapQuery, BilinearHeightsReadTheEdgesBeyondTheMap) {
    auto map = hm_terrain(4, 3, 2, false);
    map->set_height(3, 2, 6);
    map->set_height(0, 0, -2);
    map->set_height(1, 0, 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, z, height;
    };
    // The coordinates are in cells, not world units, so the spacing 2 plays no part. Between -2
    // and 2, x 0.25 gives -2 + 0.25 * 4 = -1. At (2.5, 1.5) a quarter of the 6 is left, 1.5, as
    // the other three corners are 0. Points past the far edges read the last cell, while negative
    // ones and NaN read the first.
    for (const Case& c : {Case{3, 2, 6}, Case{9, 7, 6}, Case{3, 1e300, 6}, Case{0, 0, -2}, Case{-5, -1, -2},
                          Case{0.5, 0, 0}, Case{0.25, 0, -1}, Case{2.5, 1.5, 1.5}, Case{nan, nan, -2}})
        EXPECT_DOUBLE_EQ(map->get_height_interpolated(c.x, c.z), c.height) << c.x << ", " << c.z;
    map->position = {100, 50, 0};
    // World points are first taken into cells: (101 - 100) / 2 = 0.5. The result is relative to
    // the model, so its y position of 50 is not added.
    EXPECT_DOUBLE_EQ(map->get_height_at({101, 0, 0}), 0);
    EXPECT_DOUBLE_EQ(map->get_height_at({106, 0, 4}), 6);
}

TEST(HeightMapQuery, SpheresUnderTheGroundAreLifted) {
    auto map = hm_terrain(5, 5, 1, false);
    map->fill_height(2);
    map->position = {10, 0, 0};
    auto ball = std::make_shared<crObject>(nullptr, 1);
    ball->radius = 1;
    ball->position = {12, 2.5, 2};
    // The ball's lowest point is 2.5 - 1 = 1.5, which is 0.5 under the ground at 2. The query
    // itself moves nothing; collide below does the lifting.
    EXPECT_DOUBLE_EQ(map->get_penetration(ball, {}), 0.5);
    EXPECT_TRUE(map->intersects(ball, {}));
    EXPECT_EQ(map->collide(ball, {}), 4);
    hm_expect_near(ball->position, {12, 3, 2});
    // After the lift the ball just touches the ground, and touching does not count as
    // intersecting. A second collide therefore leaves it alone and returns 0.
    EXPECT_FALSE(map->intersects(ball, {}));
    EXPECT_EQ(map->collide(ball, {}), 0);
    EXPECT_FALSE(map->resolve_collision(ball, {}));
    // The offset places the other: 1 lower is 1 under.
    EXPECT_DOUBLE_EQ(map->get_penetration(ball, {0, -1, 0}), 1);
    // A turned model lifts along its own up axis.
    map->orientation = cQuaternion(0, 0, 1, 0);
    // About the model's position (10, 0, 0) the half turn takes this point to local (2, 2.5, 2),
    // again 0.5 too deep. Local up is world -y, so the ball goes from -2.5 to -3.
    ball->position = {8, -2.5, 2};
    EXPECT_EQ(map->collide(ball, {}), 4);
    hm_expect_near(ball->position, {8, -3, 2});
}

TEST(HeightMapQuery, RayCasts) {
    auto map = hm_terrain(5, 5, 1, false);
    map->fill_height(1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const cVector3D<double> down_right = cVector3D<double>(1, -1, 0).normalized();
    struct Case {
        const char* what;
        cRay ray;
        bool hit;
        cVector3D<double> point;
        double distance;
    };
    // The slanted ray drops from 3 to the ground at 1 and so moves 2 along x, to 2.5, over 2 *
    // sqrt 2 = 2.83 units; a length of 2.8 just misses. Length 0 means no limit, and a direction
    // that is not unit still gives the distance in world units. Rays starting under the ground
    // miss it going up as well as down.
    for (const Case& c : std::initializer_list<Case>{
             {"slanted", cRay({0.5, 3, 0.5}, down_right, 10), true, {2.5, 1, 0.5}, 2 * std::sqrt(2.0)},
             {"slanted unbounded", cRay({0.5, 3, 0.5}, down_right, 0), true, {2.5, 1, 0.5}, 2 * std::sqrt(2.0)},
             {"slanted, not unit", cRay({0.5, 3, 0.5}, {2, -2, 0}, 0), true, {2.5, 1, 0.5}, 2 * std::sqrt(2.0)},
             {"slanted, too short", cRay({0.5, 3, 0.5}, down_right, 2.8), false, {}, 0},
             {"down", cRay({2, 5, 3}, {0, -1, 0}, 10), true, {2, 1, 3}, 4},
             {"down unbounded", cRay({2, 5, 3}, {0, -1, 0}, 0), true, {2, 1, 3}, 4},
             {"down, too short", cRay({2, 5, 3}, {0, -1, 0}, 3.5), false, {}, 0},
             {"up from above", cRay({2, 5, 3}, {0, 1, 0}, 10), false, {}, 0},
             {"up from below", cRay({2, -5, 3}, {0, 1, 0}, 10), false, {}, 0},
             {"down from below", cRay({2, 0.5, 3}, {0, -1, 0}, 10), false, {}, 0},
             {"beside the box", cRay({-1, 3, 6}, down_right, 10), false, {}, 0},
             {"away", cRay({2, 5, 3}, {0, 0, 1}, 10), false, {}, 0},
             {"not a number", cRay({nan, 5, 3}, {0, -1, 0}, 10), false, {}, 0}}) {
        const cRaycastResult result = map->raycast(c.ray);
        EXPECT_EQ(result.hit, c.hit) << c.what;
        // A miss has no point to compare, and a wrong hit flag has been reported by the line
        // above.
        if (!result.hit || !c.hit) continue;
        hm_expect_near(result.point, c.point);
        EXPECT_NEAR(result.distance, c.distance, 1e-9) << c.what;
        hm_expect_near(result.normal, {0, 1, 0});
    }
}

TEST(HeightMapQuery, RayCastsOnHillsAMovedModelAndItsChildren) {
    auto map = hm_terrain(16, 16, 0.5f, false);
    hm_hills(*map);
    map->position = {-3, 2, 7};
    // The ray starts 0.2 outside the map's x edge and descends, so it has to enter the map's box
    // before it can meet the ground.
    const cRay ray({-3.2, 6, 7.4}, cVector3D<double>(1, -0.6, 0.8).normalized(), 0);
    const cRaycastResult hit = map->raycast(ray);
    ASSERT_TRUE(hit.hit);
    // On the surface and on the ray.
    EXPECT_NEAR(hit.point.y - 2, map->get_height_at(hit.point), 0.02);
    hm_expect_near(ray.point_at(hit.distance), hit.point, 1e-9);

    // Children answer rays the terrain misses, and nearer hits.
    auto child = std::make_shared<crObject>(nullptr, 1);
    child->radius = 0.5f;
    // A child's position is local to the map: (2, 8, 2) on a model at (-3, 2, 7) is (-1, 10, 9) in
    // the world. With radius 0.5 the ray along x meets it at -1.5 and the one from above at 10.5.
    child->position = {2, 8, 2};
    map->children.push_back(child);
    const cRaycastResult beside = map->raycast(cRay({-10, 10, 9}, {1, 0, 0}, 30));
    ASSERT_TRUE(beside.hit);
    hm_expect_near(beside.point, {-1.5, 10, 9});
    // The terrain lies under this ray too, at a height of at most 3.5, so the child wins by being
    // nearer.
    const cRaycastResult above = map->raycast(cRay({-1, 20, 9}, {0, -1, 0}, 30));
    ASSERT_TRUE(above.hit);
    EXPECT_NEAR(above.point.y, 10.5, 1e-9);
    EXPECT_FALSE(hm_terrain(4, 4)->raycast(cRay({-10, 10, 9}, {1, 0, 0}, 30)).hit);
}

TEST(HeightMapQuery, CellWalkCrossesXAndZBoundariesOnly) {
    const auto points = walk_ray_cells_xz(cRay({0.5, 0.5, 0.25}, cVector3D<double>(1, 1, 0).normalized(), 3));
    ASSERT_EQ(points.size(), 4u);
    // The start, the crossings of x = 1 and x = 2, and the end at 0.5 + 3 * 0.7071 = 2.62. z stays
    // at 0.25 and adds no point.
    const double xs[] = {0.5, 1, 2, 0.5 + 3 * std::sqrt(0.5)};
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, xs[i], 1e-9) << i;
        EXPECT_NEAR(points[i].z, 0.25, 1e-9);
    }
}

// A character falling onto hills in a grid whose one chunk is the map.
class cHeightMapChunkLoader : public crObjectLoader {
public:
    cHeightMapChunkLoader() : crObjectLoader(nullptr, 7) {}
    // The join has to happen in this destructor: once it has finished, a load() still running
    // would be working on an object whose derived part is gone.
    ~cHeightMapChunkLoader() override { join(); }
    bool load_immediately() override { return true; }
    std::shared_ptr<crObject> load() override {
        // 11 samples at spacing 1 span 10 units, the same 10 that the test passes to the grid.
        auto map = hm_terrain(11, 11, 1, false);
        hm_hills(*map);
        return map;
    }
};

class cHeightMapChunkAlgorithm : public crInfiniteGridModelAlgorithm {
public:
    cHeightMapChunkAlgorithm() : crInfiniteGridModelAlgorithm(nullptr, 7) {}
    // The cell is ignored, so each requested cell would get the same hills; the test asks for one.
    std::shared_ptr<crObjectLoader> create_loader(const cVector3D<long long>&) override {
        return std::make_shared<cHeightMapChunkLoader>();
    }
};

class cHeightMapCharacterConfig : public crObjectPhysicalConfig {
public:
    double get_height() const override { return 2; }
};

TEST(HeightMapGrid, FallingCharacterStandsOnTheHills) {
    auto grid = std::make_shared<crInfiniteGridModel>(nullptr, 7, std::make_shared<cHeightMapChunkAlgorithm>(), 10, 1,
                                                      5.0f, 0);
    grid->request_chunk({0, 0, 0}, true);
    grid->update(0);
    auto map = std::dynamic_pointer_cast<crHeightMapModel>(grid->get_chunk({0, 0, 0}));
    ASSERT_TRUE(map);
    auto character = std::make_shared<crObjectPhysical>(nullptr, 2);
    character->set_config(std::make_shared<cHeightMapCharacterConfig>());
    character->radius = 0.4f;
    character->position = {3.3, 4, 2.6};
    std::uint8_t flags = 0;
    int step = 0;
    // The hills are at least 0.5 high, so the fall from 4 is at most 3.5 units, about 0.85 s at
    // 9.8, which fits in the 60 steps of one second. The loop stops at the first step that reports
    // the floor.
    for (; step < 60 && !(flags & crObjectPhysical::TOUCHED_FLOOR); ++step) {
        character->force = {0, -9.8, 0};
        character->integrate(1.0f / 60);
        flags = grid->collide_character(character);
    }
    ASSERT_TRUE(flags & crObjectPhysical::TOUCHED_FLOOR) << character->position.y;
    // Held at the highest ground under its four corners, no longer falling.
    double ground = -1e9;
    // The corners lie one radius, 0.4, from the centre on both axes. The highest of them counts,
    // since resting on a lower one would leave another corner inside the hill.
    for (double dx : {-0.4, 0.4})
        for (double dz : {-0.4, 0.4})
            ground = std::max(ground, map->get_height_at(character->position + cVector3D<double>(dx, 0, dz)));
    EXPECT_NEAR(character->position.y, ground, 0.02);
    EXPECT_GE(character->velocity.y, 0);
    // Half a second more of gravity must neither sink nor bounce the character. The ground height
    // is not taken again, so sliding down the slope would show up too.
    for (int more = 0; more < 30; ++more) {
        character->force = {0, -9.8, 0};
        character->integrate(1.0f / 60);
        grid->collide_character(character);
    }
    EXPECT_NEAR(character->position.y, ground, 0.02);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
