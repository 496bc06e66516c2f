// Marching potentials: spheroid and ramp values, the box tests and the field's selection.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <stdexcept>

#include <gtest/gtest.h>

#include "mesh/march_potential.h"

namespace Ivra::Ruvo::test {
namespace {

using tMarchVec = cVector3D<double>;

// One row of a value table. The potential is held by reference, so a row must not outlive the
// potential it names; the tests build their rows inside the call, over locals that are still
// alive.
struct cMarchValueCase {
    const char* name;
    const crMarchPotential& potential;
    tMarchVec point;
    double value;
};

// EXPECT_NEAR lets the remaining rows run after a miss, and the streamed name tells which row
// failed. The 1e-12 tolerance absorbs the rounding that the 45-degree rotation brings in.
void march_expect_values(std::initializer_list<cMarchValueCase> cases) {
    for (const auto& c : cases) EXPECT_NEAR(c.potential.potential(c.point), c.value, 1e-12) << c.name;
}

// The value is strength * (1 - d), where d is the distance scaled by the radii, held at 0 beyond
// the surface. For long_x at x = 3 that is 2 * (1 - 3/4) = 0.5, while y = 3 exceeds the radius of
// 1 and gives 0.
TEST(MarchPotential, SpheroidFallsLinearlyFromItsCentreToItsSurface) {
    const crMarchPotentialSpheroid sphere({0, 0, 0}, identity_quaternion, {2, 2, 2}, 1);
    const crMarchPotentialSpheroid long_x({0, 0, 0}, identity_quaternion, {4, 1, 1}, 2);
    // Turned 45 degrees about Z, its long axis lies along x turned by the orientation.
    const cQuaternion turn(tMarchVec(0, 0, 1), std::numbers::pi / 4);
    const crMarchPotentialSpheroid turned({1, 1, 1}, turn, {4, 1, 1}, 2);
    tMarchVec along(1, 0, 0), across(0, 1, 0);
    // Both probe axes get the same turn as the spheroid. Rotating the wrong way inside the
    // potential would be off by 90 degrees and swap the two results, 0.5 and 0.
    along.rotate(turn);
    across.rotate(turn);
    march_expect_values({
        {"sphere centre", sphere, {0, 0, 0}, 1},
        {"sphere at 1", sphere, {0, 1, 0}, 0.5},
        {"sphere surface", sphere, {0, 0, 2}, 0},
        {"sphere beyond", sphere, {3, 0, 0}, 0},
        {"long axis inside", long_x, {3, 0, 0}, 0.5},
        {"short axis outside", long_x, {0, 3, 0}, 0},
        {"turned long axis", turned, tMarchVec(1, 1, 1) + along * 3.0, 0.5},
        {"turned short axis", turned, tMarchVec(1, 1, 1) + across * 3.0, 0},
        {"turned centre", turned, {1, 1, 1}, 2},
    });
}

TEST(MarchPotential, SpheroidRefusesRadiiThatAreNotPositiveAndFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Zero is tried in each component in turn. NaN needs its own row because it compares false
    // with everything, so a plain "radius <= 0" check would let it pass.
    const tMarchVec bad[] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {nan, 1, 1}, {1, inf, 1}, {1, 1, -2}};
    for (const auto& radii : bad)
        EXPECT_THROW(crMarchPotentialSpheroid({0, 0, 0}, identity_quaternion, radii, 1), std::invalid_argument)
            << radii;
}

// The two tests differ: intersects compares the box with the cube around the spheroid, here -1 to
// 1 on each axis, while touches asks whether a corner of the box lies inside the spheroid. Boxes
// that only share a face with the cube do not intersect. Corner (0.5, 0.5, 0.5) has squared length
// 0.75 and is inside; (0.9, 0.9, 0.1) has 1.63 and is outside, though its box overlaps the cube.
TEST(MarchPotential, BoxTestsOfTheBoundingCubeAndOfTheCorners) {
    const crMarchPotentialSpheroid small({0, 0, 0}, identity_quaternion, {1, 1, 1}, 1);
    const struct {
        const char* name;
        cZone3D box;
        bool intersects, touches;
    } cases[] = {
        {"minimum x at c.x + R", {{1, -1, -1}, {2, 1, 1}}, false, false},
        {"maximum z at c.z - R", {{-1, -1, -3}, {1, 1, -1}}, false, false},
        {"enclosing, no corner inside", {{-3, -3, -3}, {3, 3, 3}}, true, false},
        {"one corner inside", {{0.5, 0.5, 0.5}, {3, 3, 3}}, true, true},
        {"overlapping the bound, no corner inside", {{0.9, 0.9, -0.1}, {3, 3, 0.1}}, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(small.intersects(c.box), c.intersects) << c.name;
        EXPECT_EQ(small.touches(c.box), c.touches) << c.name;
    }
}

// Only the coordinate along the direction counts: at x = 1 the ramp from 0 to 2 gives 4 * (1 - 0)
// / 2 = 2, whatever y and z are. The step has a width of zero, so that quotient cannot be used for
// it.
TEST(MarchPotential, RampRisesBetweenItsBounds) {
    const crMarchPotentialPlane ramp({1, 0, 0}, 0, 2, 4);
    // Upper equal to lower: a step, the full strength from the bound on.
    const crMarchPotentialPlane step({0, 0, 1}, 1, 1, 4);
    march_expect_values({
        {"below", ramp, {-0.5, 9, 9}, 0}, {"at lower", ramp, {0, 0, 0}, 0},   {"middle", ramp, {1, -3, 0}, 2},
        {"at upper", ramp, {2, 0, 0}, 4}, {"above", ramp, {7, 0, 0}, 4},      {"step below", step, {0, 0, 0.5}, 0},
        {"step at", step, {5, 5, 1}, 4},  {"step above", step, {0, 0, 3}, 4},
    });
    // A box reaches the ramp when some point of it lies past the lower bound.
    EXPECT_TRUE(ramp.intersects(cZone3D({-3, 0, 0}, {0.1, 1, 1})));
    // A box that ends exactly on the lower bound is left out, since the ramp is still 0 there.
    EXPECT_FALSE(ramp.intersects(cZone3D({-3, 0, 0}, {0, 1, 1})));
    // The step already has its full strength on the bound, so here a box that ends at 1 does
    // count.
    EXPECT_TRUE(step.intersects(cZone3D({0, 0, 0}, {1, 1, 1})));
    EXPECT_FALSE(step.intersects(cZone3D({0, 0, 0}, {1, 1, 0.9})));
    // With the direction along -x the farthest point is the minimum corner: x = -1 projects to 1,
    // past the bound 0. Testing the maximum corner alone would give -5 and miss it.
    EXPECT_TRUE(crMarchPotentialPlane({-1, 0, 0}, 0, 2, 1).intersects(cZone3D({-1, 0, 0}, {5, 1, 1})));
}

TEST(MarchPotential, FieldSelectsThePotentialsThatReachTheBoxInListOrder) {
    crMarchField field;
    auto far = std::make_shared<crMarchPotentialSpheroid>(tMarchVec(50, 0, 0), identity_quaternion, tMarchVec(1, 1, 1), 1);
    auto ramp = std::make_shared<crMarchPotentialPlane>(tMarchVec(0, 1, 0), 0, 1, 1);
    auto near = std::make_shared<crMarchPotentialSpheroid>(tMarchVec(0, 0, 0), identity_quaternion, tMarchVec(1, 2, 1), 1);
    // The same pointer goes in twice, to show that the field neither merges duplicates nor
    // reorders its list.
    for (const auto& p : std::vector<std::shared_ptr<crMarchPotential>>{near, far, ramp, near}) field.add(p);
    const auto found = field.potentials_in_zone(cZone3D({-1, -1, -1}, {1, 1, 1}));
    const std::vector<std::shared_ptr<crMarchPotential>> expected{near, ramp, near};
    // Comparing shared pointers compares identity, so the result must hold the very objects that
    // were added, not equal copies.
    EXPECT_EQ(found, expected);
    EXPECT_EQ(field.get_potentials().size(), 4u);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
