// Portal faces and cubes: a face's state, flags and textures, shared edges, resizing and
// renumbering; a cube's normals, containment, renumbering and its ray walk through links.
#include <gtest/gtest.h>

#include "dov_log_capture.h"
#include "mesh/record_stream.h"
#include "portal_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Checks single faces and cubes of a portal map. Faces are built by hand from vertex ids or taken
// from a fixture map through this helper, whose reference points into the map and lasts only as
// long as the map does. A link is a plain cube number, so removing a cube shifts or clears it, and
// an unlinked face is solid. A cube's ray cast follows these links from cube to cube until a solid
// face stops it.
crPortalFace& face_of(crPortalMapModel& map, unsigned cube, unsigned face) { return *map.get_cube(cube)->get_face(face); }

TEST(PortalFace, ANewFaceHasDefaultCornersNoTexturesNoLinkAndIsSolid) {
    auto map = portal_cube_map(-1);
    // The ids run backwards, so a corner that took its own index in place of the given id would
    // show.
    const unsigned ids[4] = {3, 2, 1, 0};
    crPortalFaceSimple face(map->get_cube(0).get(), ids);
    const double uvs[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(face.get_corner(i).vertId, ids[i]);
        EXPECT_EQ(face.get_corner(i).uv.x, uvs[i][0]);
        EXPECT_EQ(face.get_corner(i).uv.y, uvs[i][1]);
        EXPECT_EQ(face.get_corner(i).color.to_rgba32(), 0xffffffffu);
    }
    EXPECT_EQ(face.get_texture(0), -1);
    EXPECT_EQ(face.get_texture(1), -1);
    // Both texture slots are counted even while they hold -1.
    EXPECT_EQ(face.get_texture_count(), 2u);
    EXPECT_EQ(face.get_linked_cube(), UNUSED);
    // Having no link is enough to make a face solid; FLAG_SOLID matters once the face is linked.
    EXPECT_EQ(face.get_flags(), 0);
    EXPECT_TRUE(face.is_solid());
}

TEST(PortalFace, FlagsLinksAndTexturesFollowTheirRules) {
    auto map = portal_cube_map(-1);
    crPortalFace& face = face_of(*map, 0, 1);
    // The face stores the number without looking the cube up: this map holds cube 0 alone, yet 4
    // is taken.
    EXPECT_TRUE(face.set_linked_cube(4));
    EXPECT_FALSE(face.set_linked_cube(2)) << "an existing link is kept";
    EXPECT_EQ(face.get_linked_cube(), 4);
    EXPECT_FALSE(face.is_solid());
    face.set_flags(crPortalFace::FLAG_SOLID | crPortalFace::FLAG_DRAWN);
    EXPECT_TRUE(face.is_solid());
    face.on_cube_removed(1);
    EXPECT_EQ(face.get_linked_cube(), 3) << "a link above the removed cube drops by one";
    // The link dropped from 4 to 3 above, so this now removes the linked cube itself.
    face.on_cube_removed(3);
    EXPECT_EQ(face.get_linked_cube(), UNUSED);
    EXPECT_EQ(face.get_flags(), 0) << "removing the linked cube clears both flag bits";
    EXPECT_TRUE(face.is_solid());

    const int ids[2] = {5, 6};
    face.set_textures(ids, 2);
    EXPECT_EQ(face.get_texture(5), 6) << "any non-zero index is texture 1";
    // With one id given, texture 1 goes back to -1 and does not keep the 6 from the call before.
    face.set_textures(ids, 1);
    EXPECT_EQ(face.get_texture(0), 5);
    EXPECT_EQ(face.get_texture(1), -1);
    face.set_textures(ids, 0);
    EXPECT_EQ(face.get_texture(0), -1);
}

TEST(PortalFace, SharedEdgesNeedExactlyTwoCorners) {
    auto map = portal_cube_map(-1);
    crPortalCube* cube = map->get_cube(0).get();
    // These ids are labels, not vertices of the map, as shared corners are matched by id and not
    // by position.
    const unsigned mine_ids[4] = {10, 11, 12, 13};
    crPortalFaceSimple mine(cube, mine_ids);
    struct cEdgeCase {
        unsigned other[4];
        int shared;
        std::vector<unsigned> edge;  // vertIds of the six corners, or none
    };
    // The edge reads in threes, one for each shared corner: my neighbour off the edge, the shared
    // corner, then the other face's neighbour. {20, 11, 12, 21} shares 11 and 12, which gives 10,
    // 11, 20 and 13, 12, 21. One or three shared corners make no edge and give an empty list.
    const cEdgeCase cases[] = {
        {{10, 20, 21, 22}, 1, {}},
        {{10, 11, 12, 22}, 3, {}},
        // Corners 0 and 3: found as 0 then 3, so the step 3 is one back: a0 = 1, a1 = 2.
        {{13, 20, 21, 10}, 2, {11, 10, 21, 12, 13, 20}},
        {{20, 11, 12, 21}, 2, {10, 11, 20, 13, 12, 21}},
    };
    for (const auto& c : cases) {
        crPortalFaceSimple other(cube, c.other);
        EXPECT_EQ(mine.count_shared_vertices(other), c.shared);
        std::vector<unsigned> got;
        for (const auto& corner : mine.get_shared_edge(other))
            got.push_back(corner.vertId);
        EXPECT_EQ(got, c.edge) << c.shared << " shared, starting " << c.other[0];
    }
}

// d.x and d.y widen the face by twice their value along u and v alike; no corners cross.
TEST(PortalFace, ResizeWidensAlongUAndAlongV) {
    struct cResizeCase {
        cVector3D<double> d;
        double width_u, width_v, outward;
    };
    // The face starts 1 wide both ways, so d.x = 1 gives 1 + 2 * 1 = 3 and d.y = -0.25 gives 1 -
    // 0.5 = 0.5. d.z moves the face outward by its own value, not doubled.
    const cResizeCase cases[] = {{{1, 0, 0}, 3, 1, 0}, {{0, 1, 0}, 1, 3, 0}, {{0, 0, 0.5}, 1, 1, 0.5},
                                 {{0.5, -0.25, 0}, 2, 0.5, 0}};
    for (const auto& c : cases) {
        auto map = portal_cube_map(-1, false, 1);
        crPortalFace& face = face_of(*map, 0, 1);  // x = 0.5, u = +z, v = +y
        // Both axes are taken before the resize, so the widths are measured along the original
        // directions.
        const cVector3D<double> u = face.get_u(), v = face.get_v();
        face.resize(c.d);
        cVector3D<double> p[4];
        face.get_corner_positions(p);
        // Corner 0 to 1 runs along u and 1 to 2 along v. The products keep their sign, so corners
        // that crossed would give a negative width.
        EXPECT_NEAR((p[0] - p[1]).dot(u), c.width_u, 1e-12);
        EXPECT_NEAR((p[1] - p[2]).dot(v), c.width_v, 1e-12);
        EXPECT_NEAR(p[0].x - 0.5, c.outward, 1e-12) << "outward is +x";
    }
}

TEST(PortalFace, VertexRemovalRenumbersAndReportsAVertexInUse) {
    auto map = portal_cube_map(-1);
    crPortalFace& face = face_of(*map, 0, 1);  // vertices 7, 6, 4, 5
    cDovLogCapture log;
    // Ids above 5 drop by one, 7 to 6 and 6 to 5, while 4 stays. The corner holding 5 keeps it and
    // the log reports the clash, so a caller should first make sure that no face uses the vertex.
    face.on_vertex_removed(5);
    EXPECT_TRUE(log.contains("ASSERT: Attempt to delete a vertex in use!"));
    const unsigned after[4] = {6, 5, 4, 5};
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(face.get_corner(i).vertId, after[i]) << "the used id is kept, ids above drop";
}

TEST(PortalFace, ARecordReadsBackAndAShortOneChangesNothing) {
    auto map = portal_cube_map(-1);
    crPortalFace& source = face_of(*map, 0, 1);
    const int ids[2] = {4, 5};
    source.set_textures(ids, 2);
    source.set_linked_cube(3);
    source.set_flags(crPortalFace::FLAG_DRAWN);
    source.get_corner(2).uv = {0.25, -3};
    std::ostringstream out;
    source.serialize(out);
    // One leading byte, four corners of 24, eight bytes before the link and four for the link: 1 +
    // 96 + 8 + 4 = 109.
    ASSERT_EQ(out.str().size(), 109u);
    crPortalFace& target = face_of(*map, 0, 0);
    std::ostringstream before;
    target.serialize(before);
    // Byte 60 falls inside the third corner, which runs from 49 to 73. Two whole corners can be
    // read before the stream ends, and the target must show neither of them.
    std::istringstream cut(out.str().substr(0, 60));
    EXPECT_THROW(target.deserialize(cut), cxSerialize);
    std::ostringstream after;
    target.serialize(after);
    EXPECT_EQ(after.str(), before.str());
    std::istringstream whole(out.str());
    target.deserialize(whole);
    std::ostringstream again;
    target.serialize(again);
    EXPECT_EQ(again.str(), out.str());
    EXPECT_EQ(target.get_linked_cube(), 3);
}

TEST(PortalCube, NormalsPointInwardAndContainmentHonoursTheTolerance) {
    auto map = portal_cube_map(-1);
    const crPortalCube& cube = *map->get_cube(0);
    // Faces 0 to 3 go from the low side to the high side of x and then y, but face 4 is the wall
    // at z = 1 and face 5 the one at z = -1.
    const cVector3D<double> inward[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (unsigned f = 0; f < 6; ++f)
        expect_portal_vector(cube.get_face(f)->get_normal(), inward[f]);
    expect_portal_vector(cube.get_center(), {0, 0, 0});
    struct cContainsCase {
        cVector3D<double> p;
        double tolerance;
        bool inside;
    };
    // The walls stand at 1, so 1.5 is 0.5 outside: a tolerance of 0.4 is too small and 0.6 is
    // enough. A negative tolerance shrinks the cube, putting the limit for 0.9 at 0.8. A corner of
    // the cube counts as inside at 0.
    const cContainsCase cases[] = {
        {{0, 0, 0}, 0, true},     {{1.5, 0, 0}, 0.4, false}, {{1.5, 0, 0}, 0.6, true},
        {{0, -1.5, 0}, 0.6, true}, {{0.9, 0, 0}, -0.2, false}, {{1, 1, 1}, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cube.contains(c.p, c.tolerance), c.inside) << c.p.x << " " << c.p.y << " " << c.tolerance;
}

TEST(PortalCube, RemovalRenumbersTheCubeAndAZeroRotationMovesNothing) {
    auto map = portal_two_cube_map(false);
    crPortalCube& cube = *map->get_cube(1);
    // An id below the removed one stays as it is.
    cube.on_cube_removed(3);
    EXPECT_EQ(cube.get_id(), 1u);
    // Cube 1 moves down to 0, and its face 4, which led to the removed cube, loses its link.
    cube.on_cube_removed(0);
    EXPECT_EQ(cube.get_id(), 0u);
    EXPECT_EQ(cube.get_face(4)->get_linked_cube(), UNUSED);
    EXPECT_EQ(cube.find_face_linked_to(UNUSED), 0) << "face 0 is the first without a link";

    auto fresh = portal_cube_map(-1);
    const std::string before = portal_bytes(*fresh);
    // The maps are compared as bytes, so even a rounding error in one coordinate would show.
    fresh->get_cube(0)->rotate_face_a(1, 0);
    fresh->get_cube(0)->rotate_face_b(3, 0);
    EXPECT_EQ(portal_bytes(*fresh), before);
}

TEST(PortalCube, ARayReportsTheFirstSolidFaceAlongTheLinks) {
    auto single = portal_cube_map(-1);
    // Direction f runs against the inward normal of face f, so the ray meets the face of the same
    // index.
    const cVector3D<double> directions[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
        const cRaycastResult hit = single->get_cube(0)->raycast(cRay({0.1, 0.2, 0.3}, directions[f], 0));
        ASSERT_TRUE(hit.hit) << f;
        EXPECT_EQ(hit.user_value, f);
    }
    // Through the open face 1 at distance 1 into cube 1, whose far wall (face 5) is 3 further.
    auto map = portal_two_cube_map(false);
    struct cRayCase {
        double length;
        bool hit;
    };
    // Length 0 sets no limit. Other lengths count from the start of the ray across all cubes: the
    // far wall is at 1 + 3 = 4, so 4.5 reaches it and 3.5 does not, although 3.5 is more than the
    // 3 within the last cube.
    const cRayCase cases[] = {{0, true}, {10, true}, {4.5, true}, {3.5, false}};
    for (const auto& c : cases) {
        const cRaycastResult hit = map->get_cube(0)->raycast(cRay({0, 0, 0}, {1, 0, 0}, c.length));
        EXPECT_EQ(hit.hit, c.hit) << c.length;
        if (!hit.hit) continue;
        EXPECT_EQ(hit.user_value, 1 * 6 + 5);
        // The point is in map coordinates and shows the whole way of 4, while the distance starts
        // again at the portal.
        expect_portal_vector(hit.point, {4, 0, 0});
        EXPECT_NEAR(hit.distance, 3, 1e-12) << "measured in the last cube";
    }
}

TEST(PortalCube, ARayCaughtInALinkLoopEndsAsAMiss) {
    auto map = portal_cube_map(-1, false);
    // Face 1 now leads back into its own cube, so a ray along +x meets the same open face again
    // and again and finds no solid one.
    map->get_cube(0)->get_face(1)->set_linked_cube(0);
    const cRaycastResult hit = map->get_cube(0)->raycast(cRay({0, 0, 0}, {1, 0, 0}, 0));
    EXPECT_FALSE(hit.hit);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
