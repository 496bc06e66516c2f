// Scene objects: sphere tests and pushes through children, ray casts, physical motion and
// contacts, and the binary form cut at every byte.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>

#include "object/object_physical.h"

namespace Ivra::Ruvo::test {
namespace {

using tObjV3 = cVector3D<double>;

// Builds a sphere without an application. Its orientation stays the identity that the constructor
// sets.
std::shared_ptr<crObject> obj_sphere(tObjV3 at, float radius) {
    auto object = std::make_shared<crObject>(nullptr, 0);
    object->position = at;
    object->radius = radius;
    return object;
}
// The physical counterpart, with mass 1 and at rest unless told otherwise.
std::shared_ptr<crObjectPhysical> obj_body(tObjV3 at, float radius, float mass = 1, tObjV3 velocity = {}) {
    auto object = std::make_shared<crObjectPhysical>(nullptr, 0);
    object->position = at;
    object->radius = radius;
    object->mass = mass;
    object->velocity = velocity;
    return object;
}

// A body of height 2, so a ceiling stops its position 2 below itself.
struct cObjHeight : crObjectPhysicalConfig {
    double get_height() const override { return 2.0; }
};

TEST(RuvoObject, ConstructorStartsAtRestWithNoIdAndNoRadius) {
    crObject object(nullptr, 7);
    EXPECT_EQ(object.id, 0u);
    EXPECT_EQ(object.radius, 0.0f);
    EXPECT_EQ(object.get_owner_tag(), 7);
    // The quaternion's w comes last, so this is the identity rotation.
    EXPECT_EQ(object.orientation, cQuaternion(0, 0, 0, 1));
    EXPECT_TRUE(object.position.is_zero());
}

// Each case sets up its objects and checks what the Part's edge cases promise.
struct cObjCase {
    const char* name;
    std::function<void()> check;
};

// Every case builds its own objects, so the cases do not depend on their order and one that fails
// leaves the rest to run.
TEST(RuvoObject, EdgeCases) {
    const cObjCase cases[] = {
        {"touching spheres intersect and push by 0",
         [] {
             // The centres are 2 apart and the radii add up to 2. Touching counts as a collision,
             // but the depth is 0 and nothing moves.
             auto a = obj_sphere({0, 0, 0}, 1), b = obj_sphere({2, 0, 0}, 1);
             EXPECT_TRUE(a->intersects(b, {}));
             EXPECT_TRUE(a->resolve_collision(b, {}));
             EXPECT_EQ(a->position, tObjV3(0, 0, 0));
             EXPECT_EQ(b->position, tObjV3(2, 0, 0));
         }},
        {"coincident centres move nothing and return the children's result",
         [] {
             // Equal centres give no direction to push along. The spheres do intersect, yet
             // resolving returns false, because there are no children to report a collision.
             auto a = obj_sphere({1, 1, 1}, 1), b = obj_sphere({1, 1, 1}, 1);
             EXPECT_TRUE(a->intersects(b, {}));
             EXPECT_FALSE(a->resolve_collision(b, {}));
             EXPECT_EQ(a->position, tObjV3(1, 1, 1));
             EXPECT_EQ(b->position, tObjV3(1, 1, 1));
         }},
        {"overlap pushes each half the depth",
         [] {
             // The depth is 1 + 1 - 1 = 1, so each sphere moves 0.5 away from the other.
             auto a = obj_sphere({0, 0, 0}, 1), b = obj_sphere({1, 0, 0}, 1);
             EXPECT_TRUE(a->resolve_collision(b, {}));
             EXPECT_EQ(a->position, tObjV3(-0.5, 0, 0));
             EXPECT_EQ(b->position, tObjV3(1.5, 0, 0));
         }},
        {"a children-only overlap pulls the parents together until their own spheres touch",
         [] {
             // The child reaches from 6.5 to 9.5 and the other sphere begins at 9, so they
             // overlap. The parents' own depth is 1 + 1 - 10 = -8, which turns the push into a
             // pull.
             auto a = obj_sphere({0, 0, 0}, 1), b = obj_sphere({10, 0, 0}, 1);
             a->children.push_back(obj_sphere({8, 0, 0}, 1.5f));
             EXPECT_TRUE(a->intersects(b, {}));
             EXPECT_TRUE(a->resolve_collision(b, {}));
             EXPECT_NEAR((b->position - a->position).magnitude(), 2.0, 1e-9);
         }},
        {"the offset moves the other's centre",
         [] {
             // The offset puts the other centre at 10 - 9 = 1, well inside the reach of 2.
             auto a = obj_sphere({0, 0, 0}, 1), b = obj_sphere({10, 0, 0}, 1);
             EXPECT_FALSE(a->intersects(b, {}));
             EXPECT_TRUE(a->intersects(b, {-9, 0, 0}));
         }},
        {"a ray from inside hits at a negative distance",
         [] {
             // The hit is where the ray's line enters the sphere, and from the centre that lies
             // one radius behind the origin.
             auto a = obj_sphere({0, 0, 0}, 2);
             const auto hit = a->raycast(cRay({0, 0, 0}, {1, 0, 0}, 10));
             EXPECT_TRUE(hit.hit);
             EXPECT_DOUBLE_EQ(hit.distance, -2);
             EXPECT_EQ(hit.point, tObjV3(-2, 0, 0));
         }},
        {"a ray from outside hits the near side with the outward normal",
         [] {
             // The near side is at 5 - 1 = 4, and the normal points from the centre back towards
             // the ray's origin.
             auto a = obj_sphere({5, 0, 0}, 1);
             const auto hit = a->raycast(cRay({0, 0, 0}, {1, 0, 0}, 10));
             EXPECT_TRUE(hit.hit);
             EXPECT_DOUBLE_EQ(hit.distance, 4);
             EXPECT_EQ(hit.normal, tObjV3(-1, 0, 0));
         }},
        {"centres more than radius + length ahead or radius behind are missed",
         [] {
             // With length 10 and radius 1 the limits for the centre are 11 ahead and 1 behind: 12
             // and -1.5 fall outside, 10.5 inside.
             EXPECT_FALSE(obj_sphere({12, 0, 0}, 1)->raycast(cRay({0, 0, 0}, {1, 0, 0}, 10)).hit);
             EXPECT_FALSE(obj_sphere({-1.5, 0, 0}, 1)->raycast(cRay({0, 0, 0}, {1, 0, 0}, 10)).hit);
             EXPECT_TRUE(obj_sphere({10.5, 0, 0}, 1)->raycast(cRay({0, 0, 0}, {1, 0, 0}, 10)).hit);
         }},
        {"no children gives a miss at (0, 0, 0) with normal (0, 1, 0)",
         [] {
             // Callers can read the point and the normal of a miss, so both have defined values.
             const auto miss = obj_sphere({0, 0, 0}, 1)->raycast_children(cRay({0, 0, 0}, {1, 0, 0}, 10));
             EXPECT_FALSE(miss.hit);
             EXPECT_TRUE(miss.point.is_zero());
             EXPECT_EQ(miss.normal, tObjV3(0, 1, 0));
         }},
        {"the nearest child wins, in the parent's frame, measured from the ray's origin",
         [] {
             // The children's centres lie at 10 and 5 in the ray's frame. The nearer one is second
             // in the list, so taking the first hit would fail here; its near side is at 5 - 1 =
             // 4.
             auto a = obj_sphere({10, 0, 0}, 0);
             a->children.push_back(obj_sphere({0, 0, 0}, 1));
             a->children.push_back(obj_sphere({-5, 0, 0}, 1));
             const auto hit = a->raycast(cRay({0, 0, 0}, {1, 0, 0}, 20));
             EXPECT_TRUE(hit.hit);
             EXPECT_EQ(hit.point, tObjV3(4, 0, 0));
             EXPECT_DOUBLE_EQ(hit.distance, 4);
         }},
        {"resting overlapping objects get a zero elastic impulse and keep their positions",
         [] {
             // Overlap alone is not a collision here. Without approach there is no impulse, and no
             // position is corrected even though both flags are true.
             auto a = obj_body({0, 0, 0}, 1), b = obj_body({1, 0, 0}, 1);
             EXPECT_TRUE(a->collide_elastic(b, true, true).is_zero());
             EXPECT_EQ(a->position, tObjV3(0, 0, 0));
             EXPECT_EQ(b->position, tObjV3(1, 0, 0));
         }},
        {"no floors and ceilings give 0 and change nothing",
         [] {
             auto a = obj_body({0, 3, 0}, 1, 1, {0, -1, 0});
             // The count is 4 but every entry is empty, so a missing surface must not be read as
             // height 0.
             const tSurfaceHeight none[4];
             EXPECT_EQ(a->clamp_to_floor_and_ceiling(4, none, none), 0);
             EXPECT_EQ(a->position, tObjV3(0, 3, 0));
             EXPECT_EQ(a->velocity, tObjV3(0, -1, 0));
         }},
        {"a zero quaternion read stays zero",
         [] {
             auto a = obj_sphere({0, 0, 0}, 1);
             // A zero quaternion has no length to divide by, so normalising it on reading would
             // give invalid numbers. The target starts as the identity, so a zero result shows
             // that the value was really read.
             a->orientation.set(0, 0, 0, 0);
             std::stringstream bytes;
             a->serialize(bytes);
             auto b = obj_sphere({0, 0, 0}, 1);
             b->deserialize(bytes);
             EXPECT_TRUE(b->orientation.is_zero());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

// The velocity is updated first and the position uses the new one: 4 / 2 * 0.5 = 1, then 1 * 0.5 =
// 0.5. The explicit order would leave the position at 0 after this step.
TEST(RuvoObjectPhysical, IntegrateIsSemiImplicit) {
    auto a = obj_body({0, 0, 0}, 1, 2);
    a->force = {4, 0, 0};
    a->integrate(0.5f);
    EXPECT_EQ(a->velocity, tObjV3(1, 0, 0));
    EXPECT_EQ(a->position, tObjV3(0.5, 0, 0));
    a->torque = {0, 4, 0};
    a->integrate(0.5f);
    EXPECT_EQ(a->angular_velocity, tObjV3(0, 1, 0));
    // Turning must keep the quaternion at unit length, and the next check shows that it turned at
    // all.
    EXPECT_NEAR(a->orientation.magnitude(), 1.0, 1e-9);
    EXPECT_NE(a->orientation, cQuaternion(0, 0, 0, 1));
}

// The depth of 1 is shared by the other body's part of the total mass 4: the light one moves 3/4,
// the heavy one 1/4.
TEST(RuvoObjectPhysical, PushApartMovesTheHeavierLess) {
    auto light = obj_body({0, 0, 0}, 1, 1), heavy = obj_body({1, 0, 0}, 1, 3);
    EXPECT_TRUE(light->push_apart(heavy));
    EXPECT_EQ(light->position, tObjV3(-0.75, 0, 0));
    EXPECT_EQ(heavy->position, tObjV3(1.25, 0, 0));
    // Placed exactly on the heavy body's new centre, so there is no direction to push along.
    auto same = obj_body({1.25, 0, 0}, 1);
    EXPECT_FALSE(heavy->push_apart(same));
}

// The impulse returned is the one the other body receives: mass 1 times its change from -1 to 1
// gives +2.
TEST(RuvoObjectPhysical, ElasticHeadOnSwapsEqualMasses) {
    auto a = obj_body({0, 0, 0}, 1, 1, {1, 0, 0}), b = obj_body({1.5, 0, 0}, 1, 1, {-1, 0, 0});
    const auto impulse = a->collide_elastic(b, true, true);
    EXPECT_EQ(a->velocity, tObjV3(-1, 0, 0));
    EXPECT_EQ(b->velocity, tObjV3(1, 0, 0));
    EXPECT_EQ(impulse, tObjV3(2, 0, 0));
    // Backed off to the touch (0.25 each) and moved on as far with the new velocities.
    EXPECT_EQ(a->position, tObjV3(-0.5, 0, 0));
    // The overlap is 0.5, so this body goes from 1.5 to 1.75 and then to 2.
    EXPECT_EQ(b->position, tObjV3(2, 0, 0));
}

// The other object is fixed, so this body takes the whole overlap of 0.5: back to -0.5, then on to
// -1. The impulse is its own here, mass 2 times a change of -2.
TEST(RuvoObjectPhysical, CollideStaticReflectsAndLeavesTheOther) {
    auto a = obj_body({0, 0, 0}, 1, 2, {1, 0, 0});
    auto wall = obj_sphere({1.5, 0, 0}, 1);
    const auto impulse = a->collide_static(wall, true, true);
    EXPECT_EQ(a->velocity, tObjV3(-1, 0, 0));
    EXPECT_EQ(impulse, tObjV3(-4, 0, 0));
    EXPECT_EQ(a->position, tObjV3(-1, 0, 0));
    EXPECT_EQ(wall->position, tObjV3(1.5, 0, 0));
    // The body is now at -1, so the centres are 4 apart and the radii add up to only 2.
    auto far = obj_sphere({3, 0, 0}, 1);
    EXPECT_TRUE(a->collide_static(far, true, true).is_zero());
}

TEST(RuvoObjectPhysical, PushOutAlongAxisStopsMotionIntoTheWall) {
    struct cObjPush {
        std::uint8_t direction;
        tObjV3 position, velocity;
    };
    // Codes 0 and 1 push towards +x and -x, 4 and 5 towards +z and -z. Each row's velocity is the
    // one that runs against its push.
    const cObjPush rows[] = {
        {0, {0.5, 0, 0}, {-1, 0, 0}},  // toward +x: a velocity toward -x (against the push) stops
        {1, {-0.5, 0, 0}, {1, 0, 0}},
        {4, {0, 0, 0.5}, {0, 0, -1}},
        {5, {0, 0, -0.5}, {0, 0, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.direction));
        // The factor -1 turns the velocity away from the wall, and such motion has to survive the
        // push. With 1 it runs into the wall and is stopped.
        for (const double start : {-1.0, 1.0}) {
            auto a = obj_body({0, 0, 0}, 1, 1, row.velocity * start);
            a->push_out_along_axis(row.direction, 0.5);
            EXPECT_EQ(a->position, row.position);
            const bool stops = start > 0;
            EXPECT_EQ(a->velocity, stops ? tObjV3() : row.velocity * start);
        }
    }
}

TEST(RuvoObjectPhysical, FloorAndCeilingFlags) {
    auto a = obj_body({0, 0, 0}, 1, 1, {0, -3, 0});
    a->set_config(std::make_shared<cObjHeight>());
    // The count of 1 in the first call limits the search to the floor at 1. The body at 0 is
    // lifted onto it and its fall ends.
    const tSurfaceHeight floors[2] = {1, std::nullopt}, none[2];
    EXPECT_EQ(a->clamp_to_floor_and_ceiling(1, floors, none), crObjectPhysical::TOUCHED_FLOOR);
    EXPECT_EQ(a->position.y, 1);
    EXPECT_EQ(a->velocity.y, 0);
    a->position.y = 5;
    a->velocity.y = 2;
    // The first ceiling is empty and must be passed over to find the one at 6. The top, at 5 + 2 =
    // 7, is too high, so the body drops to 6 - 2 = 4. Upward speed is reversed, whereas the floor
    // only stops a fall.
    const tSurfaceHeight ceilings[2] = {std::nullopt, 6};
    EXPECT_EQ(a->clamp_to_floor_and_ceiling(2, none, ceilings), crObjectPhysical::TOUCHED_CEILING);
    EXPECT_EQ(a->position.y, 4);
    EXPECT_EQ(a->velocity.y, -2);
}

// Moves one along x in the parent's frame when stepped; keep decides whether the move stands.
class cObjStepper : public crObjectPhysical {
public:
    cObjStepper(bool keep_move) : crObjectPhysical(nullptr, 0), keep(keep_move) {}
    // Records the position before moving, which shows the frame the caller has put the object in.
    // The time step is ignored.
    bool step(float) override {
        seen_at = position;
        position.x += 1;
        return keep;
    }
    bool keep;
    tObjV3 seen_at;
};

TEST(RuvoObjectPhysical, StepChildrenKeepsTheMovesThatStand) {
    auto parent = obj_body({10, 0, 0}, 1);
    auto kept = std::make_shared<cObjStepper>(true), undone = std::make_shared<cObjStepper>(false);
    // The middle child is not physical, so stepping has to pass over it and leave it where it is.
    parent->children = {kept, obj_sphere({5, 5, 5}, 1), undone};
    EXPECT_TRUE(parent->step_children(0.1f));
    // During the step the child sees 10 + 0 = 10. Afterwards its position is relative to the
    // parent again, so the move that stands leaves 1 and not 11.
    EXPECT_EQ(kept->seen_at, tObjV3(10, 0, 0));
    EXPECT_EQ(kept->position, tObjV3(1, 0, 0));
    EXPECT_EQ(undone->position, tObjV3(0, 0, 0));
    EXPECT_EQ(parent->children[1]->position, tObjV3(5, 5, 5));
    // The result says whether any child's move stood, so with only the undone one it is false.
    parent->children = {undone};
    EXPECT_FALSE(parent->step_children(0.1f));
}

// Checks that an object survives writing and reading, and that reading any shorter prefix of its
// bytes throws and leaves the target as it was. T needs the (application, tag) constructor.
template <typename T>
void obj_check_round_trip_and_cuts(const std::shared_ptr<T>& object, std::size_t size) {
    std::stringstream bytes;
    object->serialize(bytes);
    const std::string written = bytes.str();
    // Stops here on a wrong size, since the loop below relies on it to cut at each length from 0
    // to size - 1.
    ASSERT_EQ(written.size(), size);
    auto copy = std::make_shared<T>(nullptr, 0);
    copy->deserialize(bytes);
    std::stringstream again;
    copy->serialize(again);
    // Comparing bytes covers each field that is written, without listing them.
    EXPECT_EQ(again.str(), written);
    for (std::size_t cut = 0; cut < size; ++cut) {
        SCOPED_TRACE(cut);
        auto target = std::make_shared<T>(nullptr, 0);
        // Values unlike those in the stream, so a read that stored some fields before it failed
        // would show up in the comparison.
        target->id = 99;
        target->radius = 3;
        std::stringstream before;
        target->serialize(before);
        std::istringstream shortened(written.substr(0, cut));
        EXPECT_THROW(target->deserialize(shortened), std::runtime_error);
        std::stringstream after;
        target->serialize(after);
        EXPECT_EQ(after.str(), before.str());
    }
}

TEST(RuvoObjectBinary, SizesRoundTripAndCutStreams) {
    auto plain = obj_sphere({1, 2, 3}, 1.5f);
    // Eight different bytes, so one that is lost or repeated changes the id.
    plain->id = 0x0102030405060708ull;
    obj_check_round_trip_and_cuts(plain, 52);
    auto physical = obj_body({1, 2, 3}, 0.5f, 4, {1, 0, -1});
    physical->force = {0, 9, 0};
    physical->torque = {1, 1, 1};
    physical->kind = 17;
    physical->flag = 1;
    // The sizes 52 and 157 pin the binary form: a field added to or taken from it has to change
    // them here as well.
    obj_check_round_trip_and_cuts(physical, 157);
}

TEST(RuvoObjectBinary, DeserializeNormalisesTheOrientation) {
    auto a = obj_sphere({0, 0, 0}, 1);
    // Length 2 on purpose: reading scales it to 1, while the zero quaternion in the edge cases is
    // left alone.
    a->orientation.set(0, 0, 0, 2);
    std::stringstream bytes;
    a->serialize(bytes);
    a->deserialize(bytes);
    EXPECT_EQ(a->orientation, cQuaternion(0, 0, 0, 1));
}

}  // namespace
}  // namespace Ivra::Ruvo::test
