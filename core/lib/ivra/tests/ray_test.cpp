// Tests of cRay (triangle hits, clipping, end points, binary form), cRaycastable and the cameras.
#include "classes/ray.h"

#include <gtest/gtest.h>

#include <sstream>

#include "classes/camera.h"

namespace Ivra {
namespace {

using cReal3 = cVector3D<double>;

// A right triangle in the plane z = 0. In this order its normal is (0, 0, 1), the same way the
// test rays travel, so its front faces away from them.
const cReal3 q0(0, 0, 0), q1(1, 0, 0), q2(0, 1, 0);

TEST(Ray, TriangleHits) {
    struct Case {
        const char* what;
        cReal3 origin;
        // Zero means unbounded, not an empty ray.
        double length;
        bool two_sided;
        bool reversed;  // q0, q2, q1: the normal faces the ray
        bool hit;
    };
    // The plane is 1 away from the origins at z = -1, so length 0.5 falls short and 2 reaches it.
    // The long edge is x + y = 1: (0.5, 0.5) lies on it and hits, (0.6, 0.6) lies beyond it and
    // misses.
    const Case cases[] = {
        {"two-sided", {0, 0, -1}, 0, true, false, true},
        {"one-sided, facing away", {0, 0, -1}, 0, false, false, false},
        {"one-sided, facing the ray", {0, 0, -1}, 0, false, true, true},
        {"too short", {0, 0, -1}, 0.5, true, false, false},
        {"long enough", {0, 0, -1}, 2, true, false, true},
        {"on the long edge", {0.5, 0.5, -1}, 0, true, false, true},
        {"on a corner", {1, 0, -1}, 0, true, false, true},
        {"outside", {0.6, 0.6, -1}, 0, true, false, false},
        {"behind the origin", {0.2, 0.2, 1}, 0, true, false, false},
    };
    for (const Case& c : cases) {
        const cRay ray(c.origin, cReal3(0, 0, 1), c.length);
        // Swapping two corners turns the computed normal round. The 7 is a caller's value that
        // must come back with a hit.
        const cRaycastResult r =
            c.reversed ? ray.intersect_triangle(q0, q2, q1, std::nullopt, 1e-6f, c.two_sided, 7)
                       : ray.intersect_triangle(q0, q1, q2, std::nullopt, 1e-6f, c.two_sided, 7);
        EXPECT_EQ(r.hit, c.hit) << c.what;
        // A miss returns the default result, including the normal (0, 1, 0), and does not carry
        // the 7.
        if (!r.hit) {
            EXPECT_EQ(r.point, cReal3());
            EXPECT_EQ(r.normal, cReal3(0, 1, 0));
            EXPECT_EQ(r.distance, 0);
            EXPECT_EQ(r.user_value, 0);
        } else {
            EXPECT_EQ(r.point, cReal3(c.origin.x, c.origin.y, 0)) << c.what;
            EXPECT_DOUBLE_EQ(r.distance, 1) << c.what;
            EXPECT_EQ(r.user_value, 7);
        }
    }
    const cRay ray(cReal3(0, 0, -1), cReal3(0, 0, 1), 0);
    // The computed normal follows the corner order and is not turned towards the ray, even for a
    // two-sided hit.
    EXPECT_EQ(ray.intersect_triangle(q0, q1, q2, std::nullopt, 0, true).normal, cReal3(0, 0, 1));
    // A given normal comes back as it is, even when it is not a unit vector.
    EXPECT_EQ(ray.intersect_triangle(q0, q1, q2, cReal3(0, 0, -3), 0, false).normal, cReal3(0, 0, -3));
    // A degenerate triangle misses.
    EXPECT_FALSE(ray.intersect_triangle(q0, q1, cReal3(2, 0, 0), cReal3(0, 0, 1), 0, true).hit);
}

TEST(Ray, ClipToZone) {
    const cZone3D box(cReal3(-1, -1, -1), cReal3(1, 1, 1));
    struct Case {
        const char* what;
        cRay ray;
        cReal3 origin;
        double length;
    };
    // Clipping moves the origin to the entry point and keeps what is left inside. From x = -5 a
    // length of 4.5 ends at -0.5, so 0.5 remains after entering at -1; a length of 10 passes
    // through and leaves the full width of 2.
    const Case cases[] = {
        {"inside, unbounded", cRay({0, 0.5, 0}, {1, 0, 0}, 0), {0, 0.5, 0}, 1},
        {"outside, unbounded", cRay({-5, 0, 0}, {1, 0, 0}, 0), {-1, 0, 0}, 2},
        {"outside, bounded", cRay({-5, 0, 0}, {1, 0, 0}, 4.5), {-1, 0, 0}, 0.5},
        {"through, bounded", cRay({-5, 0, 0}, {1, 0, 0}, 10), {-1, 0, 0}, 2},
        {"pointing away", cRay({5, 0, 0}, {1, 0, 0}, 0), {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        const cRay clipped = c.ray.clip_to_zone(box);
        EXPECT_EQ(clipped.get_origin(), c.origin) << c.what;
        EXPECT_DOUBLE_EQ(clipped.get_length(), c.length) << c.what;
    }
    // A ray that misses the box comes back all zero. Length 0 also stands for unbounded, so the
    // zero direction is what marks the miss.
    EXPECT_EQ(cRay({5, 0, 0}, {1, 0, 0}, 0).clip_to_zone(box).get_direction(), cReal3());
}

TEST(Ray, EndPoints) {
    cRay ray(cReal3(1, 1, 1), cReal3(1, 0, 0), 2);
    EXPECT_EQ(ray.get_end_point(), cReal3(3, 1, 1));
    // The argument is a distance, not a fraction: 0.5 along a ray of length 2 gives x = 1.5.
    EXPECT_EQ(ray.point_at(0.5), cReal3(1.5, 1, 1));
    // Moving the origin keeps the end point, so direction and length are recomputed: from (3, 1,
    // -3) to (3, 1, 1) is 4 along z. set_end_point keeps the origin instead.
    ray.set_origin(cReal3(3, 1, -3));
    EXPECT_EQ(ray.get_end_point(), cReal3(3, 1, 1));
    EXPECT_EQ(ray.get_direction(), cReal3(0, 0, 1));
    EXPECT_DOUBLE_EQ(ray.get_length(), 4);
    ray.set_end_point(cReal3(3, 4, -3));
    EXPECT_EQ(ray.get_direction(), cReal3(0, 1, 0));
    EXPECT_DOUBLE_EQ(ray.get_length(), 3);
    // Only the other ray's direction times length is added, and its origin (9, 9, 9) is ignored:
    // (0, 3, 0) + (0, 0, 4) moves the end to (3, 4, 1).
    ray += cRay(cReal3(9, 9, 9), cReal3(0, 0, 1), 4);
    EXPECT_EQ(ray.get_origin(), cReal3(3, 1, -3));
    EXPECT_EQ(ray.get_end_point(), cReal3(3, 4, 1));
    ray -= cReal3(1, 0, 0);
    EXPECT_EQ(ray.get_origin(), cReal3(2, 1, -3));
}

class cFixedTarget : public cRaycastable {
public:
    explicit cFixedTarget(double distance) : _distance(distance) {}
    cRaycastResult raycast(const cRay& ray) const override {
        cRaycastResult r;
        // A bounded ray that ends exactly at the target counts as a miss, so a second target at
        // the same distance does not replace the first.
        if (ray.get_length() != 0 && ray.get_length() <= _distance) return r;
        r.hit = true;
        r.distance = _distance;
        return r;
    }

private:
    double _distance;
};

TEST(Ray, RaycastAndLimitKeepsTheNearestHit) {
    cRay ray(cReal3(), cReal3(1, 0, 0), 0);
    // A hit shortens the ray to its distance, here 3. The target at 5 is then out of reach, so
    // testing targets in turn leaves the nearest hit.
    EXPECT_TRUE(cFixedTarget(3).raycast_and_limit(ray).hit);
    EXPECT_EQ(ray.get_length(), 3);
    EXPECT_FALSE(cFixedTarget(5).raycast_and_limit(ray).hit);
    EXPECT_EQ(ray.get_length(), 3);
}

TEST(Ray, BinaryForm) {
    std::stringstream io;
    cRay(cReal3(1, 2, 3), cReal3(0, 0, 1), 2.5).serialize(io);
    // Seven doubles of eight bytes each: origin, direction and length. Unlike matrices, rays keep
    // double precision.
    EXPECT_EQ(io.str().size(), 56u);
    cRay back;
    back.deserialize(io);
    EXPECT_EQ(back.get_origin(), cReal3(1, 2, 3));
    EXPECT_EQ(back.get_direction(), cReal3(0, 0, 1));
    EXPECT_EQ(back.get_length(), 2.5);
}

TEST(Camera, EqualityAndDimensions) {
    cCamera2D a, b;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.zoom(), 1.0f);
    // Zoom is compared exactly: this literal becomes the next float after 1 and already makes the
    // cameras differ.
    b.set_zoom(1.0000001f);
    EXPECT_NE(a, b);
    const cCamera3D c(cReal3(1, 2, 3), cMatrix3D());
    EXPECT_EQ(c, cCamera3D(cReal3(1 + 5e-9, 2 - 5e-9, 3 + 5e-9), cMatrix3D()));
    EXPECT_NE(c, cCamera3D(cReal3(1, 2, 3), cMatrix3D(1, 0, 0, 0, 1, 0, 0, 0, -1)));
    const cCamera& flat = a;
    const cCamera& deep = c;
    EXPECT_EQ(flat.get_dimension_count(), 2);
    EXPECT_EQ(deep.get_dimension_count(), 3);
}

TEST(Camera, BinaryForms) {
    std::stringstream io;
    const cCamera2D flat(cVector2D<double>(3, -4), 2.5f);
    flat.serialize(io);
    // Two doubles and a float make 20 bytes. The 3D camera adds 60: three doubles for the position
    // and 36 bytes for the matrix.
    EXPECT_EQ(io.str().size(), 20u);
    cCamera3D deep;
    deep.orientation().rotate_z(0.3);
    deep.position().set(1, 2, 3);
    deep.serialize(io);
    EXPECT_EQ(io.str().size(), 20u + 60u);
    cCamera2D flat_back;
    cCamera3D deep_back;
    // The two forms follow each other without a separator, so they must be read in the order they
    // were written.
    flat_back.deserialize(io);
    deep_back.deserialize(io);
    EXPECT_EQ(flat_back, flat);
    // The rotation went through single precision, so this equality relies on the matrix tolerance.
    EXPECT_EQ(deep_back, deep);
}

}  // namespace
}  // namespace Ivra
