// crMesh: joining, copying, deformers, ray casting and the inside test.
#include <gtest/gtest.h>

#include "dov_log_capture.h"
#include "mesh/deformer.h"
#include "mesh_shapes.h"
#include "util/strings.h"

namespace Ivra::Ruvo::test {
namespace {

// Checks crMesh on small meshes from triangles() and cube(), or on corners written by hand. Each
// test builds its own mesh, runs one operation and compares counts, arrays or ray hits with values
// worked out beforehand, so the tests share no meshes and do not depend on their order. Face
// normals and element ids exist only after recalc_norms_and_elements(), and ray casting changes
// its answer with them. Where a message is expected, the log capture is created before the call
// that logs it.
TEST(MeshModel, JoinKeepsOnlySharedArraysAndPlacesTheSecondBehindTheFirst) {
    auto with_normals = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, false, true);
    auto plain = triangles({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {7, 0, 0}, {8, 0, 0}, {7, 1, 0}});
    crMesh joined(*with_normals, *plain);
    EXPECT_EQ(joined.get_polys(), 3);
    EXPECT_EQ(joined.get_stride(), 3);
    // Only the first source has normals, so the joined mesh has none at all rather than an array
    // filled for half its corners.
    EXPECT_EQ(joined.get_normals(), nullptr);
    // The first source has one triangle, so index 1 * 3 = 3 is the first corner of the second.
    // Index 8 is the last of the 3 * 3 = 9 joined corners.
    EXPECT_EQ(joined.get_vertex(with_normals->get_polys() * 3), tVec3(5, 0, 0));
    EXPECT_EQ(joined.get_vertex(8), tVec3(7, 1, 0));
    EXPECT_TRUE(joined.get_name().empty());
    EXPECT_FALSE(joined.has_element_data());
}

TEST(MeshModel, AFailedJoinLogsAndGivesAnEmptyMesh) {
    auto tri = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // One primitive of stride 4 counts as initialized data, so joining it with a triangle gets as
    // far as the stride check.
    crMesh quad(1, 4, false, false, false, false);
    const struct {
        // The crMesh() temporaries bound to these references live as long as the array, because
        // brace initialization of an aggregate extends their lifetime. Building the cases through
        // a constructor would leave them dangling.
        const cGraphicsRenderCache& first;
        const cGraphicsRenderCache& second;
        const char* message;
    } cases[] = {
        {crMesh(), *tri, "Source 1 has no initialized data"},
        {*tri, crMesh(), "Source 2 has no initialized data"},
        {*tri, quad, "Source 2 and Source 1 don't have matching polystrides"},
    };
    for (const auto& c : cases) {
        cDovLogCapture log;
        crMesh joined(c.first, c.second);
        EXPECT_EQ(joined.get_polys(), 0) << c.message;
        EXPECT_EQ(joined.get_arrays(), nullptr) << c.message;
        EXPECT_TRUE(log.contains(std::string("ASSERT: ") + c.message)) << c.message;
    }
}

TEST(MeshModel, CopyKeepsElementsButNotDeformers) {
    auto mesh = cube();
    mesh->set_name("box");
    mesh->recalc_norms_and_elements();
    mesh->add_deformer(std::make_shared<crMeshDeformer>("arm"), "arm");
    crMesh copy(*mesh);
    EXPECT_EQ(copy.get_name(), "box");
    ASSERT_TRUE(copy.has_element_data());
    // All twelve triangles of the cube hang together through shared corner positions, which makes
    // one element.
    EXPECT_EQ(copy.get_element_count(), 1u);
    for (int p = 0; p < mesh->get_polys(); ++p) {
        EXPECT_EQ(copy.get_element_ids()[p], mesh->get_element_ids()[p]);
        EXPECT_EQ(copy.get_face_normals()[p], mesh->get_face_normals()[p]);
    }
    EXPECT_TRUE(copy.get_deformers().empty());
    EXPECT_EQ(copy.get_vertex(35), mesh->get_vertex(35));
    EXPECT_EQ(crMesh(crMesh("empty")).get_arrays(), nullptr);
}

TEST(MeshModel, DeformersAreKeyedByTheNameHashAndReplaced) {
    crMesh mesh;
    // The two deformers have names of their own, but both are added under "arm". The key comes
    // from that argument, so the second takes the place of the first.
    auto first = std::make_shared<crMeshDeformer>("a"), second = std::make_shared<crMeshDeformer>("b");
    mesh.add_deformer(first, "arm");
    mesh.add_deformer(second, "arm");
    ASSERT_EQ(mesh.get_deformers().size(), 1u);
    EXPECT_EQ(mesh.get_deformers().at(hash64("arm")), second);
}

TEST(MeshModel, StrideFourReportsOneIdentifierPerFanTriangle) {
    crMesh mesh(2, 4, false, false, false, false);
    const tVec3 quad[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int c = 0; c < 4; ++c) {
        // Primitive 0 is moved 5 along x, out of reach of the rays, so the hits come from
        // primitive 1 and the identifier has to carry a primitive index other than zero.
        mesh.write_vertex(0, c, quad[c] + tVec3(5, 0, 0));
        mesh.write_vertex(1, c, quad[c]);
    }
    const struct {
        double x, y;
        // The fan splits the square along the diagonal from corner 0 to corner 2. The point (0.7,
        // 0.2) lies in the first triangle and gives 16; (0.2, 0.7) lies in the second and gives
        // 17.
        int id;
    } cases[] = {{0.7, 0.2, 16}, {0.2, 0.7, 17}};
    for (const auto& c : cases) {
        const cRay ray({c.x, c.y, 1}, {0, 0, -1}, 0);
        const auto hit = mesh.raycast(ray);
        EXPECT_TRUE(hit.hit);
        EXPECT_EQ(hit.user_value, c.id);
        EXPECT_NEAR(hit.distance, 1.0, 1e-6);
        ASSERT_EQ(mesh.raycast_all(ray, 0, true).size(), 1u);
    }
    // One-sided: from below, the faces look away.
    EXPECT_FALSE(mesh.raycast(cRay({0.7, 0.2, -1}, {0, 0, 1}, 0)).hit);
    // A mesh without arrays can be asked too: it answers a miss, whose normal is +y and not zero.
    const auto miss = crMesh().raycast(cRay({0, 0, 1}, {0, 0, -1}, 0));
    EXPECT_FALSE(miss.hit);
    EXPECT_EQ(miss.normal, tVec3(0, 1, 0));
}

TEST(MeshModel, HitsComeNearestFirstAndParallelFacesAreSkipped) {
    auto mesh = cube();
    // With x = 0.3 and y = -0.2 the ray keeps off the diagonal x = y, where the two triangles of a
    // face meet. It enters at z = -1, distance 4, and leaves at z = 1, distance 6; the far face is
    // met from behind and still counts. The four side faces are parallel to the ray.
    const auto hits = mesh->raycast_all(cRay({0.3, -0.2, -5}, {0, 0, 1}, 0), 0, true);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_NEAR(hits[0].point.z, -1, 1e-9);
}

TEST(MeshModel, ARayAlongTheStoredFaceNormalsPlaneSkipsThePrimitive) {
    crMesh quad(1, 4, false, false, false, false);
    const tVec3 corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int c = 0; c < 4; ++c) quad.write_vertex(0, c, corners[c]);
    quad.recalc_norms_and_elements();
    // Lift one corner: the second fan triangle now crosses the ray, the stored normal stays +z.
    quad.write_vertex(0, 3, {0, 1, 0.5});
    // The ray runs along x, at right angles to the stored +z normal, so the whole primitive is
    // passed over although its second triangle is in the way.
    const cRay ray({-1, 0.6, 0.1}, {1, 0, 0}, 0);
    EXPECT_TRUE(quad.raycast_all(ray, 0, true).empty());
    // Without stored normals the triangles are judged by their own corners. The lifted one, from
    // corners 0, 2 and 3, lies on z = 0.5 * (y - x), so y = 0.6 and z = 0.1 give x = 0.4, inside
    // the triangle. The first triangle is still flat and parallel to the ray, which leaves one hit
    // with identifier 1.
    quad.clear_elements();
    const auto hits = quad.raycast_all(ray, 0, true);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].user_value, 1);
}

TEST(MeshModel, IsInsideFollowsTheParityOfHits) {
    auto mesh = cube();
    // Counted along +z, a start at the centre height crosses one face, an odd number and so
    // inside. From z = -3 the ray crosses two, and from x = 3 it passes the cube by.
    const struct {
        tVec3 point;
        size_t hits;
        bool inside;
    } cases[] = {{{0.3, -0.2, 0}, 1, true}, {{0.3, -0.2, -3}, 2, false}, {{3, 0, 0}, 0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(mesh->raycast_all(cRay(c.point, {0, 0, 1}, 0), 0, true).size(), c.hits);
        EXPECT_EQ(mesh->is_inside(c.point, 0), c.inside);
    }
}

TEST(MeshModel, ElementDataOfAnotherPrimitiveCountIsAbsent) {
    auto mesh = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->recalc_norms_and_elements();
    ASSERT_TRUE(mesh->has_element_data());
    // The mesh now has 40 primitives while its element data was made for one. The accessors have
    // to report it as absent, with null and zero, or a loop over get_polys() would run past the
    // arrays.
    mesh->reserve(40, 3, false, false, false, false);
    EXPECT_FALSE(mesh->has_element_data());
    EXPECT_EQ(mesh->get_face_normals(), nullptr);
    EXPECT_EQ(mesh->get_element_count(), 0u);
    // Readers walk 40 primitives without touching the one-entry arrays.
    mesh->raycast_all(cRay({0.2, 0.2, 1}, {0, 0, -1}, 0), 0, true);
    crMesh copy(*mesh);
    EXPECT_FALSE(copy.has_element_data());
    std::ostringstream out;
    // Neither the copy above nor a round trip through a stream may bring the outdated element data
    // back.
    mesh->serialize(out);
    crMesh back;
    std::istringstream in(out.str());
    back.deserialize(in);
    EXPECT_FALSE(back.has_element_data());
}

}  // namespace
}  // namespace Ivra::Ruvo::test
