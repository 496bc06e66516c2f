// crMesh processing: elements against the connecting passes, face data, composite, transforms.
#include <cmath>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "classes/matrix.h"
#include "dov_log_capture.h"
#include "mesh_shapes.h"

namespace Ivra::Ruvo::test {
namespace {

// Checks the passes that derive data from a crMesh or change it in place. ids_of() copies the
// element ids into a vector for comparison, so recalc_norms_and_elements() has to have run on the
// mesh. reference_ids() works out the same ids slowly from the corner positions alone, and the
// random test holds the two against each other. The other tests use small meshes whose normals,
// centres, kept triangles and moved corners can be worked out by hand.
std::vector<int> ids_of(const crMesh& mesh) {
    return std::vector<int>(mesh.get_element_ids(), mesh.get_element_ids() + mesh.get_polys());
}

// The connecting passes as written: grow each element from its lowest primitive until a pass adds nothing.
std::vector<int> reference_ids(const crMesh& mesh) {
    const int polys = mesh.get_polys(), stride = mesh.get_stride();
    // -1 marks a primitive that belongs to no element yet.
    std::vector<int> ids(polys, -1);
    int count = 0;
    for (int k = 0; k < polys; ++k) {
        // Whatever is still unmarked here is the lowest primitive of a new element, so ids are
        // given out in the order of those lowest primitives, without gaps.
        if (ids[k] != -1) continue;
        ids[k] = count;
        std::vector<tVec3> list;
        for (int c = 0; c < stride; ++c) list.push_back(mesh.read_vertex(k, c));
        // One pass is not enough, as a later primitive can bring in the corner that an earlier one
        // needs. In the "reversed chain" case below, the first pass adds triangle 2, the second
        // reaches triangle 1 through (8, 0, 0), and the third adds nothing and ends the loop.
        for (bool grew = true; grew;) {
            grew = false;
            for (int m = k + 1; m < polys; ++m) {
                bool touches = false;
                for (int c = 0; c < stride && !touches; ++c)
                    for (const auto& q : list) touches = touches || q == mesh.read_vertex(m, c);
                if (!touches) continue;
                // An id already set needs no check. An earlier element was grown until nothing
                // more touched it, so its primitives share no corner with this one, and the write
                // can only repeat the current id.
                ids[m] = count;
                for (int c = 0; c < stride; ++c) {
                    const tVec3 p = mesh.read_vertex(m, c);
                    bool known = false;
                    for (const auto& q : list) known = known || q == p;
                    // Only a new position asks for another pass. As the corners are finite in
                    // number, the loop has to end.
                    if (!known) {
                        list.push_back(p);
                        grew = true;
                    }
                }
            }
        }
        ++count;
    }
    return ids;
}

TEST(MeshProcess, ElementsJoinPrimitivesThroughSharedCorners) {
    const struct {
        const char* name;
        std::vector<tVec3> corners;
        std::vector<int> ids;
        unsigned count;
    } cases[] = {
        {"two apart", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}}, {0, 1}, 2},
        {"one shared corner", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}}, {0, 0}, 1},
        // Triangle 2 touches triangle 0, triangle 1 only triangle 2: a second pass finds it.
        {"reversed chain",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {8, 0, 0}, {9, 0, 0}, {8, 1, 0}, {1, 0, 0}, {8, 0, 0}, {4, 4, 0}},
         {0, 0, 0},
         1},
        {"later pair", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {5, 1, 0}, {7, 7, 0}, {7, 8, 0}},
         {0, 1, 1},
         2},
    };
    for (const auto& c : cases) {
        // triangles() stores every corner separately, so primitives can be joined only by equal
        // positions, not by shared indices.
        auto mesh = triangles(c.corners);
        mesh->recalc_norms_and_elements();
        EXPECT_EQ(ids_of(*mesh), c.ids) << c.name;
        EXPECT_EQ(mesh->get_element_count(), c.count) << c.name;
    }
}

TEST(MeshProcess, ElementsMatchTheConnectingPassesOnRandomMeshes) {
    // The fixed seed lets a failing round be repeated with the same toolchain.
    std::mt19937 random(81);
    // Whole coordinates from 0 to 5 make corners coincide exactly and often. Two rounds in three
    // are flat, with 36 possible positions for 36 or 48 corners, depending on the stride.
    std::uniform_int_distribution<int> coordinate(0, 5);
    for (int round = 0; round < 40; ++round) {
        const int stride = 3 + round % 2;
        crMesh mesh(12, stride, false, false, false, false);
        for (int i = 0; i < 12 * stride; ++i)
            mesh.write_vertex(i, tVec3(coordinate(random), coordinate(random), round % 3 ? 0 : coordinate(random)));
        mesh.recalc_norms_and_elements();
        const auto expected = reference_ids(mesh);
        EXPECT_EQ(ids_of(mesh), expected) << round;
        // The ids start at 0 and have no gaps, so the highest plus one is the count.
        EXPECT_EQ(mesh.get_element_count(), unsigned(*std::max_element(expected.begin(), expected.end()) + 1));
    }
}

TEST(MeshProcess, PlanarQuadHasTheCommonNormalAndTheMeanOfItsCentroids) {
    crMesh quad(1, 4, false, false, false, false);
    const tVec3 corners[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    for (int c = 0; c < 4; ++c) quad.write_vertex(0, c, corners[c]);
    quad.recalc_norms_and_elements();
    EXPECT_EQ(quad.get_face_normals()[0], tVec3(0, 0, 1));
    // The fan's centroids are (4/3, 2/3, 0) and (2/3, 4/3, 0), whose mean is (1, 1, 0) up to
    // rounding.
    const tVec3 first = (corners[0] + corners[1] + corners[2]) / 3.0, second = (corners[0] + corners[2] + corners[3]) / 3.0;
    EXPECT_EQ(quad.get_face_centers()[0], (first + second) / 2.0);
}

TEST(MeshProcess, RecalcOnNothingLogsAndLeavesEmptyData) {
    const struct {
        int polys, stride;
        const char* message;
    } cases[] = {{0, 0, "No model data to process"}, {2, 2, "Must have a stride of 3 or more to recalc norms and elements"}};
    for (const auto& c : cases) {
        cDovLogCapture log;
        crMesh mesh(c.polys, c.stride, false, false, false, false);
        mesh.recalc_norms_and_elements();
        EXPECT_TRUE(log.contains(std::string("ASSERT: ") + c.message));
        // This is an upper bound only: it forces zero for the empty mesh but allows up to two
        // elements for the two primitives of stride 2.
        EXPECT_LE(mesh.get_element_count(), unsigned(c.polys));
    }
}

TEST(MeshProcess, CompositeKeepsTrianglesByTheirCornersInside) {
    auto box = cube();
    // The first triangle lies wholly inside the cube; the second has one corner outside, at z = 4.
    // Asking for all corners keeps one triangle, and accepting any corner keeps both.
    auto other = triangles({{0.1, 0.2, 0.1}, {0.5, 0.1, 0.1}, {0.3, 0.6, 0.2}, {0.1, 0.2, 0.1}, {0.5, 0.1, 0.1}, {0.3, 0.6, 4}},
                           true, true);
    const struct {
        bool any_corner;
        size_t kept;
    } cases[] = {{false, 1}, {true, 2}};
    for (const auto& c : cases) {
        auto result = box->composite(*other, 0, c.any_corner);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->get_name(), "composite");
        ASSERT_EQ(size_t(result->get_polys()), c.kept);
        // The result has tangents and colours although the source was made without either.
        EXPECT_NE(result->get_tangents(), nullptr);
        EXPECT_NE(result->get_colors(), nullptr);
        for (int i = 0; i < result->get_vertex_count(); ++i) {
            // The kept triangles are the leading ones of the source, so corner i of the result
            // matches corner i of the source in both cases.
            EXPECT_EQ(result->get_vertex(i), other->get_vertex(i));
            EXPECT_EQ(result->get_uv(i), other->get_uv(i));
            EXPECT_EQ(result->get_normal(i), other->get_normal(i));
        }
    }
    auto outside = triangles({{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, true, true);
    // When no triangle is kept the answer is a null pointer, not an empty mesh, so callers have to
    // test it.
    EXPECT_EQ(box->composite(*outside, 0, true), nullptr);
    // Fewer than three corners: nothing to keep, nothing read past the primitive.
    crMesh lines(2, 2, true, true, false, false);
    EXPECT_EQ(box->composite(lines, 0, true), nullptr);
}

TEST(MeshProcess, FlipWindingSwapsCornersOneAndTwoInEveryArray) {
    auto mesh = std::make_shared<crMesh>(1, 3, true, true, true, true);
    for (int c = 0; c < 3; ++c) {
        // The comparisons turn into 0 or 1 and give the corners (0, 0, 0), (1, 0, 0) and (0, 1,
        // 0). The other arrays carry the corner number c, so an array left out of the swap shows
        // up.
        mesh->write(c, tVec3(c == 1, c == 2, 0), tVec2(c, 0), tVec3(0, 0, c), cColor(float(c), 0, 0, 1));
        mesh->write_tangent(c, tVec3(c, c, c));
    }
    mesh->recalc_norms_and_elements();
    const tVec3 normal = mesh->get_face_normals()[0];
    mesh->flip_winding();
    EXPECT_EQ(mesh->get_vertex(1), tVec3(0, 1, 0));
    EXPECT_EQ(mesh->get_vertex(2), tVec3(1, 0, 0));
    EXPECT_EQ(mesh->get_uv(1), tVec2(2, 0));
    EXPECT_EQ(mesh->get_normal(2), tVec3(0, 0, 1));
    EXPECT_EQ(mesh->get_tangent(1), tVec3(2, 2, 2));
    EXPECT_EQ(mesh->get_color(1).r, 2.0f);
    EXPECT_EQ(mesh->get_vertex(0), tVec3(0, 0, 0));
    // The stored face normal is not turned round with the winding, so afterwards it points against
    // the new corner order.
    EXPECT_EQ(mesh->get_face_normals()[0], normal);
}

TEST(MeshProcess, TransformsMoveWhatTheyOwn) {
    auto mesh = triangles({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, true, true);
    mesh->recalc_norms_and_elements();
    const tVec3 centre = mesh->get_face_centers()[0];
    // The steps build on one another, so their order matters. Corner 0 goes from (1, 0, 0) to (2,
    // 2, 3), is scaled to (4, 2, 1.5) and doubled to (8, 4, 3), and the quarter turn, x to -y and
    // y to x, gives (-4, 8, 3).
    mesh->translate({1, 2, 3});
    EXPECT_EQ(mesh->get_vertex(0), tVec3(2, 2, 3));
    EXPECT_EQ(mesh->get_face_centers()[0], centre + tVec3(1, 2, 3));
    mesh->scale(tVec3(2, 1, 0.5));
    EXPECT_EQ(mesh->get_vertex(0), tVec3(4, 2, 1.5));
    mesh->scale(2.0f);
    EXPECT_EQ(mesh->get_vertex(0), tVec3(8, 4, 3));
    // A quarter turn about z: x goes to y.
    mesh->rotate(cMatrix3D(0, -1, 0, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(mesh->get_vertex(0), tVec3(-4, 8, 3));
    // triangles() writes normals of length 2, and that length is still there until
    // normalize_normals() is called.
    EXPECT_EQ(mesh->get_normal(0), tVec3(0, 0, 2));
    mesh->normalize_normals();
    EXPECT_EQ(mesh->get_normal(0), tVec3(0, 0, 1));
    mesh->write_uv(0, tVec2(1, 0));
    mesh->rotate_uvs(float(std::numbers::pi / 2));
    // The angle is a rounded float, hence the tolerances. The uv goes from (1, 0) to (0, 1), then
    // (1, 2) after the shift and (2, 6) after scaling.
    EXPECT_NEAR(mesh->get_uv(0).x, 0, 1e-6);
    EXPECT_NEAR(mesh->get_uv(0).y, 1, 1e-6);
    mesh->translate_uvs(tVec2(1, 1));
    mesh->scale_uvs(tVec2(2, 3));
    EXPECT_NEAR(mesh->get_uv(0).x, 2, 1e-6);
    EXPECT_NEAR(mesh->get_uv(0).y, 6, 1e-5);
    // Turning the uvs of a mesh that has none throws instead of doing nothing.
    EXPECT_THROW(triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})->rotate_uvs(1), std::runtime_error);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
