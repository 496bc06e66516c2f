// Portal-map collision, ray casts and meshes: spheres kept inside the solid walls, rays from
// inside and outside the map, and the collide and draw meshes made from the faces.
#include <gtest/gtest.h>

#include "dov_log_capture.h"
#include "portal_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Checks collision, ray casts and mesh generation on small maps built by the fixture. The sphere
// tests move a ball with resolve_collision, then ask intersects and a second resolve whether it
// has settled. The ray tests read the face that was hit from user_value, packed as cube * 6 +
// face. The mesh tests edit a map and call generate_meshes before they count primitives. Maps made
// with false carry no meshes, which sphere collision does not need but a map's ray cast does.
TEST(PortalCollision, SpheresArePushedToTheirRadiusInsideSolidWalls) {
    struct cSphereCase {
        const char* name;
        bool two_cubes;
        // Position plus offset is the point tested against the map, while the ball's own position
        // is what gets corrected: 10.75 with offset -10 is 0.75 in the map, is pushed to 0.5 and
        // is stored as 10.5.
        cVector3D<double> position, offset;
        float radius;
        cVector3D<double> settled;
        // Bit f is set when face f pushes the sphere. Face 1 is the wall at x = 1 and face 3 the
        // one at y = 1, so the corner case gives 2 | 8 = 10.
        unsigned mask;  // of push_out on the cube holding the centre
    };
    // The cube spans -1 to 1, so a ball of radius 0.5 settles with its centre between -0.5 and 0.5
    // on each axis. A centre already outside, at 1.2 and -0.9, is brought back to 0.5 and -0.5.
    // With two cubes the face at x = 1 is open and leaves the ball where it is.
    const cSphereCase cases[] = {
        {"half a radius from a wall", false, {0.75, 0, 0}, {}, 0.5f, {0.5, 0, 0}, 1u << 1},
        {"in a corner", false, {0.75, 0.75, 0}, {}, 0.5f, {0.5, 0.5, 0}, (1u << 1) | (1u << 3)},
        {"through a wall from inside", false, {1.2, 0, -0.9}, {}, 0.5f, {0.5, 0, -0.5}, 0},
        {"in the frame of the offset", false, {10.75, 0, 0}, {-10, 0, 0}, 0.5f, {10.5, 0, 0}, 1u << 1},
        {"deep inside", false, {0.1, 0, 0}, {}, 0.5f, {0.1, 0, 0}, 0},
        {"on an open portal", true, {1, 0, 0}, {}, 0.5f, {1, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        auto map = c.two_cubes ? portal_two_cube_map(false) : portal_cube_map(7, false);
        auto ball = std::make_shared<crObject>(nullptr, 0);
        ball->radius = c.radius;
        ball->position = c.position;
        // An exact comparison is enough, as settled repeats the same numbers as position where
        // nothing should move.
        const bool moves = c.position.x != c.settled.x || c.position.y != c.settled.y || c.position.z != c.settled.z;
        EXPECT_EQ(map->intersects(ball, c.offset), moves) << c.name;
        // The ball at x = 1.2 is outside the cube, so push_out is not called for it and its mask
        // of 0 is not compared.
        if (map->get_cube(0)->contains(c.position + c.offset, 0)) {
            // A second object takes the push, so the ball still reaches resolve_collision from its
            // starting place.
            auto probe = std::make_shared<crObject>(nullptr, 0);
            probe->radius = ball->radius;
            probe->position = ball->position;
            EXPECT_EQ(map->get_cube(0)->push_out(probe, c.offset), c.mask) << c.name;
        }
        EXPECT_EQ(map->resolve_collision(ball, c.offset), moves) << c.name;
        expect_portal_vector(ball->position, c.settled);
        EXPECT_FALSE(map->intersects(ball, c.offset)) << c.name << ": settled";
        EXPECT_FALSE(map->resolve_collision(ball, c.offset)) << c.name << ": nothing left to move";
    }
}

TEST(PortalCollision, ASphereWiderThanItsCubeStopsAfterEightRounds) {
    auto map = portal_cube_map(7, false);
    auto ball = std::make_shared<crObject>(nullptr, 0);
    // A ball 3 across cannot fit in a cube 2 wide: no position satisfies both opposite walls, so
    // only a limit on the rounds can end the call.
    ball->radius = 1.5f;
    EXPECT_TRUE(map->resolve_collision(ball, {}));
    EXPECT_TRUE(map->intersects(ball, {})) << "never settles, yet the call ends";
}

TEST(PortalRaycast, RaysFromInsideReportTheFaceFromOutsideLandInTheMap) {
    auto map = portal_two_cube_map();
    const cRaycastResult inside = map->raycast(cRay({0, 0, 0}, {0, 1, 0}, 0));
    ASSERT_TRUE(inside.hit);
    EXPECT_EQ(inside.user_value, 0 * 6 + 3);
    // The ray starts in cube 0 and leaves through the link on face 1, so the hit is the far wall
    // of cube 1 at x = 4. That is 3.5 away, within the length of 10, and reads 1 * 6 + 5 = 11.
    const cRaycastResult through = map->raycast(cRay({0.5, 0.5, 0}, {1, 0, 0}, 10));
    ASSERT_TRUE(through.hit);
    EXPECT_EQ(through.user_value, 1 * 6 + 5);

    auto meshless = portal_two_cube_map(false);
    EXPECT_FALSE(meshless->raycast(cRay({0, 0, 0}, {0, 1, 0}, 0)).hit) << "a map without meshes reports no hits";
    EXPECT_FALSE(map->raycast(cRay({0, 9, 0}, {0, 1, 0}, 0)).hit) << "outside, pointing away";
}

TEST(PortalMeshes, FacesMakeCollideTrianglesAndOneDrawMeshPerTexture) {
    struct cMeshCase {
        const char* name;
        // A plain function pointer, so the edits below cannot capture anything and work only on
        // the map they are given.
        void (*edit)(crPortalMapModel&);
        int triangles;
        // Texture id to the number of quads in that texture's mesh.
        std::map<int, int> quads;
    };
    // An unlinked face gives two collide triangles and one quad for each distinct texture, so six
    // faces make 12 and 6. Extruding gives 12 faces, of which the two linked ones drop out: 20 and
    // 10. On a linked face FLAG_DRAWN adds a quad but no triangles, and FLAG_SOLID two triangles
    // but no quad. A face without textures still collides.
    const cMeshCase cases[] = {
        {"fresh", [](crPortalMapModel&) {}, 12, {{7, 6}}},
        {"extruded", [](crPortalMapModel& m) { m.extrude_cube(0, 1, {2, 2, 3}); }, 20, {{7, 10}}},
        {"a linked face drawn",
         [](crPortalMapModel& m) {
             m.extrude_cube(0, 1, {2, 2, 3});
             m.get_cube(0)->get_face(1)->set_flags(crPortalFace::FLAG_DRAWN);
         },
         20, {{7, 11}}},
        {"a linked face solid",
         [](crPortalMapModel& m) {
             m.extrude_cube(0, 1, {2, 2, 3});
             m.get_cube(0)->get_face(1)->set_flags(crPortalFace::FLAG_SOLID);
         },
         22, {{7, 10}}},
        {"ids (5, 5) once",
         [](crPortalMapModel& m) {
             const int ids[2] = {5, 5};
             m.get_cube(0)->get_face(0)->set_textures(ids, 2);
         },
         12, {{5, 1}, {7, 5}}},
        {"ids (5, 7)",
         [](crPortalMapModel& m) {
             // The face joins both meshes: one quad in 5, and a sixth in 7 beside those of the
             // five other faces.
             const int ids[2] = {5, 7};
             m.get_cube(0)->get_face(0)->set_textures(ids, 2);
         },
         12, {{5, 1}, {7, 6}}},
        {"a face without textures", [](crPortalMapModel& m) { m.get_cube(0)->get_face(0)->set_textures(nullptr, 0); },
         12, {{7, 5}}},
    };
    for (const auto& c : cases) {
        auto map = portal_cube_map(7);
        c.edit(*map);
        map->generate_meshes();
        ASSERT_TRUE(map->get_collide_mesh()) << c.name;
        EXPECT_EQ(map->get_collide_mesh()->get_primitive_count(), c.triangles) << c.name;
        EXPECT_EQ(map->get_collide_mesh()->get_vertices_per_primitive(), 3) << c.name;
        std::map<int, int> quads;
        for (const auto& [id, mesh] : map->get_meshes()) {
            EXPECT_EQ(mesh->get_vertices_per_primitive(), 4) << c.name;
            quads[id] = mesh->get_primitive_count();
        }
        EXPECT_EQ(quads, c.quads) << c.name;
    }
}

TEST(PortalMeshes, ADrawQuadCarriesTheFaceCornersAndItsInwardFrame) {
    auto map = portal_cube_map(7);
    const crMesh& mesh = *map->get_meshes().at(7);
    const crPortalFace& face = *map->get_cube(0)->get_face(0);
    for (int i = 0; i < 4; ++i) {
        // Vertex i of the quad is corner i of the face, so the order of the corners matters as
        // well as their places.
        expect_portal_vector(mesh.read_vertex(0, i), map->get_vertex(face.get_corner(unsigned(i)).vertId), 1e-6);
        // Face 0 is the wall at x = -1, so its inward normal is +x.
        expect_portal_vector(mesh.read_normal(0, i), {1, 0, 0}, 1e-6);
        expect_portal_vector(mesh.read_tangent(0, i), face.get_u(), 1e-6);
        EXPECT_FLOAT_EQ(float(mesh.read_uv(0, i).x), float(face.get_corner(unsigned(i)).uv.x));
    }
    // Collide triangles of face 0: corners 0, 1, 2 and 0, 2, 3.
    expect_portal_vector(map->get_collide_mesh()->read_vertex(1, 2), map->get_vertex(face.get_corner(3).vertId), 1e-6);
}

TEST(PortalMeshes, AMeshSomeoneHoldsIsLeftAsItWas) {
    auto map = portal_cube_map(7);
    // Holding these pointers across generate_meshes shows that it builds new meshes and does not
    // refill the old ones. A holder keeps the 6 quads and 12 triangles of the single cube, and
    // must ask the map again to see the 10 quads of the extruded one.
    const std::shared_ptr<crMesh> held = map->get_meshes().at(7);
    const std::shared_ptr<crMesh> collide = map->get_collide_mesh();
    map->extrude_cube(0, 1, {2, 2, 3});
    map->generate_meshes();
    EXPECT_EQ(held->get_primitive_count(), 6);
    EXPECT_EQ(collide->get_primitive_count(), 12);
    EXPECT_NE(map->get_meshes().at(7), held);
    EXPECT_EQ(map->get_meshes().at(7)->get_primitive_count(), 10);
}

TEST(PortalMeshes, AMeshlessMapReportsAGenerateCall) {
    auto map = portal_cube_map(7, false);
    EXPECT_TRUE(map->get_meshes().empty());
    // Capture starts once the map is built, so the message has to come from the call below.
    cDovLogCapture log;
    map->generate_meshes();
    EXPECT_TRUE(log.contains("ASSERT: Call to generate meshes on a portalMapModel that isn't supposed to"));
}

}  // namespace
}  // namespace Ivra::Ruvo::test
