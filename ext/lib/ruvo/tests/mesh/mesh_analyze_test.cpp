// crMesh analysis: the closed cube's measures, bounds under a turn, the stride checks and the
// cone mount points.
#include <cmath>
#include <numbers>
#include <sstream>

#include <gtest/gtest.h>

#include "classes/matrix.h"
#include "classes/zone.h"
#include "dov_log_capture.h"
#include "mesh/record_stream.h"
#include "mesh_shapes.h"
#include "util/binary_stream.h"

namespace Ivra::Ruvo::test {
namespace {

// The cube from (0, 0, 0) to (1, 1, 1), twelve triangles wound counter-clockwise from outside.
std::shared_ptr<crMesh> analyze_unit_cube() {
    auto mesh = cube();
    mesh->scale(0.5f);
    mesh->translate(tVec3(0.5, 0.5, 0.5));
    return mesh;
}

// The same cube as six quads (stride 4) whose fan triangles are the twelve above.
std::shared_ptr<crMesh> analyze_quad_cube() {
    auto triangles = analyze_unit_cube();
    auto mesh = std::make_shared<crMesh>(6, 4, false, false, false, false);
    for (int q = 0; q < 6; ++q) {
        const int t = 2 * q;
        const tVec3 corners[] = {triangles->read_vertex(t, 0), triangles->read_vertex(t, 1),
                                 triangles->read_vertex(t, 2), triangles->read_vertex(t + 1, 2)};
        for (int c = 0; c < 4; ++c) mesh->write_vertex(q, c, corners[c]);
    }
    return mesh;
}

std::shared_ptr<crMesh> analyze_clockwise_cube() {
    auto mesh = analyze_unit_cube();
    mesh->flip_winding();
    return mesh;
}

// A cone over the base disc at `base` in the plane z = base.z, apex `height` above it: first a
// fan of `sides` triangles from the base centre (wound to face -z, outward), then the sides.
std::vector<tVec3> analyze_cone(int sides, double radius, double height, const tVec3& base) {
    std::vector<tVec3> corners;
    auto rim = [&](int i) {
        const double a = 2 * std::numbers::pi * (i % sides) / sides;
        return base + tVec3(radius * std::cos(a), radius * std::sin(a), 0);
    };
    for (int i = 0; i < sides; ++i)
        for (const tVec3& p : {base, rim(i + 1), rim(i)}) corners.push_back(p);
    const tVec3 apex = base + tVec3(0, 0, height);
    for (int i = 0; i < sides; ++i)
        for (const tVec3& p : {rim(i), rim(i + 1), apex}) corners.push_back(p);
    return corners;
}

// The mesh as one element (of a file's element count), its face data written into its record and
// read back, as a file gives it (much faster than recalc_norms_and_elements on a large mesh in a
// sanitizer build).
std::shared_ptr<crMesh> analyze_as_one_element(const crMesh& mesh, std::uint32_t count = 1) {
    std::ostringstream record;
    mesh.serialize(record);
    std::string bytes = record.str();
    // The element-data flag follows the name, the two counts, the array flags and the positions.
    const size_t flag_at = 4 + mesh.get_name().size() + 4 + 4 + 1 + size_t(mesh.get_vertex_count()) * 12;
    std::ostringstream elements;
    write_binary<std::uint16_t>(elements, 1);
    write_binary<std::uint32_t>(elements, count);
    for (int p = 0; p < mesh.get_polys(); ++p) {
        const tVec3 a = mesh.read_vertex(p, 0), b = mesh.read_vertex(p, 1), c = mesh.read_vertex(p, 2);
        write_vector(elements, (b - a).cross(c - a).normalized());
        write_vector(elements, (a + b + c) / 3.0);
    }
    for (int p = 0; p < mesh.get_polys(); ++p) write_binary<std::int32_t>(elements, 0);
    bytes.replace(flag_at, 2, elements.str());
    std::istringstream in(bytes);
    return std::make_shared<crMesh>(in);
}

void analyze_expect_near(const tVec3& actual, const tVec3& expected, double tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(MeshAnalyze, ClosedCubeMeasuresByWindingAndStride) {
    // Each far face's triangle weighted at its own centroid: 28/27 and -11/27, where the solid
    // cube about its corner has 2/3 and -1/4.
    const cMatrix3D centroid_weighted(28.0 / 27, -11.0 / 27, -11.0 / 27, -11.0 / 27, 28.0 / 27, -11.0 / 27,
                                      -11.0 / 27, -11.0 / 27, 28.0 / 27);
    const struct {
        const char* name;
        std::shared_ptr<crMesh> mesh;
        float volume;
    } cases[] = {
        {"counter-clockwise triangles", analyze_unit_cube(), 1},
        {"clockwise triangles", analyze_clockwise_cube(), -1},
        {"quads of two fan triangles", analyze_quad_cube(), 1},
    };
    for (const auto& c : cases) {
        cDovLogCapture log;
        const crMesh& mesh = *c.mesh;
        EXPECT_NEAR(mesh.get_volume(), c.volume, 1e-6) << c.name;
        EXPECT_NEAR(mesh.get_surface_area(), 6, 1e-6) << c.name;
        analyze_expect_near(mesh.get_center_of_mass_by_volume(), tVec3(0.5, 0.5, 0.5), 1e-9, c.name);
        analyze_expect_near(mesh.get_vertex_average(), tVec3(0.5, 0.5, 0.5), 1e-9, c.name);
        const cMatrix3D inertia = mesh.get_massless_moment_of_inertia(cMatrix3D(), tVec3(0, 0, 0));
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(inertia.get_element(i), centroid_weighted.get_element(i), 1e-9) << c.name << " element " << i;
        const cZone3D bounds = mesh.get_bounds(cMatrix3D(), tVec3(0, 0, 0));
        EXPECT_EQ(bounds.first, tVec3(0, 0, 0)) << c.name;
        EXPECT_EQ(bounds.second, tVec3(1, 1, 1)) << c.name;
        EXPECT_TRUE(log.lines().empty()) << c.name << ": " << log.lines().front();
    }
}

TEST(MeshAnalyze, BoundsAndInertiaTakeTheMatrixTimesTheColumnMinusTheReference) {
    auto mesh = analyze_unit_cube();
    const cMatrix3D turn(0, -1, 0, 1, 0, 0, 0, 0, 1);  // 90 degrees about Z: (x, y, z) to (-y, x, z)
    const cZone3D bounds = mesh->get_bounds(turn, tVec3(1, 0, 0));
    EXPECT_EQ(bounds.first, tVec3(-2, 0, 0));
    EXPECT_EQ(bounds.second, tVec3(-1, 1, 1));
    // About its centre, the turned cube's tensor is the centred tensor turned: T I T^t.
    const cMatrix3D centred = mesh->get_massless_moment_of_inertia(cMatrix3D(), tVec3(0.5, 0.5, 0.5));
    EXPECT_NEAR(centred.get_element(0), 11.0 / 54, 1e-9);
    EXPECT_NEAR(centred.get_element(1), 1.0 / 108, 1e-9);
    const cMatrix3D turned = mesh->get_massless_moment_of_inertia(turn, tVec3(-0.5, 0.5, 0.5));
    const cMatrix3D expected = turn * centred * turn.transposed();
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(turned.get_element(i), expected.get_element(i), 1e-9) << i;
}

TEST(MeshAnalyze, EmptyAndThinMeshesMeasureNothingAndLogTheirStride) {
    const char* stride_messages[] = {"Must have a stride of 3 or more to calculate the massless moment of inertia",
                                     "Must have a stride of 3 or more to calculate the center of mass by volume",
                                     "Must have a stride of 3 or more to calculate the surface area",
                                     "Must have a stride of 3 or more to calculate the volume"};
    auto segments = std::make_shared<crMesh>(2, 2, false, false, false, false);
    const tVec3 ends[] = {{0, 0, 0}, {1, 2, 3}, {-1, 0, 5}, {2, 2, 2}};
    for (int i = 0; i < 4; ++i) segments->write_vertex(i, ends[i]);
    auto none = std::make_shared<crMesh>(1, 3, false, false, false, false);
    none->reserve(0, 3, false, false, false, false);  // arrays of stride 3, no primitive
    const struct {
        const char* name;
        std::shared_ptr<crMesh> mesh;
        tVec3 low, high;
        bool logs_stride;
    } cases[] = {
        {"no arrays", std::make_shared<crMesh>(), {0, 0, 0}, {0, 0, 0}, true},
        {"no triangles", none, {0, 0, 0}, {0, 0, 0}, false},
        {"stride 2", segments, {-1, 0, 0}, {2, 2, 5}, true},
    };
    for (const auto& c : cases) {
        cDovLogCapture log;
        const cZone3D bounds = c.mesh->get_bounds(cMatrix3D(), tVec3(0, 0, 0));
        EXPECT_EQ(bounds.first, c.low) << c.name;
        EXPECT_EQ(bounds.second, c.high) << c.name;
        EXPECT_EQ(c.mesh->get_surface_area(), 0.0f) << c.name;
        EXPECT_EQ(c.mesh->get_volume(), 0.0f) << c.name;
        c.mesh->get_massless_moment_of_inertia(cMatrix3D(), tVec3(0, 0, 0));
        c.mesh->get_center_of_mass_by_volume();
        EXPECT_TRUE(c.mesh->collect_cones_as_mount_points().empty()) << c.name;
        for (const char* message : stride_messages)
            EXPECT_EQ(log.contains(std::string("ASSERT: ") + message), c.logs_stride) << c.name << ": " << message;
    }
}

TEST(MeshAnalyze, ConesGiveTheirBaseAsMountPoints) {
    const double rim = std::cos(std::numbers::pi / 16);  // the distance of a base edge's midpoint
    auto one = triangles(analyze_cone(16, 1, 2, {0, 0, 0}));
    auto two = analyze_cone(6, 2, 3, {10, 0, 0});
    for (const tVec3& p : analyze_cone(16, 1, 2, {0, 0, 0})) two.push_back(p);
    // 33,000 base faces, past what a 16-bit counter holds, and one side face.
    auto wide_corners = analyze_cone(33'000, 1, 0.5, {0, 0, 1});
    wide_corners.resize(33'001 * 3);
    auto wide = analyze_as_one_element(*triangles(wide_corners));
    const struct {
        const char* name;
        std::shared_ptr<crMesh> mesh;
        std::vector<crMountPoint> points;  // radial, the last base face's, is checked apart
    } cases[] = {
        {"one cone", one, {{{0, 0, 0}, {0, 0, -1}, {}, {rim, rim, 2}}}},
        {"two cones in element order",
         triangles(two),
         {{{10, 0, 0}, {0, 0, -1}, {}, {2 * std::cos(std::numbers::pi / 6), 2 * std::cos(std::numbers::pi / 6), 3}},
          {{0, 0, 0}, {0, 0, -1}, {}, {rim, rim, 2}}}},
        {"a wide base", wide, {{{0, 0, 1}, {0, 0, -1}, {}, {1, 1, 0.5}}}},
    };
    for (const auto& c : cases) {
        if (!c.mesh->get_element_ids()) c.mesh->recalc_norms_and_elements();
        const auto points = c.mesh->collect_cones_as_mount_points();
        ASSERT_EQ(points.size(), c.points.size()) << c.name;
        for (size_t i = 0; i < points.size(); ++i) {
            const std::string what = std::string(c.name) + " " + std::to_string(i);
            analyze_expect_near(points[i].center, c.points[i].center, 1e-6, what);
            analyze_expect_near(points[i].normal, c.points[i].normal, 1e-9, what);
            analyze_expect_near(points[i].extents, c.points[i].extents, 1e-6, what);
        }
    }
    // The last base face of the lone cone is (centre, rim 0, rim 15): its farthest edge is the rim's.
    const tVec3 last_edge = (tVec3(1, 0, 0) + tVec3(std::cos(15 * std::numbers::pi / 8), std::sin(15 * std::numbers::pi / 8), 0)) / 2.0;
    analyze_expect_near(one->collect_cones_as_mount_points().at(0).radial, last_edge, 1e-6, "radial");
}

TEST(MeshAnalyze, ConeWalkRefusesWhatIsNoCone) {
    auto flat = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    flat->recalc_norms_and_elements();
    auto never = triangles(analyze_cone(8, 1, 1, {0, 0, 0}));
    // Element data made for eight more primitives than the mesh now has counts as absent.
    auto stale = triangles(analyze_cone(8, 1, 1, {0, 0, 0}));
    stale->recalc_norms_and_elements();
    stale->reserve(8, 3, false, false, false, false);
    // Stride 2 with element data: the walk would read three corners of every primitive.
    auto segments = std::make_shared<crMesh>(3, 2, false, false, false, false);
    for (int i = 0; i < 6; ++i) segments->write_vertex(i, tVec3(i, i % 2, 0));
    segments->recalc_norms_and_elements();
    auto quads = analyze_quad_cube();
    quads->recalc_norms_and_elements();
    // A file's element count past its primitive count is walked and allocated for no further.
    auto inflated = analyze_as_one_element(*triangles(analyze_cone(8, 1, 1, {0, 0, 0})), 4'000'000'000u);
    const struct {
        const char* name;
        std::shared_ptr<crMesh> mesh;
        const char* log_line;
    } cases[] = {
        {"a lone flat triangle", flat, "Could not validate cone element ID 0"},
        {"no element data", never, nullptr},
        {"stale element data", stale, nullptr},
        {"stride 2", segments, "ASSERT: The collect_cones_as_mount_points only works in triangles mode"},
        {"stride 4", quads, "ASSERT: The collect_cones_as_mount_points only works in triangles mode"},
        {"more elements than primitives", inflated, "ASSERT: Element data of 4000000000 elements for 16 primitives"},
    };
    for (const auto& c : cases) {
        cDovLogCapture log;
        EXPECT_TRUE(c.mesh->collect_cones_as_mount_points().empty()) << c.name;
        if (c.log_line)
            EXPECT_TRUE(log.contains(c.log_line)) << c.name;
        else
            EXPECT_TRUE(log.lines().empty()) << c.name;
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
