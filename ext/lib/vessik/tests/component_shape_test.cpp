// The seven shapes' bounds, thicknesses, surfaces and volumes, and make_shape.
#include <gtest/gtest.h>

#include <cmath>

#include "component_shape.h"

namespace Ivra::Vessik {
namespace {

// Builds each of the shapes through make_shape and checks its geometry against expected values
// written out as sums of outer and inner parts. A table holds the dimensions, the requested wall
// thickness and the expected results, and one loop runs every row through the same calls. Separate
// tests pin the sphere's exact float results, the ids that give no shape, and the zero inertia and
// vector pair.
constexpr float SHAPE_PI = 3.1415927f;
constexpr float SHAPE_FOUR_PI = 12.566371f;

struct ShapeCase {
    std::int32_t id;
    std::vector<float> d;
    // The thickness asked for; 0 lets the shape derive one, as the sphere of 2 then reports 1.
    float t;
    float thickness, surface, volume;
    // The positive corner of the bounds; the other corner must be its exact negation.
    cVector3D<double> half;
};

TEST(ComponentShape, FormulasOfEveryShape) {
    // Slant height of the {1, 2, 1} cone: the radii differ by 1 over a height of 1, so sqrt(1 +
    // 1).
    const float sqrt2 = std::sqrt(2.0f);
    // Shape 5 with {2, 4, 1} and t 0.5 has a hollow of 1.5 by 3.5: volume 8 - 5.25.
    const ShapeCase cases[] = {
        // A solid sphere: t' is the radius, the hollow of diameter d0 - t' still comes off.
        {0, {2}, 0, 1, SHAPE_FOUR_PI * 4 + SHAPE_FOUR_PI * 1, SHAPE_PI * 8 * 4 / 3 - SHAPE_PI * 1 * 4 / 3, {2, 2, 2}},
        {0, {3}, 3, 3, SHAPE_FOUR_PI * 9, SHAPE_PI * 27 * 4 / 3, {3, 3, 3}},
        {1, {1}, 0, 0.5f, 6.2831855f + 6.2831855f * 0.25f + SHAPE_PI * 0.75f,
         SHAPE_PI * 4 / 6 - SHAPE_PI * 0.125f * 4 / 6, {1, 1, 0.5}},
        {2, {1, 2}, 0.5f, 0.5f, 6.2831855f * 2 + 6.2831855f * 0.5f * 2 + (SHAPE_FOUR_PI + SHAPE_FOUR_PI * 0.25f),
         (SHAPE_PI * 2 + SHAPE_PI * 4 / 3) - (SHAPE_PI * 0.25f * 2 + SHAPE_PI * 0.125f * 4 / 3), {1, 1, 3}},
        {3, {2, 3}, 1, 1, 6.2831855f * 6 + 6.2831855f * 3 + 6.2831855f * 3, SHAPE_PI * 4 * 3 - SHAPE_PI * 3, {2, 2, 3}},
        // The cone without a thickness is solid; its bounds take the larger diameter.
        {4, {1, 2, 1}, 0, 0.5f, SHAPE_PI * 3 * sqrt2 + SHAPE_PI * 5, 7 * (SHAPE_PI / 3), {2, 2, 1}},
        {4, {1, 2, 1}, 0.5f, 0.5f,
         SHAPE_PI * 3 * sqrt2 + SHAPE_PI * (5 - 0.25f - 2.25f) + SHAPE_PI * 2 * sqrt2,
         7 * (SHAPE_PI / 3) - (0.25f + 0.75f + 2.25f) * (SHAPE_PI / 3), {2, 2, 1}},
        {5, {2, 2, 1}, 0, 1, 14, 3, {2, 2, 1}},
        {5, {2, 4, 1}, 0.5f, 0.5f, (4 + 8) + (16 - 10.5f) + (3 + 7), 8 - 5.25f, {2, 4, 1}},
        {6, {2, 2, 1}, 0, 1, 14, 3, {2, 2, 1}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.id << " t " << c.t);
        const auto shape = make_shape(c.id);
        // Stops here on a null shape, since the checks below dereference it.
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->_shapeId, c.id);
        EXPECT_EQ(shape->get_shell_thickness(c.d, c.t), c.thickness);
        EXPECT_FLOAT_EQ(shape->get_surface(c.d, c.t), c.surface);
        EXPECT_FLOAT_EQ(shape->get_volume(c.d, c.t), c.volume);
        const cZone3D bounds = shape->get_bounds(c.d);
        EXPECT_EQ(bounds.second, c.half);
        EXPECT_EQ(bounds.first, c.half * -1.0);
    }
}

TEST(ComponentShape, SphereExactInSinglePrecision) {
    const auto sphere = make_shape(0);
    const std::vector<float> d{2};
    // Written in float throughout, because the comparison below allows no rounding difference.
    const float surface = SHAPE_FOUR_PI * 4.0f + SHAPE_FOUR_PI * 1.0f;
    const float volume = SHAPE_PI * 8.0f * 4.0f / 3.0f - SHAPE_PI * 1.0f * 4.0f / 3.0f;
    EXPECT_EQ(sphere->get_surface(d, 0), surface);
    EXPECT_EQ(sphere->get_volume(d, 0), volume);
    // A NaN counts as a chosen thickness.
    EXPECT_TRUE(std::isnan(sphere->get_shell_thickness(d, NAN)));
}

TEST(ComponentShape, NoInertiaAndOnlySevenIds) {
    EXPECT_FALSE(make_shape(7));
    EXPECT_FALSE(make_shape(-1));
    // Three values, since the cone and the shapes 5 and 6 are given three dimensions above.
    const std::vector<float> d{1, 2, 3};
    for (std::int32_t id = 0; id < 7; ++id) {
        const auto shape = make_shape(id);
        const cMatrix3D inertia = shape->get_inertia(d, nullptr);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(inertia.get_element(i), 0.0);
        const auto [a, b] = shape->get_vector_pair(d);
        EXPECT_TRUE(a.is_zero() && b.is_zero());
    }
}

}  // namespace
}  // namespace Ivra::Vessik
