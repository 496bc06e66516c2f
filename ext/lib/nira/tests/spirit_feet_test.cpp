// Physics with feet against a static that records its rays: required keys, the lift onto the
// nearer foot's ground, the ground normal, gravity in the air, walking along the slope, push-out.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "dov_reader.h"
#include "spirit/spirit_ai_feet.h"
#include "spirit_fixture.h"

namespace Ivra::Nira::test {
namespace {

// Each test starts with a spirit at (10, 10). A foot spread of 1 puts the feet half a unit to
// either side. The spirit keeps the behaviour alive, so the raw pointer ai is valid only as long
// as spirit is.
class Feet : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = std::make_shared<cnSpiritAiPhysicsWithFeet>(nullptr, nullptr,
                                                               dov_parse_string("footSpread 1 gravity 8"));
        ai = made.get();
        spirit = std::make_unique<cnSpirit>(cnSpiritParams(nullptr, 0, 0, {10, 10}, nullptr, made));
    }
    // Each foot (by its x: left 9.5, right 10.5) hits at its distance, or not when it is negative.
    void ground(double left, double right, cVector2D<double> left_normal = {0, -1},
                cVector2D<double> right_normal = {0, -1}) {
        // Distances and normals are captured by value because the rays are cast later, inside
        // step. The spirit's position is read at each ray, so the feet are still told apart after
        // it has moved.
        geometry.answer = [=, this](const cRecordedRay& ray) {
            const bool is_left = ray.origin.x < spirit->get_position().x;
            const double at = is_left ? left : right;
            // A distance of 0 is still a hit; only negative ones miss.
            return cnRaycastResult(at >= 0, ray.origin, is_left ? left_normal : right_normal, at);
        };
    }

    cStandInStatic geometry;
    cStandInContext context{&geometry};
    std::unique_ptr<cnSpirit> spirit;
    cnSpiritAiPhysicsWithFeet* ai = nullptr;
};

// Each definition leaves out one of the two keys, and the constructor must throw for it. An
// exception of another type is not caught here and fails the test.
TEST(FeetParameters, BothKeysAreRequired) {
    for (const char* definition : {"gravity 1", "footSpread 1"}) {
        try {
            cnSpiritAiPhysicsWithFeet(nullptr, nullptr, dov_parse_string(definition));
            ADD_FAILURE() << definition;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "key does not exist");
        }
    }
}

// The lift is 0.1 minus the smaller hit distance: hits at 0.05 and 0.02 give 0.08, a lone hit at
// 0.05 gives 0.05, and a hit at 0.1 or no hit gives 0. y grows downwards, so a lift lowers y.
TEST_F(Feet, TheDeeperFootLiftsTheSpirit) {
    struct Case {
        double left, right, lift;
    };
    for (const Case& c : {Case{0.02, 0.02, 0.08}, Case{0.05, 0.02, 0.08}, Case{0.02, 0.05, 0.08},
                          Case{-1, 0.05, 0.05}, Case{0.1, 0.1, 0}, Case{-1, -1, 0}}) {
        // The previous case moved the spirit, so position and velocity start afresh. The step
        // lasts 0 seconds, which leaves the lift as the only movement.
        spirit->set_position({10, 10});
        ai->get_velocity() = {0, 0};
        ground(c.left, c.right);
        ai->step(&context, 0);
        EXPECT_NEAR(spirit->get_position().y, 10 - c.lift, 1e-12) << c.left << " " << c.right;
    }
    // The rays: from each foot, 0.4 of the radius down, along (0, 1), a little past the foot.
    ASSERT_GE(geometry.rays.size(), 2u);
    // Rays pile up over all the cases, so the first two belong to the first case, cast from (10,
    // 10) with the left foot first.
    EXPECT_EQ(geometry.rays[0].origin, cVector2D<double>(9.5, 10.4));
    EXPECT_EQ(geometry.rays[1].origin, cVector2D<double>(10.5, 10.4));
    EXPECT_EQ(geometry.rays[0].direction, cVector2D<double>(0, 1));
    EXPECT_EQ(geometry.rays[0].length, 0.1 * 1.0001);
}

// With both feet at the same distance the right normal is kept; with one foot on the ground, that
// foot's normal is used. Landing also clears the downward speed of 3, and gravity adds nothing in
// that step.
TEST_F(Feet, TheRightFootsNormalWins) {
    const cVector2D<double> left{-0.6, -0.8}, right{0.6, -0.8};
    ground(0.05, 0.05, left, right);
    ai->get_velocity() = {0, 3};
    ai->step(&context, 0.5f);
    EXPECT_EQ(ai->get_ground_normal(), right);
    EXPECT_EQ(ai->get_velocity().y, 0);
    ground(0.05, -1, left, right);
    ai->step(&context, 0.5f);
    EXPECT_EQ(ai->get_ground_normal(), left);
    ground(-1, 0.05, left, right);
    ai->step(&context, 0.5f);
    EXPECT_EQ(ai->get_ground_normal(), right);
}

// Gravity 8 over 0.25 s adds 2 to the downward speed. Without ground the normal goes back to (0,
// 1).
TEST_F(Feet, InTheAirGravityActsAndRisingSpiritsNeverTouchGround) {
    ground(-1, -1);
    ai->step(&context, 0.25f);
    EXPECT_EQ(ai->get_velocity().y, 2.0);
    EXPECT_EQ(ai->get_ground_normal(), cVector2D<double>(0, 1));
    // Rising through ground that would hit: no ray, no lift, gravity still applies.
    ground(0.0, 0.0, {1, 0}, {1, 0});
    geometry.rays.clear();
    ai->get_velocity() = {0, -4};
    spirit->set_position({10, 10});
    ai->step(&context, 0.25f);
    EXPECT_TRUE(geometry.rays.empty());
    // The move uses the speed from before gravity: 10 - 4 * 0.25 = 9. Only then does the velocity
    // go from -4 to -2.
    EXPECT_EQ(spirit->get_position(), cVector2D<double>(10, 9));
    EXPECT_EQ(ai->get_velocity().y, -2.0);
    EXPECT_EQ(ai->get_ground_normal(), cVector2D<double>(0, 1));
    ai->set_gravity_enabled(false);
    ai->step(&context, 0.25f);
    EXPECT_EQ(ai->get_velocity().y, -2.0);
}

TEST_F(Feet, WalkingFollowsTheGround) {
    ai->set_ground_normal({0, 1});
    // Only the sign of the direction counts: -0.2 at speed 3 walks at the full -3, not -0.6.
    ai->set_walk(-0.2f, 3);
    EXPECT_EQ(ai->get_walk_velocity(), cVector2D<double>(-3, 0));
    const double h = std::sqrt(0.5);
    ai->set_ground_normal({h, -h});  // a 45-degree slope
    ai->set_walk(1, 2);
    // The walk runs at right angles to the normal and keeps its speed of 2, about 1.414 on each
    // axis. Walking right goes downhill here, so y is positive.
    EXPECT_NEAR(ai->get_walk_velocity().x, 2 * h, 1e-12);
    EXPECT_NEAR(ai->get_walk_velocity().y, 2 * h, 1e-12);
    ai->set_walk(0, 2);
    EXPECT_EQ(ai->get_walk_velocity(), cVector2D<double>(0, 0));
    // The step moves by walking plus velocity, even without a world.
    ai->set_ground_normal({0, 1});
    ai->set_walk(1, 2);
    ai->get_velocity() = {1, 0};
    ai->step(nullptr, 0.5f);
    // Walking 2 plus velocity 1 over half a second moves x by 1.5.
    EXPECT_EQ(spirit->get_position(), cVector2D<double>(11.5, 10));
}

// The push-out moves the spirit by (1, -2) in the first step and is then used up; a second helping
// would end at (12, 6). Being frozen holds back the velocity of (4, 4) and the rays.
TEST_F(Feet, PushOutAppliesOnceEvenWhileFrozen) {
    ai->set_frozen(true);
    ai->get_velocity() = {4, 4};
    ai->set_push_out({1, -2});
    ai->step(&context, 1);
    ai->step(&context, 1);
    EXPECT_EQ(spirit->get_position(), cVector2D<double>(11, 8));
    EXPECT_TRUE(geometry.rays.empty());
}

TEST_F(Feet, CopiesShareOrCopyTheParameters) {
    const auto copy = std::dynamic_pointer_cast<cnSpiritAiPhysicsWithFeet>(ai->clone());
    EXPECT_EQ(&copy->get_parameters(), &ai->get_parameters());
    cnSpiritAiPhysicsWithFeet other(nullptr, nullptr, dov_parse_string("footSpread 0.5 gravity 2"));
    other.set_ground_normal({1, 0});
    cnSpiritAiPhysicsWithFeet mine(nullptr, nullptr, *ai);
    EXPECT_NE(&mine.get_parameters(), &ai->get_parameters());
    // Assignment brings over the parameter values and the ground normal. ai still reads 8
    // afterwards, which it would not if mine wrote into a block shared with it.
    mine = other;
    EXPECT_EQ(mine.get_parameters().gravity, 2.0f);
    EXPECT_EQ(ai->get_parameters().gravity, 8.0f);
    EXPECT_EQ(mine.get_ground_normal(), cVector2D<double>(1, 0));
    EXPECT_STREQ(mine.get_name(), "PhysicsWithFeet");
}

}  // namespace
}  // namespace Ivra::Nira::test
