// Tests of cSpline3D: growth, linear and cubic sampling, closest parameters, faults, binary and text forms.
#include "classes/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace Ivra {
namespace {

using cReal3 = cVector3D<double>;

cSpline3D line(bool closed) { return cSpline3D(std::deque<cReal3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, closed); }

TEST(Spline, CapacityGrowsByDoubling) {
    cSpline3D s;
    EXPECT_EQ(s.get_capacity(), 8);
    std::vector<std::int32_t> seen;
    for (int i = 0; i < 17; ++i) {
        s.add_point(cReal3(i, 0, 0));
        seen.push_back(s.get_capacity());
    }
    EXPECT_EQ(seen[7], 8);
    EXPECT_EQ(seen[8], 16);
    EXPECT_EQ(seen[15], 16);
    EXPECT_EQ(seen[16], 32);
    EXPECT_EQ(s.get_point_count(), 17);
    EXPECT_EQ(s.get_point(16), cReal3(16, 0, 0));

    // A spline made from an empty array starts at capacity 0 and grows to 1, 2, 4.
    cSpline3D from_array(nullptr, 0, false);
    for (std::int32_t expected : {1, 2, 4, 4}) {
        from_array.add_point(cReal3());
        EXPECT_EQ(from_array.get_capacity(), expected);
    }
}

TEST(Spline, LinearPoints) {
    struct Case {
        bool closed;
        double t;
        cReal3 expected;
        bool normalized;
    };
    const Case cases[] = {
        {false, 2, {2, 0, 0}, false},  // the last point ends the last segment
        {false, 0.5, {0.5, 0, 0}, false},
        {false, 1, {2, 0, 0}, true},
        {false, 3.5, {2, 0, 0}, false},  // indices clamp on an open spline
        {false, -1, {0, 0, 0}, false},
        {true, 2.5, {1, 0, 0}, false},  // halfway from the last point back to the first
        {true, 1, {0, 0, 0}, true},     // t = 3 wraps to the first point
    };
    for (const Case& c : cases) {
        const cSpline3D s = line(c.closed);
        const cReal3 p = c.normalized ? s.get_linear_point_normalized(c.t) : s.get_linear_point(c.t);
        EXPECT_EQ(p, c.expected) << (c.closed ? "closed" : "open") << " t=" << c.t;
    }
}

TEST(Spline, CubicPointsPassThroughTheControlPoints) {
    const cSpline3D s(std::deque<cReal3>{{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 4, 2}}, false);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.get_cubic_point(i), s.get_point(i)) << i;
    EXPECT_EQ(s.get_cubic_point_normalized(1), cReal3(4, 4, 2));
    // On a straight line with even spacing the middle of a segment is the midpoint.
    EXPECT_EQ(line(false).get_cubic_point(0.5), cReal3(0.5, 0, 0));
    EXPECT_EQ(line(true).get_cubic_point(3), cReal3(0, 0, 0));
}

TEST(Spline, ClosestParameter) {
    const cSpline3D s(std::deque<cReal3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false);
    EXPECT_NEAR(s.find_closest_parameter(cReal3(1.5, 0.2, 0), 1e-3, 20), 1.5, 1e-3);
    EXPECT_NEAR(s.find_closest_parameter_normalized(cReal3(1.5, 0.2, 0), 1e-3, 20), 0.5, 1e-3);
    // A target on a control point takes no step.
    EXPECT_EQ(s.find_closest_parameter(cReal3(2, 0, 0), 1e-3, 20), 2);
    // A negative step budget takes no steps at all.
    EXPECT_EQ(s.find_closest_parameter(cReal3(1.4, 1, 0), 1e-3, -1), 1);

    const cSpline3D same(std::deque<cReal3>{{1, 1, 1}, {1, 1, 1}}, false);
    try {
        same.find_closest_parameter(cReal3(5, 5, 5), 1e-3, 10);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error, spline forward guess comes out to zero");
    }

    // A closed spline keeps its parameter within one turn.
    const cSpline3D ring(std::deque<cReal3>{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, true);
    const double p = ring.find_closest_parameter(cReal3(0.7, -0.7, 0), 1e-4, 30);
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 4);
    EXPECT_NEAR(p, 3.5, 0.05);
}

TEST(Spline, Faults) {
    const cSpline3D empty;
    EXPECT_THROW(empty.get_linear_point(0), std::runtime_error);
    EXPECT_THROW(empty.get_cubic_point(0.5), std::runtime_error);
    EXPECT_THROW(empty.get_linear_point_normalized(0.5), std::runtime_error);
    EXPECT_THROW(empty.find_closest_parameter(cReal3(1, 0, 0), 1e-3, 5), std::runtime_error);

    cSpline3D s = line(false);
    EXPECT_THROW(s.get_point(3), std::out_of_range);
    EXPECT_THROW(s.get_point(-1), std::out_of_range);
    s.get_point(1).y = 7;
    EXPECT_EQ(s.get_point(1), cReal3(1, 7, 0));

    // Parameters that no index holds sample without undefined behaviour.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(s.get_linear_point(nan).x));
    EXPECT_EQ(s.get_linear_point(1e300), cReal3(2, 0, 0));
    EXPECT_NO_THROW(line(true).get_cubic_point(-1e300));
}

TEST(Spline, EqualityAndText) {
    EXPECT_EQ(line(false), line(false));
    EXPECT_NE(line(false), line(true));
    cSpline3D moved = line(false);
    moved.get_point(2).z = 1e-5;
    EXPECT_NE(moved, line(false));
    moved.get_point(2).z = 5e-6;
    EXPECT_EQ(moved, line(false));

    std::ostringstream out;
    out << cSpline3D(std::deque<cReal3>{{1, 2, 3}}, false)
        << cSpline3D(std::deque<cReal3>{{1, 0, 0}, {0, 1, 0}}, true);
    EXPECT_EQ(out.str(), " Open< <1, 2, 3> > Closed< <1, 0, 0>, <0, 1, 0> >");
}

TEST(Spline, BinaryForm) {
    std::stringstream io;
    const cSpline3D s = line(true);
    s.serialize(io);
    EXPECT_EQ(io.str().size(), 4u + 4u + 1u + 3u * 24u);
    cSpline3D back;
    back.deserialize(io);
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.get_capacity(), 8);
    EXPECT_TRUE(back.is_closed());

    auto header = [](std::int32_t count, std::int32_t capacity) {
        std::ostringstream out;
        write_binary<std::int32_t>(out, count);
        write_binary<std::int32_t>(out, capacity);
        write_binary<unsigned char>(out, 0);
        return out.str();
    };
    std::stringstream negative(header(-1, 8));
    EXPECT_THROW(back.deserialize(negative), std::runtime_error);
    std::stringstream huge(header(1, 0x7FFFFFFF));
    EXPECT_THROW(back.deserialize(huge), std::runtime_error);
    EXPECT_EQ(back, s);

    std::stringstream corrupt(header(0x7FFFFFFF, 8));
    EXPECT_THROW(back.deserialize(corrupt), std::runtime_error);

    // A capacity below the count is raised to it.
    std::ostringstream points;
    cReal3(4, 5, 6).serialize(points);
    cReal3(7, 8, 9).serialize(points);
    std::stringstream raised(header(2, 1) + points.str());
    back.deserialize(raised);
    EXPECT_EQ(back.get_point_count(), 2);
    EXPECT_EQ(back.get_capacity(), 2);
    EXPECT_EQ(back.get_point(1), cReal3(7, 8, 9));

    // A count the stream cannot hold, or a truncated point, fails and changes nothing.
    const cSpline3D before = back;
    for (const std::string& text : {header(1000000, 8) + points.str(), header(3, 8) + points.str() + "abc"}) {
        std::stringstream truncated(text);
        back.deserialize(truncated);
        EXPECT_TRUE(truncated.fail());
        EXPECT_EQ(back, before);
        EXPECT_EQ(back.get_capacity(), 2);
    }
}

TEST(Spline, ClearKeepsTheRoom) {
    cSpline3D s;
    for (int i = 0; i < 9; ++i) s.add_point(cReal3(i, 0, 0));
    EXPECT_EQ(s.get_capacity(), 16);
    s.clear();
    EXPECT_EQ(s.get_point_count(), 0);
    EXPECT_EQ(s.get_capacity(), 16);
    s.add_point(cReal3(5, 5, 5));
    EXPECT_EQ(s.get_point(0), cReal3(5, 5, 5));
    EXPECT_EQ(s.get_point_count(), 1);
}

}  // namespace
}  // namespace Ivra
