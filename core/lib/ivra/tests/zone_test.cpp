// Tests of the 2D and 3D zones: construction order, containment, intersection, random points, binary form.
#include "classes/zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "util/random.h"

namespace Ivra {
namespace {

using cReal2 = cVector2D<double>;
using cReal3 = cVector3D<double>;

// Covers each way of building a zone and whether the constructor sorts the corners it is given.
TEST(Zone, Construction) {
    // Four numbers are two points, (3, 4) and (1, 2), sorted on each axis: the smaller x and y
    // make first, the larger make second.
    const cZone2D<double> from_numbers(3, 4, 1, 2);
    EXPECT_EQ(from_numbers.first, cReal2(1, 2));
    EXPECT_EQ(from_numbers.second, cReal2(3, 4));
    // One number is the half-extent on both axes and its sign does not matter, so -2.5 spans -2.5
    // to 2.5.
    const cZone2D<double> square(-2.5);
    EXPECT_EQ(square.first, cReal2(-2.5, -2.5));
    EXPECT_EQ(square.second, cReal2(2.5, 2.5));
    // Corners given as vectors are kept as they are.
    const cZone2D<double> as_given(cReal2(3, 4), cReal2(1, 2));
    EXPECT_EQ(as_given.first, cReal2(3, 4));
    // Size is second minus first with no absolute value, so unsorted corners give 1 - 3 = -2 and 2
    // - 4 = -2.
    EXPECT_EQ(as_given.size(), cReal2(-2, -2));

    // Opposite corners in any order; half-extents whatever their signs, zero giving -0.0 first.
    const cZone2D<long long> corners(5, 1, 2, 7);
    // Each axis is sorted on its own: x takes 2 from the second point and y takes 1 from the
    // first, so first is neither of the points passed in.
    EXPECT_EQ(corners.first, cVector2D<long long>(2, 1));
    EXPECT_EQ(corners.second, cVector2D<long long>(5, 7));
    const cZone2D<double> extents(-3, 2);
    EXPECT_EQ(extents.first, cReal2(-3, -2));
    EXPECT_EQ(extents.second, cReal2(3, 2));
    const cZone2D<double> zero(0.0, -0.0);
    // Since -0.0 == 0.0, an equality check could not tell the two zeros apart; signbit can.
    EXPECT_TRUE(std::signbit(zero.first.x) && std::signbit(zero.first.y));
    EXPECT_FALSE(std::signbit(zero.second.x) || std::signbit(zero.second.y));

    const cZone2D<long long> integer(-7);
    EXPECT_EQ(integer.first, cVector2D<long long>(-7, -7));
    EXPECT_EQ(integer.size(), cVector2D<long long>(14, 14));
    const cZone3D box(cReal3(-1, 2, -3));
    EXPECT_EQ(box.first, cReal3(-1, -2, -3));
    EXPECT_EQ(box.second, cReal3(1, 2, 3));
    EXPECT_EQ(cZone3D().size(), cReal3());
}

TEST(Zone, ContainsAndIntersects) {
    const cZone2D<double> a(0, 0, 2, 2);
    struct PointCase {
        cReal2 p;
        bool inside;
    };
    // Edges and corners count as inside, and there is no tolerance: -1e-12 is already outside.
    for (const PointCase& c : {PointCase{{2, 1}, true}, PointCase{{0, 0}, true}, PointCase{{1, 1}, true},
                               PointCase{{2.0000001, 1}, false}, PointCase{{1, -1e-12}, false}}) {
        EXPECT_EQ(a.contains(c.p), c.inside) << c.p;
    }
    struct ZoneCase {
        cZone2D<double> other;
        bool intersects;
    };
    // Unlike contains(), intersects() leaves out the edges: the first two zones only share the
    // line x = 2 or y = 2. The last one lies wholly inside a and still intersects.
    for (const ZoneCase& c : {ZoneCase{{2, 0, 4, 2}, false}, ZoneCase{{0, 2, 2, 3}, false},
                              ZoneCase{{1.9, 1.9, 4, 4}, true}, ZoneCase{{0.5, 0.5, 1, 1}, true}}) {
        EXPECT_EQ(a.intersects(c.other), c.intersects) << c.other.first << c.other.second;
        // The same question with the zones swapped must give the same answer.
        EXPECT_EQ(c.other.intersects(a), c.intersects);
    }

    const cZone3D box(cReal3(0, 0, 0), cReal3(1, 1, 1));
    EXPECT_TRUE(box.contains(cReal3(1, 0, 0.5)));
    EXPECT_FALSE(box.contains(cReal3(0.5, 0.5, 1.5)));
    // The boxes share only the plane z = 1, which is not an intersection in 3D either.
    EXPECT_FALSE(box.intersects(cZone3D(cReal3(0, 0, 1), cReal3(1, 1, 2))));
    EXPECT_TRUE(box.intersects(cZone3D(cReal3(0.5, 0.5, 0.5), cReal3(3, 3, 3))));
}

TEST(Zone, MeasuresAndExpansion) {
    const cZone2D<double> z(cReal2(-3, 1), cReal2(2, 5));
    // The result is the smaller magnitude on each axis: min(3, 2) = 2 for x and min(1, 5) = 1 for
    // y.
    EXPECT_EQ(z.abs_extremity(), cReal2(2, 1));
    EXPECT_EQ(z.center(), cReal2(-0.5, 3));
    const cZone3D box(cReal3(-3, 1, -4), cReal3(2, 5, -1));
    EXPECT_EQ(box.abs_extremity(), cReal3(2, 1, 1));
    EXPECT_EQ(box.center(), cReal3(-0.5, 3, -2.5));

    cZone2D<double> grown(0, 0, 1, 1);
    grown.expand_to_contain(cReal2(-1, 3));
    // The four numbers are sorted to (5, -2) and (6, 0) first. The point before had grown the zone
    // to (-1, 0) and (1, 3), so the union is (-1, -2) and (6, 3).
    grown.expand_to_contain(cZone2D<double>(5, 0, 6, -2));
    EXPECT_EQ(grown, cZone2D<double>(-1, -2, 6, 3));
    cZone3D grown3;
    // A default zone sits at the origin rather than being empty, so the origin stays inside the
    // grown box.
    grown3.expand_to_contain(cReal3(1, -1, 2));
    EXPECT_EQ(grown3, cZone3D(cReal3(0, -1, 0), cReal3(1, 0, 2)));

    // The 3D check lets a difference of 5e-9 pass as zero, while the 2D checks below are exact,
    // for is_zero() and for equality.
    EXPECT_TRUE(cZone3D(cReal3(1, 1, 1), cReal3(1 + 5e-9, 1 - 5e-9, 1)).is_zero());
    EXPECT_FALSE(cZone2D<double>(cReal2(0, 0), cReal2(1e-300, 0)).is_zero());
    EXPECT_NE(cZone2D<double>(0, 0, 1, 1), cZone2D<double>(0, 0, 1, 1 + 5e-9));
}

TEST(Zone, RandomPointsDrawTheLastAxisFirst) {
    const cZone3D box(cReal3(1, 2, 3), cReal3(3, 6, 11));
    get_random_engine().seed(42);
    // The declarators are evaluated from left to right, so r1 is the first number drawn. Seeding
    // again with 42 makes random_point() draw the same three.
    const double r1 = random_unit(), r2 = random_unit(), r3 = random_unit();
    get_random_engine().seed(42);
    const cReal3 p = box.random_point();
    // The first draw scales z (3 plus r1 times the size 8) and the last scales x. Changing the
    // draw order would change every seeded sequence of points.
    EXPECT_EQ(p, cReal3(1 + r3 * 2, 2 + r2 * 4, 3 + r1 * 8));

    const cZone2D<double> area(cReal2(-1, 0), cReal2(1, 10));
    get_random_engine().seed(7);
    const double s1 = random_unit(), s2 = random_unit();
    get_random_engine().seed(7);
    EXPECT_EQ(area.random_point(), cReal2(-1 + s2 * 2, s1 * 10));
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(area.contains(area.random_point()));
        EXPECT_TRUE(box.contains(box.random_point()));
    }
}

TEST(Zone, BinaryForm) {
    std::stringstream io;
    cZone2D<double>(cReal2(1, 2), cReal2(3, 4)).serialize(io);
    const std::string bytes = io.str();
    // Four doubles of 8 bytes each, with no header or padding.
    ASSERT_EQ(bytes.size(), 32u);
    double values[4];
    std::memcpy(values, bytes.data(), sizeof values);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 3);
    EXPECT_EQ(values[3], 4);

    // The corners are deliberately unsorted: reading the box back must not reorder them.
    cZone3D box(cReal3(1, 2, 3), cReal3(-4, -5, -6));
    box.serialize(io);
    // str() returns the whole buffer and consumes nothing, so the 2D zone's 32 bytes are still
    // counted and can still be read below.
    EXPECT_EQ(io.str().size(), 32u + 48u);
    cZone2D<double> back2;
    cZone3D back3;
    // The stream carries no type marks, so zones must be read back in the order they were written.
    back2.deserialize(io);
    back3.deserialize(io);
    EXPECT_EQ(back2, cZone2D<double>(cReal2(1, 2), cReal2(3, 4)));
    EXPECT_EQ(back3, box);
}

}  // namespace
}  // namespace Ivra
