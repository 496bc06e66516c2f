// The platformer behaviour against a static that records its rays: parameters, gravity, input,
// contacts and their clamps; the sprite-animated form's actions and facing.
#include <gtest/gtest.h>

#include "dov_reader.h"
#include "nira_fixture.h"
#include "spirit/spirit_ai_platformer.h"
#include "spirit_fixture.h"
#include "view/spirit_view_sprite.h"

namespace Ivra::Nira::test {
namespace {

using ePlatformer = cnSpiritAiPhysicsPlatformer;

// Rays that hit: ceiling (up), ground (down), left and right walls.
struct cHits {
    bool ceiling = false, ground = false, left = false, right = false;
    // The vertical part is looked at first, so a slanted ray such as (-0.1, -1) counts as a
    // ceiling ray and not as one to the left wall. Only a level ray can hit a wall.
    cnRaycastResult operator()(const cRecordedRay& ray) const {
        const auto& d = ray.direction;
        const bool hit = (d.y < 0 && ceiling) || (d.y > 0 && ground) || (d.y == 0 && d.x < 0 && left) ||
                         (d.y == 0 && d.x > 0 && right);
        // A hit comes back with a distance of 0.5, well inside the 1.01 that the behaviour casts,
        // and a miss with the full length of the ray.
        return {hit, ray.origin, {0, 0}, hit ? 0.5 : ray.length};
    }
};

// Runs a platformer behaviour on a spirit at (10, 10) without an application or a view. Tests set
// the hits and the input, take a step, and read velocity, contacts and recorded rays.
class Platformer : public ::testing::Test {
protected:
    // The spirit shares ownership of the behaviour, so the returned reference is good until the
    // next call replaces the spirit. Each call therefore starts with no contacts and zero
    // velocity.
    cnSpiritAiPhysicsPlatformer& make(const std::string& definition) {
        auto made = std::make_shared<cnSpiritAiPhysicsPlatformer>(nullptr, nullptr, dov_parse_string(definition));
        spirit = std::make_unique<cnSpirit>(cnSpiritParams(nullptr, 0, 0, {10, 10}, nullptr, made));
        return *made;
    }
    // One step against the stand-in with these hits and input.
    void step(cnSpiritAiPhysicsPlatformer& ai, cHits hits, std::uint16_t input, float dt = 0.25f) {
        // The hits stay in force after this step, for later steps that a test takes with the same
        // context.
        geometry.answer = hits;
        ai.set_input_flags(input);
        ai.step(&context, dt);
    }

    // Declared before the context, which stores its address, and before the spirit, which is
    // destroyed first.
    cStandInStatic geometry;
    cStandInContext context{&geometry};
    std::unique_ptr<cnSpirit> spirit;
};

constexpr const char* moving = "walkSpeed 3 crawlSpeed 1 jumpStrength 5 airAcceleration 4";

TEST_F(Platformer, AbsentKeysReadAsZero) {
    // This refers into the behaviour that the second make below replaces, so it must be read to
    // the end before that.
    const auto& p = make("").get_parameters();
    for (const float value : {p.mass, p.elasticity, p.slideVelocity, p.minFallXVel, p.airFriction, p.gravity,
                              p.walkSpeed, p.crawlSpeed, p.airAcceleration, p.jumpStrength})
        EXPECT_EQ(value, 0.0f);
    auto& ai = make("mass 2 elasticity 0.5");
    EXPECT_EQ(ai.get_mass(), 2.0f);
    EXPECT_EQ(ai.get_elasticity(), 0.5f);
    EXPECT_STREQ(ai.get_name(), "PhysicsPlatformer");
}

TEST_F(Platformer, GravityActsOnlyBelowTheFallSpeed) {
    auto& ai = make("minFallXVel 1 gravity 10");
    // A horizontal speed of 2 is above minFallXVel 1, so gravity stays off even in the air, and
    // the step only moves the spirit by 2 × 0.25 = 0.5.
    ai.get_velocity() = {2, 0};
    ai.step(nullptr, 0.25f);
    EXPECT_EQ(ai.get_velocity(), cVector2D<double>(2, 0));
    EXPECT_EQ(spirit->get_position(), cVector2D<double>(10.5, 10));
    // Now the speed is below the limit of 1, and gravity adds 10 × 0.25 = 2.5 downwards; y grows
    // towards the ground.
    ai.get_velocity() = {0.5, 0};
    ai.step(nullptr, 0.25f);
    EXPECT_EQ(ai.get_velocity().y, double(10.0f * 0.25f));
    // Ground found by the last step stops the fall.
    step(ai, {.ground = true}, 0);
    // Cleared so that the speed is below the fall limit and gravity would act if the ground
    // contact did not prevent it.
    ai.get_velocity() = {0, 0};
    ai.step(nullptr, 0.25f);
    EXPECT_EQ(ai.get_velocity().y, 0);
}

TEST_F(Platformer, GroundedInputWalksCrawlsAndJumps) {
    struct Case {
        std::uint16_t input;
        cVector2D<double> velocity;
    };
    const std::uint16_t L = ePlatformer::INPUT_LEFT, R = ePlatformer::INPUT_RIGHT, J = ePlatformer::INPUT_JUMP,
                        D = ePlatformer::INPUT_DOWN;
    // On the ground the input sets the velocity outright: left wins when both sides are held, down
    // changes walk speed 3 to crawl speed 1, and a jump is negative because up is negative y. Down
    // together with jump gives no jump.
    for (const Case& c : {Case{0, {0, 0}}, Case{R, {3, 0}}, Case{L | R, {-3, 0}}, Case{D | R, {1, 0}},
                          Case{J, {0, -5}}, Case{J | D, {0, 0}}, Case{L | J, {-3, -5}}}) {
        auto& ai = make(moving);
        // A new behaviour has no contacts, so one step is enough only because the ground is looked
        // for before the input is applied. Treated as airborne, right would give 4 × 0.25 = 1 and
        // not 3.
        step(ai, {.ground = true}, c.input);
        EXPECT_EQ(ai.get_velocity(), c.velocity) << c.input;
        EXPECT_TRUE(ai.has_contact(ePlatformer::CONTACT_GROUND));
        // Follows the left and right bits alone; a jump on the spot does not count as moving.
        EXPECT_EQ(ai.is_moving(), (c.input & (L | R)) != 0);
    }
}

TEST_F(Platformer, AirborneInputAccelerates) {
    auto& ai = make(moving);
    // Unlike on the ground, where left wins, the two accelerations add up to nothing in the air.
    ai.set_input_flags(ePlatformer::INPUT_LEFT | ePlatformer::INPUT_RIGHT);
    ai.step(nullptr, 0.25f);
    EXPECT_EQ(ai.get_velocity().x, 0);  // both cancel
    ai.set_input_flags(ePlatformer::INPUT_LEFT | ePlatformer::INPUT_JUMP);
    // Left alone adds -4 × 0.25 = -1 to the zero speed left by the step before.
    ai.step(nullptr, 0.25f);
    EXPECT_EQ(ai.get_velocity(), cVector2D<double>(-1, 0));  // no jump in the air
}

TEST_F(Platformer, WithoutAStaticNothingIsCastAndTheSpiritIsAirborne) {
    auto& ai = make(moving);
    cStandInContext empty(nullptr);
    ai.set_input_flags(ePlatformer::INPUT_RIGHT);
    // Two ways of having no geometry: a context whose static is null, and no context at all. Both
    // must be accepted.
    ai.step(&empty, 0.5f);
    ai.step(nullptr, 0.5f);
    EXPECT_EQ(ai.get_contact_flags(), 0);
    // 4 × 0.5 for each of the two steps. The walk speed is 3, so the sum cannot be confused with
    // it.
    EXPECT_EQ(ai.get_velocity().x, 4.0);  // air acceleration twice, never the walk speed
    EXPECT_TRUE(geometry.rays.empty());
}

TEST_F(Platformer, ContactsClampOnlyTheVelocityTowardsThem) {
    struct Case {
        cHits hits;
        cVector2D<double> before, after;
        std::uint16_t contacts;
    };
    // The contact bits are left 1, right 2, ceiling 4 and ground 8. Each contact is tried with a
    // velocity into it, which becomes 0, and all but the left one also with a velocity away from
    // it, which must be kept: a spirit under a ceiling may fall, and one on the ground may rise.
    for (const Case& c : {Case{{.ceiling = true}, {0, 2}, {0, 2}, 4}, Case{{.ceiling = true}, {0, -2}, {0, 0}, 4},
                          Case{{.ground = true}, {0, -3}, {0, -3}, 8}, Case{{.ground = true}, {0, 3}, {0, 0}, 8},
                          Case{{.left = true}, {-1, 0}, {0, 0}, 1}, Case{{.right = true}, {-1, 0}, {-1, 0}, 2},
                          Case{{.right = true}, {1, 0}, {0, 0}, 2}}) {
        auto& ai = make("");
        ai.get_velocity() = c.before;
        // With no time passing, neither movement nor gravity can change the velocity, which leaves
        // the contacts as the cause of any difference.
        step(ai, c.hits, 0, 0);
        // Grounded without input stops horizontally; only the vertical part is the clamp's there.
        EXPECT_EQ(ai.get_velocity().y, c.after.y) << c.contacts;
        if (c.contacts != 8) {
            EXPECT_EQ(ai.get_velocity().x, c.after.x) << c.contacts;
        }
        EXPECT_EQ(ai.get_contact_flags(), c.contacts);
    }
}

TEST_F(Platformer, TheRaysAndTheCollisionResponse) {
    auto& ai = make("");
    ai.get_velocity() = {0, 1};
    // A velocity that could not come from anywhere else, so that it would show if the step kept
    // what the response wrote.
    geometry.on_response = [](cnSpiritAiPhysics& b) { b.get_velocity() = {100, 100}; };
    // No time passes, so the spirit stays at (10, 10) and the ray origins can be compared exactly.
    step(ai, {}, ePlatformer::INPUT_DOWN, 0);
    EXPECT_EQ(ai.get_velocity(), cVector2D<double>(0, 1));  // the response's change does not survive
    EXPECT_EQ(geometry.responses, std::vector<int>{4});
    // Five rays up, five down and one to each side, in that order. The count is asserted because
    // the entries are read by index below.
    ASSERT_EQ(geometry.rays.size(), 12u);
    // Taken from the float constant, because 1.01 written as a double is a slightly different
    // number and the lengths are compared exactly.
    const double reach = double(1.01f);
    const double spread[] = {0, -0.1, 0.1, -0.3, 0.3};
    for (int i = 0; i < 5; ++i) {
        const auto& up = geometry.rays[std::size_t(i)];
        const auto& down = geometry.rays[std::size_t(i + 5)];
        EXPECT_EQ(up.direction, cVector2D<double>(spread[i], -1).normalized());
        EXPECT_EQ(up.ignore, -1);
        EXPECT_EQ(down.direction, cVector2D<double>(spread[i], 1).normalized());
        EXPECT_EQ(down.ignore, 4);  // down held lets "top" platforms through
        EXPECT_EQ(up.length, reach);
        EXPECT_EQ(up.origin, cVector2D<double>(10, 10));
    }
    // The side rays come last, left before right, and are level. The right one carries no mask
    // even with down held.
    EXPECT_EQ(geometry.rays[10].direction, cVector2D<double>(-1, 0));
    EXPECT_EQ(geometry.rays[11].direction, cVector2D<double>(1, 0));
    EXPECT_EQ(geometry.rays[11].ignore, -1);

    // Emptied so that the check below sees the frozen step alone. Unfrozen, that step would cast
    // again and move the spirit by 5 on each axis.
    geometry.rays.clear();
    ai.set_frozen(true);
    ai.get_velocity() = {5, 5};
    ai.step(&context, 1);
    EXPECT_TRUE(geometry.rays.empty());
    EXPECT_EQ(spirit->get_position(), cVector2D<double>(10, 10));
}

// The same static and context with a real sprite view that has the five actions the behaviour
// chooses from. It needs the application, unlike the plain platformer tests.
class PlatformerAnimated : public cNiraTest {
protected:
    void SetUp() override {
        cNiraTest::SetUp();
        auto view = std::make_shared<cnSpiritViewSprite>(
            *application, sprite("tileSize < 8 8 > displayAngles 1 textures { Tintable t } animations { Stand {"
                                 " frames 1 flags initial } Walk { frames 1 } Crouch { frames 1 } Jump { frames 1 }"
                                 " Fall { frames 1 } } gridData { 0 \"\" }"));
        // Raw pointers to the view and the behaviour are kept for the checks; the spirit holds the
        // shared ownership, so they are good until TearDown resets it.
        shown = view.get();
        auto made = std::make_shared<cnSpiritAiPhysicsPlatformerSpriteAnimated>(nullptr, nullptr,
                                                                                dov_parse_string(moving));
        ai = made.get();
        spirit = std::make_unique<cnSpirit>(cnSpiritParams(application.get(), 0, 0, {0, 0}, view, made));
    }
    // The sprite view gives its requests back while the application lives.
    void TearDown() override {
        spirit.reset();
        cNiraTest::TearDown();
    }

    cStandInStatic geometry;
    cStandInContext context{&geometry};
    std::unique_ptr<cnSpirit> spirit;
    cnSpiritViewSprite* shown = nullptr;
    cnSpiritAiPhysicsPlatformerSpriteAnimated* ai = nullptr;
};

TEST_F(PlatformerAnimated, ActionAndFacingFollowContactsInputAndVelocity) {
    struct Case {
        bool ground;
        std::uint16_t input;
        // Set after the step because a grounded step without input would clear the horizontal
        // speed again, and the walk case needs it for the update.
        cVector2D<double> velocity;  // set after the step
        const char* action;
        double facing;
    };
    // The float value of pi widened to double, so that the facing can be compared exactly.
    const double pi = double(3.14159265358979f);
    // The cases run in order on one behaviour, because the facing is carried along: standing still
    // keeps the pi of the walk to the left, and the fall with no speed keeps the 0 of the jump to
    // the right. A negative x turns to pi, a positive one to 0.
    for (const Case& c : {Case{true, ePlatformer::INPUT_DOWN, {0, 0}, "Crouch", 0}, Case{true, 0, {-1, 0}, "Walk", pi},
                          Case{true, 0, {0, 0}, "Stand", pi}, Case{false, 0, {1, -1}, "Jump", 0},
                          Case{false, 0, {0, 0}, "Fall", 0}, Case{false, 0, {-2, 3}, "Fall", pi}}) {
        geometry.answer = cHits{.ground = c.ground};
        ai->set_input_flags(c.input);
        // A step of no time only refreshes the contacts, which the update then reads to choose
        // between the ground and the air actions.
        ai->step(&context, 0);
        ai->get_velocity() = c.velocity;
        EXPECT_EQ(ai->update(&context, 0), 0);
        EXPECT_TRUE(shown->is_action_playing(c.action)) << c.action;
        EXPECT_EQ(shown->get_state().get_facing(), c.facing) << c.action;
    }
    // Frozen: nothing changes.
    ai->set_frozen(true);
    // Moving right would turn the facing to 0 if the behaviour were not frozen.
    ai->get_velocity() = {1, 0};
    ai->update(&context, 0);
    EXPECT_TRUE(shown->is_action_playing("Fall"));
    EXPECT_EQ(shown->get_state().get_facing(), pi);
}

TEST_F(PlatformerAnimated, AnotherViewOnlyRunsTheInheritedUpdate) {
    std::vector<std::string> log;
    spirit->set_view(std::make_shared<cStubView>(*application, &log));
    ai->get_velocity() = {-1, 0};
    EXPECT_EQ(ai->update(&context, 0), 0);
    // The behaviour's update does not drive the view; that is left to the spirit's own update,
    // which is not called here. A view that is no sprite view must be passed over without an
    // error.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(spirit->get_sprite_view(), nullptr);
}

}  // namespace
}  // namespace Ivra::Nira::test
