// Tests of the geometry helpers: angles, tangents, random points and text measuring.
#include "util/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Ivra {
namespace {

// Checks the geometry helpers against known values, with most weight on degenerate input such as
// zero vectors, equal texture coordinates and cut-off markup. The tests share no state. Several
// helpers return their results through reference arguments, so the tests declare the variables
// first and inspect them after the call. Random helpers are checked only for staying within their
// bounds.
TEST(Geometry, MeasureText) {
    // Colour codes take no width and #N starts a line: "#C8888Hello#Nab" measures 5 for "Hello"
    // and has 2 lines. A lone # at the end counts as a character, while a colour code cut short
    // counts nothing.
    struct Case {
        const char* text;
        uint16_t width;
        uint32_t lines;
    } cases[] = {
        {"#C8888Hello#Nab", 5, 2}, {"x#Py", 5, 2},  {"", 0, 1},        {"abc#", 4, 1},   {"a##b#Sc", 3, 1},
        {"ab\ncdef", 4, 2},        {"abc#C", 3, 1}, {"abc#C88", 3, 1}, {"#C8888", 0, 1}, {"#N#N", 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects 99, so an output that was never written is noticed.
        uint16_t width = 99;
        uint32_t lines = 99;
        measure_text(c.text, width, lines);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(Geometry, MeasureTextSaturatesTheWidth) {
    uint16_t width = 0;
    uint32_t lines = 0;
    // 70000 doesn't fit into 16 bits; plain conversion would wrap to 4464 instead of stopping at
    // 65535.
    measure_text(std::string(70000, 'x'), width, lines);
    EXPECT_EQ(width, 65535);
    EXPECT_EQ(lines, 1u);
}

TEST(Geometry, FullAngle) {
    EXPECT_NEAR(full_angle(1, 0), 0, 1e-6);
    EXPECT_FLOAT_EQ(full_angle(0, 1), 1.5707964f);
    EXPECT_NEAR(full_angle(-1, 0), 3.1415927, 1e-6);
    EXPECT_FLOAT_EQ(full_angle(0, -1), 4.712389f);
    // The zero vector has no direction, yet gives the same three quarters of a turn as (0, -1).
    EXPECT_FLOAT_EQ(full_angle(0, 0), 4.712389f);
    EXPECT_NEAR(full_angle(1, -1), 2 * M_PI - M_PI / 4, 1e-4);
}

TEST(Geometry, AngleBetween) {
    // A zero vector gives 0 where dividing by its length would give NaN.
    EXPECT_EQ(angle_between(1, 0, 0, 0, 0, 0), 0);
    EXPECT_FLOAT_EQ(angle_between(1, 0, 0, 0, 1, 0), 1.5707964f);
    EXPECT_NEAR(angle_between(1, 0, 0, -1, 0, 0), M_PI, 1e-12);
    // Parallel vectors whose cosine rounds past 1 give 0, not NaN.
    EXPECT_FALSE(std::isnan(angle_between(0.1, 0.2, 0.3, 0.1, 0.2, 0.3)));
    EXPECT_EQ(cVector3D<double>(1, 0, 0).angle_to(cVector3D<double>()), 0);
    EXPECT_FLOAT_EQ(cVector3D<double>(0, 0, 2).angle_to(cVector3D<double>(3, 0, 0)), 1.5707964f);
}

TEST(Geometry, TriangleTangent) {
    const cVector3D<double> p0(0, 0, 0), p1(2, 0, 0), p2(0, 3, 0);
    const cVector2D<double> same(0.5, 0.5);
    EXPECT_EQ(triangle_tangent(p0, p1, p2, same, same, same), cVector3D<double>(1, 0, 0));
    // The first texture coordinate grows from p0 to p2, along (0, 3, 0), and the tangent is that
    // direction at length 1.
    const cVector3D<double> tangent = triangle_tangent(p0, p1, p2, cVector2D<double>(0, 0),
                                                       cVector2D<double>(0, 1), cVector2D<double>(1, 0));
    EXPECT_EQ(tangent, cVector3D<double>(0, 1, 0));
}

TEST(Geometry, RandomPointsStayInTheirShapes) {
    for (int i = 0; i < 200; ++i) {
        double x, y, z;
        random_disc_point(x, y);
        EXPECT_LE(x * x + y * y, 1 + 1e-9);
        random_unit_vector(x, y, z);
        EXPECT_NEAR(x * x + y * y + z * z, 1, 1e-9);
        cVector2D<double> point;
        // The last argument is the size, not the far corner: x runs from 1 to 1 + 3, y from 2 to 2
        // + 4.
        random_point_in_box_2d(point, cVector2D<double>(1, 2), cVector2D<double>(3, 4));
        EXPECT_TRUE(point.x >= 1 && point.x <= 4 && point.y >= 2 && point.y <= 6);
        const double r = random_between(-2, 5);
        EXPECT_TRUE(r >= -2 && r <= 5);
    }
}

}  // namespace
}  // namespace Ivra
