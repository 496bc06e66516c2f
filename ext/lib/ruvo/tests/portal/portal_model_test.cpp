// Portal-map models: the first cube, extrusion, welding, removal and pruning, and the fills that
// spread texture ids and texture coordinates across neighbouring cubes.
#include <gtest/gtest.h>

#include "dov_log_capture.h"
#include "portal_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

TEST(PortalModel, AFreshMapIsOneCubeOfSolidFacesWithTheTexture) {
    auto map = portal_cube_map(7, false);
    ASSERT_EQ(map->get_vertex_count(), 8u);
    for (unsigned k = 0; k < 8; ++k)
        expect_portal_vector(map->get_vertex(k), {(k & 4) ? 1.0 : -1.0, (k & 2) ? 1.0 : -1.0, (k & 1) ? 1.0 : -1.0});
    ASSERT_EQ(map->get_cube_count(), 1u);
    EXPECT_EQ(map->get_cube(0)->get_id(), 0u);
    for (unsigned f = 0; f < 6; ++f) {
        EXPECT_TRUE(map->is_face_solid(0, f));
        EXPECT_EQ(map->get_cube(0)->get_face(f)->get_texture(0), 7);
        EXPECT_EQ(map->get_cube(0)->get_face(f)->get_texture(1), -1);
    }
}

TEST(PortalModel, FaceSolidityOfBadIndices) {
    auto map = portal_cube_map(7, false);
    cDovLogCapture log;
    EXPECT_FALSE(map->is_face_solid(99, 0));
    EXPECT_TRUE(log.lines().empty()) << "a missing cube is no fault";
    EXPECT_FALSE(map->is_face_solid(0, 6));
    EXPECT_TRUE(log.contains("ASSERT: Bad face id in is_face_solid"));
}

TEST(PortalModel, ExtrusionBySizeAndByDistanceBuildTheSameLinkedCube) {
    auto by_size = portal_cube_map(7, false);
    auto by_distance = portal_cube_map(7, false);
    const int textures[2] = {3, 4};
    by_size->get_cube(0)->get_face(1)->set_textures(textures, 2);
    by_distance->get_cube(0)->get_face(1)->set_textures(textures, 2);
    EXPECT_EQ(by_size->extrude_cube(0, 1, {2, 2, 3}), 1u);
    EXPECT_EQ(by_distance->extrude_cube_by_distance(0, 1, 3), 1u);
    EXPECT_EQ(portal_bytes(*by_size), portal_bytes(*by_distance));

    const crPortalMapModel& map = *by_size;
    ASSERT_EQ(map.get_vertex_count(), 12u);
    const crPortalCube& added = *map.get_cube(1);
    // The new vertices 8 to 11 are slots 0, 2, 4, 6: the far face 5 takes slots 6, 2, 0, 4.
    EXPECT_EQ(added.get_face(5)->get_corner(2).vertId, 8u);   // slot 0
    EXPECT_EQ(added.get_face(5)->get_corner(1).vertId, 9u);   // slot 2
    EXPECT_EQ(added.get_face(5)->get_corner(3).vertId, 10u);  // slot 4
    EXPECT_EQ(added.get_face(5)->get_corner(0).vertId, 11u);  // slot 6
    for (unsigned k = 8; k < 12; ++k)
        EXPECT_EQ(by_size->get_vertex(k).x, 4);
    EXPECT_EQ(map.get_cube(0)->get_face(1)->get_linked_cube(), 1);
    EXPECT_EQ(added.get_face(4)->get_linked_cube(), 0);
    for (unsigned f = 0; f < 6; ++f) {
        if (f == 4) continue;
        EXPECT_EQ(added.get_face(f)->get_texture(0), 3) << f;
        EXPECT_EQ(added.get_face(f)->get_texture(1), 4) << f;
        EXPECT_EQ(added.get_face(f)->get_normal().dot(added.get_center() - added.get_face(f)->get_center()) > 0, true)
            << "face " << f << " faces into the new cube";
    }
    EXPECT_TRUE(added.contains({2.5, 0, 0}, 0));
    EXPECT_FALSE(added.contains({0.5, 0, 0}, 0));
}

TEST(PortalModel, ExtrudingALinkedFaceReportsAndKeepsTheEarlierLink) {
    auto map = portal_two_cube_map(false);
    cDovLogCapture log;
    EXPECT_EQ(map->extrude_cube(0, 1, {2, 2, 1}), 2u);
    EXPECT_TRUE(log.contains("ASSERT: This face already has a cube attached!"));
    EXPECT_EQ(map->get_cube(0)->get_face(1)->get_linked_cube(), 1);
}

TEST(PortalModel, WeldingCoincidingFacesDropsFourVerticesAndRenumbers) {
    auto map = portal_cube_map(7, false);
    map->extrude_cube(0, 1, {2, 2, 2});            // cube 1, x 1..3
    map->extrude_cube_by_offset(1, 5, {2, 0, 0});  // cube 2, x 3..5, far vertices 12..15
    // Cube 3 of no depth: its far face lies on cube 2's over the new vertices 16..19.
    ASSERT_EQ(map->extrude_cube_by_offset(2, 5, {0, 0, 0}), 3u);
    ASSERT_EQ(map->get_vertex_count(), 20u);
    map->get_cube(2)->get_face(5)->on_cube_removed(3);
    map->get_cube(3)->get_face(4)->on_cube_removed(2);
    EXPECT_TRUE(map->link_cubes(2, 5, 3, 5));
    ASSERT_EQ(map->get_vertex_count(), 16u);
    EXPECT_EQ(map->get_cube(2)->get_face(5)->get_linked_cube(), 3);
    EXPECT_EQ(map->get_cube(3)->get_face(5)->get_linked_cube(), 2);
    EXPECT_EQ(map->get_cube(2)->get_face(5)->count_shared_vertices(*map->get_cube(3)->get_face(5)), 4);
    for (unsigned i = 0; i < 4; ++i) {
        const unsigned id = map->get_cube(2)->get_face(5)->get_corner(i).vertId;
        EXPECT_GE(id, 12u) << "16..19 renumbered to 12..15";
        EXPECT_LT(id, 16u);
        EXPECT_EQ(map->get_vertex(id).x, 5);
    }
}

TEST(PortalModel, LinkingFacesThatMapToOneCornerChangesNothing) {
    auto map = portal_two_cube_map(false);
    // One corner of cube 1's far face brought beside cube 0's face 0: all four map to it.
    map->get_vertex(map->get_cube(1)->get_face(5)->get_corner(0).vertId) = {-1, 0, 0};
    const std::string before = portal_bytes(*map);
    cDovLogCapture log;
    EXPECT_FALSE(map->link_cubes(0, 0, 1, 5));
    EXPECT_TRUE(log.contains(" Multiple verteces map to the same point, ignoring"));
    EXPECT_EQ(portal_bytes(*map), before);
}

TEST(PortalModel, BadCubeIdsInALinkAreReported) {
    auto map = portal_cube_map(7, false);
    cDovLogCapture log;
    EXPECT_FALSE(map->link_cubes(3, 0, 0, 1));
    EXPECT_FALSE(map->link_cubes(0, 0, 9, 1));
    EXPECT_TRUE(log.contains("ASSERT: Bad source cube Id [3]"));
    EXPECT_TRUE(log.contains("ASSERT: Bad destination cube Id [9]"));
}

TEST(PortalModel, RemovingCubesRenumbersCubesLinksAndVertices) {
    auto single = portal_cube_map(7, false);
    EXPECT_TRUE(single->remove_cube(0));
    EXPECT_EQ(single->get_cube_count(), 0u);
    EXPECT_EQ(single->get_vertex_count(), 0u);
    EXPECT_FALSE(single->remove_cube(0));

    auto map = portal_two_cube_map(false);
    EXPECT_TRUE(map->remove_cube(0));
    ASSERT_EQ(map->get_cube_count(), 1u);
    const crPortalCube& left = *map->get_cube(0);
    EXPECT_EQ(left.get_id(), 0u);
    EXPECT_TRUE(left.get_face(4)->is_solid());
    EXPECT_EQ(left.get_face(4)->get_flags(), 0);
    ASSERT_EQ(map->get_vertex_count(), 8u);
    // The x = 1 vertices (4 to 7) become 0 to 3, the x = 4 ones (8 to 11) 4 to 7.
    for (unsigned k = 0; k < 8; ++k)
        EXPECT_EQ(map->get_vertex(k).x, k < 4 ? 1 : 4) << k;
    EXPECT_EQ(left.get_face(4)->get_corner(0).vertId, 2u);  // was vertex 6
}

TEST(PortalModel, LogLpeOnlyLogs) {
    auto map = portal_cube_map(7, false);
    const std::string before = portal_bytes(*map);
    cDovLogCapture log;
    map->log_lpe();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "LPE");
    EXPECT_EQ(portal_bytes(*map), before);
}

// Cube 0 with cube 1 grown from its face 1 and cube 2 from its face 0.
std::shared_ptr<crPortalMapModel> model_three_cubes() {
    auto map = portal_cube_map(7, false);
    map->extrude_cube(0, 1, {2, 2, 2});
    map->extrude_cube(0, 0, {2, 2, 2});
    return map;
}

// Cubes 0, 1, 2 in a row along +x, each grown from the far face of the one before.
std::shared_ptr<crPortalMapModel> model_corridor() {
    auto map = portal_cube_map(7, false);
    map->extrude_cube(0, 1, {2, 2, 2});
    map->extrude_cube(1, 5, {2, 2, 2});
    return map;
}

// The face of a cube lying at the floor's height (y = -1).
unsigned floor_of(const crPortalMapModel& map, unsigned cube) {
    for (unsigned f = 0; f < 6; ++f)
        if (map.get_cube(cube)->get_face(f)->get_center().y == -1) return f;
    ADD_FAILURE() << "cube " << cube << " has no floor";
    return 0;
}

// Filled from any floor of either three-cube row: every floor takes the ids, no portal face and
// no wall or ceiling does.
TEST(PortalFill, TexturesReachEveryFloorOfThreeCubesAndNoPortal) {
    const std::vector<std::pair<const char*, std::shared_ptr<crPortalMapModel> (*)()>> rows = {
        {"0-1-2", model_corridor}, {"2-0-1", model_three_cubes}};
    for (const auto& [name, make] : rows)
        for (unsigned start = 0; start < 3; ++start) {
            auto map = make();
            std::vector<std::pair<int, int>> before;
            for (unsigned c = 0; c < 3; ++c)
                for (unsigned f = 0; f < 6; ++f)
                    before.emplace_back(map->get_cube(c)->get_face(f)->get_texture(0),
                                        map->get_cube(c)->get_face(f)->get_texture(1));
            const int ids[2] = {5, 6};
            map->flood_textures(start, floor_of(*map, start), ids, 2);
            for (unsigned c = 0; c < 3; ++c)
                for (unsigned f = 0; f < 6; ++f) {
                    const crPortalFace& face = *map->get_cube(c)->get_face(f);
                    const auto want = f == floor_of(*map, c) ? std::pair{5, 6} : before[c * 6 + f];
                    EXPECT_EQ(face.get_texture(0), want.first) << name << " from " << start << ": " << c << "/" << f;
                    EXPECT_EQ(face.get_texture(1), want.second) << name << " from " << start << ": " << c << "/" << f;
                }
        }
}

TEST(PortalFill, NothingChangesWithoutNeighboursOrFromAnOpenPortal) {
    auto single = portal_cube_map(7, false);
    auto three = model_three_cubes();
    const int ids[1] = {9};
    const std::string before = portal_bytes(*three);
    three->flood_textures(0, 1, ids, 1);  // the open portal
    three->flood_uvs(0, 1);
    EXPECT_EQ(portal_bytes(*three), before);
    // A lone face is a surface of its own: it alone takes the ids.
    single->flood_uvs(0, 2);
    single->flood_textures(0, 2, ids, 1);
    for (unsigned f = 0; f < 6; ++f)
        EXPECT_EQ(single->get_cube(0)->get_face(f)->get_texture(0), f == 2 ? 9 : 7) << f;
}

// From the middle cube of the row the coordinates carry on both ways; the start face keeps its
// own, and the portal faces theirs (reached back, the first face met was the portal).
TEST(PortalFill, TextureCoordinatesCarryOnAlongTheRowAndNotOntoPortals) {
    auto map = model_corridor();
    std::vector<cVector2D<double>> portals;
    const auto portal_uvs = [&] {
        std::vector<cVector2D<double>> uvs;
        for (unsigned c = 0; c < 3; ++c)
            for (unsigned f = 0; f < 6; ++f)
                if (map->get_cube(c)->get_face(f)->get_linked_cube() != UNUSED)
                    for (unsigned i = 0; i < 4; ++i)
                        uvs.push_back(map->get_cube(c)->get_face(f)->get_corner(i).uv);
        return uvs;
    };
    portals = portal_uvs();
    crPortalFace& middle = *map->get_cube(1)->get_face(floor_of(*map, 1));
    // The middle floor (x from 1 to 3) runs U = x / 2, V = z / 2.
    for (unsigned i = 0; i < 4; ++i) {
        const cVector3D<double>& p = map->get_vertex(middle.get_corner(i).vertId);
        middle.get_corner(i).uv = {p.x / 2, p.z / 2};
    }
    map->flood_uvs(1, floor_of(*map, 1));
    // The corners on the shared edges keep their own; the start floor's and the far ones carry on.
    for (unsigned c = 0; c < 3; ++c) {
        const crPortalFace& floor = *map->get_cube(c)->get_face(floor_of(*map, c));
        for (unsigned i = 0; i < 4; ++i) {
            const cVector3D<double>& p = map->get_vertex(floor.get_corner(i).vertId);
            if (c != 1 && (p.x == 1 || p.x == 3)) continue;
            EXPECT_NEAR(floor.get_corner(i).uv.x, p.x / 2, 1e-9) << c << "/" << i;
            EXPECT_NEAR(floor.get_corner(i).uv.y, p.z / 2, 1e-9) << c << "/" << i;
        }
    }
    const auto after = portal_uvs();
    ASSERT_EQ(after.size(), portals.size());
    for (std::size_t k = 0; k < after.size(); ++k) {
        EXPECT_EQ(after[k].x, portals[k].x) << k;
        EXPECT_EQ(after[k].y, portals[k].y) << k;
    }
}

TEST(PortalFill, TextureCoordinatesCarryOnAcrossTheEdge) {
    auto map = portal_two_cube_map(false);
    map->flood_uvs(0, 2);
    // Cube 0's floor runs U = (x + 1) / 2 and V = (z + 1) / 2; along its z edge the distance is 0
    // and divides by 1, so V carries unchanged.
    const crPortalFace& floor = *map->get_cube(1)->get_face(2);
    for (unsigned i = 0; i < 4; ++i) {
        const auto& corner = floor.get_corner(i);
        const cVector3D<double>& p = map->get_vertex(corner.vertId);
        if (p.x != 4) continue;
        EXPECT_DOUBLE_EQ(corner.uv.x, 2.5) << corner.vertId;
        EXPECT_DOUBLE_EQ(corner.uv.y, (p.z + 1) / 2) << corner.vertId;
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
