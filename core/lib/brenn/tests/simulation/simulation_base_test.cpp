// The simulation base: fixed steps counted by the accumulator at each rate, the variable group,
// the default rate, objects' steps, and frame times and rates that cannot step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "dov_log_capture.h"
#include "simulation/simulation_base.h"

using namespace Ivra;

namespace {

// Records the step time of every run; each group gets its own, so no test orders across groups.
class cRecordingCallback : public cSimulationCallback {
public:
    // Keeps the time itself and not just a count, so that tests can check the sign and length of a
    // step as well.
    void run(float step_seconds) override { steps.push_back(step_seconds); }
    std::vector<float> steps;
};

// Counts the three calls separately: update for each frame, fixed_update for each step of the
// object's rate, and visit.
class cCountingObject : public cSimulationObject {
public:
    using cSimulationObject::cSimulationObject;
    void update(float dt) override { frames.push_back(dt); }
    void fixed_update() override { ++fixed_steps; }
    void visit() override { ++visits; }
    std::vector<float> frames;
    int fixed_steps = 0, visits = 0;
};

// Makes the calls that add and remove objects public for the tests.
class cTestSimulation : public cSimulationBase {
public:
    using cSimulationBase::add_object;
    using cSimulationBase::remove_object;
};

// Steps run by each of a run of frames.
std::vector<int> steps_per_frame(cTestSimulation& simulation, const cRecordingCallback& callback,
                                 const std::vector<float>& frames) {
    std::vector<int> counts;
    for (float dt : frames) {
        // The callback records across frames, so the steps of one frame are the growth of its list
        // during that update.
        const std::size_t before = callback.steps.size();
        simulation.update(dt);
        counts.push_back(static_cast<int>(callback.steps.size() - before));
    }
    return counts;
}

TEST(SimulationBase, FixedStepsFollowTheAccumulatedTimeAndItsSign) {
    struct tCase {
        const char* what;
        float rate;
        std::vector<float> frames;
        std::vector<int> steps;
        float step;
    };
    // A group steps at 0 and then at each multiple of its step time that lies before the time
    // reached. At 10, the time 0.25 covers 0, 0.1 and 0.2, which is three steps; 0.5 adds 0.3 and
    // 0.4, which is two. At 4, a frame of 0.01 covers only 0, the next one nothing, and 0.27
    // covers 0.25.
    const std::vector<tCase> cases = {
        {"quarter seconds at 10", 10, {0.25f, 0.25f, 0.25f, 0.25f}, {3, 2, 3, 2}, 0.1f},
        {"no time on a fresh group", 10, {0, 0}, {0, 0}, 0.1f},
        {"negative time steps backward", 10, {-0.25f, -0.25f}, {3, 2}, -0.1f},
        {"one small frame steps at once", 4, {0.01f, 0.01f, 0.25f}, {1, 0, 1}, 0.25f},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new simulation for each case, since accumulated time would carry over into the next
        // one's counts.
        cTestSimulation simulation;
        auto callback = std::make_shared<cRecordingCallback>();
        simulation.add_fixed_step_callback(callback, c.rate);
        EXPECT_EQ(steps_per_frame(simulation, *callback, c.frames), c.steps);
        for (float step : callback->steps) EXPECT_FLOAT_EQ(step, c.step);
    }
}

TEST(SimulationBase, OneSecondAtRateTenIsTenSteps) {
    cTestSimulation simulation;
    auto callback = std::make_shared<cRecordingCallback>();
    simulation.add_fixed_step_callback(callback, 10);
    for (int frame = 0; frame < 3; ++frame) simulation.update(0.25f);
    // 3 + 2 + 3 steps after 0.75 seconds. The fourth frame adds those at 0.8 and 0.9, while the
    // one at 1.0 waits for later time, so a whole second gives 10 and not 11.
    EXPECT_EQ(callback->steps.size(), 8u);
    simulation.update(0.25f);
    EXPECT_EQ(callback->steps.size(), 10u);
    EXPECT_FLOAT_EQ(simulation.get_elapsed(), 1.0f);
}

TEST(SimulationBase, RateZeroRunsOncePerUpdateWithTheFrameTime) {
    cTestSimulation simulation;
    auto variable = std::make_shared<cRecordingCallback>();
    simulation.add_fixed_step_callback(variable, 0);
    // An object with rate 0 still gets its update for each frame, but no fixed steps.
    cCountingObject still(0);
    simulation.add_object(still);
    simulation.update(0.25f);
    // Unlike a group with a rate, the variable group also runs on a frame without time.
    simulation.update(0);
    simulation.update(-0.5f);
    EXPECT_EQ(variable->steps, (std::vector<float>{0.25f, 0, -0.5f}));
    EXPECT_EQ(still.frames, (std::vector<float>{0.25f, 0, -0.5f}));
    EXPECT_EQ(still.fixed_steps, 0);
}

TEST(SimulationBase, TheDefaultRateServesCallbacksWithoutOneAndEveryCurrentObject) {
    cTestSimulation simulation;
    cCountingObject before(5), later(10);
    simulation.add_object(before);
    // Overwrites the rate of the object already added, from 5 to 20. An object added afterwards is
    // not touched.
    simulation.set_fixed_time_step(20);
    EXPECT_EQ(simulation.get_fixed_time_step(), 20);
    EXPECT_EQ(before.rate, 20);
    auto by_default = std::make_shared<cRecordingCallback>();
    simulation.add_fixed_step_callback(by_default);
    auto minus_one = std::make_shared<cRecordingCallback>();
    // -1 asks for the default rate, as leaving the argument out does. Other negative rates are
    // refused.
    simulation.add_fixed_step_callback(minus_one, -1);
    simulation.add_object(later);

    simulation.update(0.1f);  // 0 + 2 + 1: two steps at 20, one at 10
    // Compared exactly: a step gets the rate's own step time, not a share of the 0.1 frame.
    EXPECT_EQ(by_default->steps, (std::vector<float>{0.05f, 0.05f}));
    EXPECT_EQ(minus_one->steps, by_default->steps);
    EXPECT_EQ(before.fixed_steps, 2);
    EXPECT_EQ(later.rate, 10);  // added later, keeps its own rate in a group of its own
    EXPECT_EQ(later.fixed_steps, 1);
    EXPECT_EQ(later.frames, (std::vector<float>{0.1f}));
}

TEST(SimulationBase, ObjectsStepInTheirOwnGroupAndAreVisitedInOrder) {
    cTestSimulation simulation;
    cCountingObject a(10), b(10), c(0);
    for (cCountingObject* object : {&a, &b, &c}) simulation.add_object(*object);
    // Joins the rate that a and b already use, and has to make the same three steps as they do.
    auto same_rate = std::make_shared<cRecordingCallback>();
    simulation.add_fixed_step_callback(same_rate, 10);
    simulation.update(0.25f);
    EXPECT_EQ(a.fixed_steps, 3);
    EXPECT_EQ(b.fixed_steps, 3);
    EXPECT_EQ(c.fixed_steps, 0);
    EXPECT_EQ(same_rate->steps.size(), 3u);
    simulation.visit_objects();
    EXPECT_EQ(a.visits + b.visits + c.visits, 3);
    EXPECT_TRUE(simulation.remove_object(b));
    // Removing an object that is no longer there returns false and changes nothing.
    EXPECT_FALSE(simulation.remove_object(b));
    simulation.update(0.25f);
    // The remaining object goes on from the group's time, 3 + 2 steps, undisturbed by the removal
    // of its neighbour.
    EXPECT_EQ(a.fixed_steps, 5);
    EXPECT_EQ(b.fixed_steps, 3);
}

TEST(SimulationBase, RatesThatCannotStepAreRefusedWithAnError) {
    cDovLogCapture log;
    cTestSimulation simulation;
    auto callback = std::make_shared<cRecordingCallback>();
    simulation.add_fixed_step_callback(callback, -2);
    EXPECT_TRUE(log.contains("ASSERT: Cannot use negative fixed time step"));
    // An infinite rate means a step time of 0, which would never use up the frame. NaN does not
    // equal itself, so a group kept under it could not be found again.
    simulation.add_fixed_step_callback(callback, std::numeric_limits<float>::infinity());
    simulation.add_fixed_step_callback(callback, std::nanf(""));
    EXPECT_TRUE(log.contains("ASSERT: Cannot use a fixed time step that is not finite"));
    simulation.set_fixed_time_step(-3);
    // A refused default leaves 0, the variable rate, to be read back.
    EXPECT_EQ(simulation.get_fixed_time_step(), 0);
    // Objects whose rate cannot step get only their variable update, and no group each frame.
    cCountingObject endless(std::numeric_limits<float>::infinity()), unkeyed(std::nanf("")), backward(-4);
    for (cCountingObject* object : {&endless, &unkeyed, &backward}) simulation.add_object(*object);
    simulation.update(0.5f);
    simulation.update(0.5f);
    // Refused callbacks were not added at all, not even to the variable group.
    EXPECT_TRUE(callback->steps.empty());
    for (cCountingObject* object : {&endless, &unkeyed, &backward}) {
        EXPECT_EQ(object->fixed_steps, 0);
        EXPECT_EQ(object->frames.size(), 2u);
    }
}

TEST(SimulationBase, FrameTimesThatAreNotFiniteAreIgnored) {
    cDovLogCapture log;
    cTestSimulation simulation;
    auto fixed = std::make_shared<cRecordingCallback>();
    auto variable = std::make_shared<cRecordingCallback>();
    simulation.add_fixed_step_callback(fixed, 10);
    simulation.add_fixed_step_callback(variable, 0);
    const float inf = std::numeric_limits<float>::infinity();
    for (float dt : {inf, -inf, std::nanf("")}) simulation.update(dt);
    EXPECT_TRUE(log.contains("WARNING: Ignoring a simulation frame time that is not finite"));
    EXPECT_TRUE(fixed->steps.empty());
    EXPECT_TRUE(variable->steps.empty());
    // An infinity or NaN added to the elapsed time would stay in it for good, so such a frame must
    // be dropped before the sum.
    EXPECT_EQ(simulation.get_elapsed(), 0);
    // The same 3 and 2 as on a fresh group, so the ignored frames left no trace in the
    // accumulator.
    EXPECT_EQ(steps_per_frame(simulation, *fixed, {0.25f, 0.25f}), (std::vector<int>{3, 2}));
}

// A step that adds a callback, to its own rate and to a new one: both join after the walk.
class cAddingCallback : public cSimulationCallback {
public:
    // Keeps a reference to the simulation, which therefore has to outlive the callback's last run.
    cAddingCallback(cSimulationBase& simulation, std::shared_ptr<cSimulationCallback> added)
        : _simulation(simulation), _added(std::move(added)) {}
    void run(float) override {
        // The first frame runs this callback three times. Clearing _added at the first run keeps
        // it to one registration for each rate.
        if (!_added) return;
        // The group at 10 is the one being walked at this moment, so adding to it at once would
        // change the list under the walk.
        _simulation.add_fixed_step_callback(_added, 10);
        _simulation.add_fixed_step_callback(_added, 7);
        _added = nullptr;
    }

private:
    cSimulationBase& _simulation;
    std::shared_ptr<cSimulationCallback> _added;
};

TEST(SimulationBase, CallbacksAddedByAStepJoinAfterTheFrame) {
    cTestSimulation simulation;
    auto added = std::make_shared<cRecordingCallback>();
    simulation.add_fixed_step_callback(std::make_shared<cAddingCallback>(simulation, added), 10);
    simulation.update(0.25f);
    EXPECT_TRUE(added->steps.empty());
    simulation.update(0.25f);  // 2 steps at 10, and 0.25 × 7 + 1 → 2 at 7
    // At 10 the callback joins a group that is already under way and gets its steps at 0.3 and
    // 0.4. A fresh group would have given three, and the total would be 5.
    EXPECT_EQ(added->steps.size(), 4u);
}

}  // namespace
