// Tests of cTimeline: firing times, counts, loading from Dov and writing back.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "dov_aggregate.h"
#include "dov_reader.h"
#include "dov_timeline.h"
#include "util/strings.h"

using namespace Ivra;

namespace {

// Advances the timeline in equal steps and returns the clock at every firing of any event.
std::vector<float> firing_times(cTimeline& timeline, float step, int steps) {
    std::vector<float> times;
    int owner = 0;
    // The address of the local owner identifies this subscription, so each call adds its own and
    // can later remove exactly that one.
    timeline.get_router().subscribe(
        &owner,
        [&](const cMessage& message) {
            EXPECT_EQ(message.get_payload(), &timeline);
            // The clock is read inside the callback, so it already includes the step that caused
            // the firing: one step of 10 records 10, not the stamp 1.
            times.push_back(timeline.get_elapsed());
        },
        timeline_event_message_code());
    for (int i = 0; i < steps; ++i) timeline.update(step);
    // The callback holds a reference to the local list, while the timeline belongs to the caller
    // and lives on. Left subscribed, it would write to a dead vector at the next firing.
    timeline.get_router().unsubscribe(&owner);
    return times;
}

TEST(Timeline, FiringTimes) {
    // Finite stamps, periods and steps here are exact binary fractions, so the summed clock has no
    // rounding error and the lists can be compared with plain equality. In the first row 20 steps
    // of 0.25 reach 5.0, well past 2.5, so a fourth firing would show up.
    struct Case {
        const char* name;
        float stamp;
        int count;
        float period;
        float step;
        int steps;
        std::vector<float> expected;
    } cases[] = {
        {"three firings", 1, 3, 0.5f, 0.25f, 20, {1.0f, 1.5f, 2.0f}},
        {"without end", 1, -1, 0.5f, 0.25f, 12, {1.0f, 1.5f, 2.0f, 2.5f, 3.0f}},
        {"one long step fires once", 1, -1, 0.5f, 10, 1, {10}},
        {"stamp 0 first fires at one period", 0, 3, 0.5f, 0.25f, 4, {0.5f, 1.0f}},
        {"stamp 0 with count 1 never fires", 0, 1, 0.5f, 0.25f, 8, {}},
        {"period 0 never fires", 0, -1, 0, 0.25f, 8, {}},
        {"count 0 never fires", 1, 0, 0.5f, 0.25f, 12, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new timeline for each row starts the clock again and leaves no events over from the
        // row before.
        cTimeline timeline;
        timeline.add_event(std::make_shared<cTimeline::BaseEvent>(c.stamp, c.count, c.period));
        EXPECT_EQ(firing_times(timeline, c.step, c.steps), c.expected);
    }
}

TEST(Timeline, NegativeDeltaFiresNothing) {
    cTimeline timeline;
    timeline.add_event(std::make_shared<cTimeline::BaseEvent>(0, -1, 0.5f));
    // This step runs before firing_times subscribes, so whatever it fires is not recorded. Only
    // the three steps of -0.5 are observed.
    timeline.update(2);
    EXPECT_TRUE(firing_times(timeline, -0.5f, 3).empty());
}

// Subscribers outside the timeline know only the message's name.
TEST(Timeline, SendsUnderTheHashOfItsMessageName) {
    EXPECT_EQ(timeline_event_message_code(), hash64("TimelineEventMessageCode"));
    cTimeline timeline;
    timeline.add_event(std::make_shared<cTimeline::BaseEvent>(1, 1, 1));
    int owner = 0, received = 0;
    // Subscribes with the hash of the literal name instead of the accessor, as a subscriber
    // without the timeline header would.
    timeline.get_router().subscribe(
        &owner, [&](const cMessage&) { ++received; }, hash64("TimelineEventMessageCode"));
    timeline.update(1);
    EXPECT_EQ(received, 1);
}

// An event that records its firings and adds a new event from inside the update.
class cSpawningEvent : public cTimeline::BaseEvent {
public:
    // Due once, at 0.5, so the first update of 0.5 in the test below triggers it and the second
    // must not.
    cSpawningEvent() : BaseEvent(0.5f, 1, 1) {}
    void fire(cTimeline& timeline) override {
        ++fired;
        // Grows the event list while update is still working through it. An update that kept
        // iterators or references into the list across this call could be left with dangling ones.
        timeline.add_event(std::make_shared<cTimeline::BaseEvent>(0, -1, 1));
    }
    std::string get_type_name() const override { return "SPAWN"; }
    int fired = 0;
};

TEST(Timeline, FireRunsBeforeTheMessageAndMayAddEvents) {
    cTimeline timeline;
    auto event = std::make_shared<cSpawningEvent>();
    timeline.add_event(event);
    // The start value -1 tells "no message came" apart from 0, which would mean the message was
    // sent before fire had run.
    int owner = 0, fired_seen = -1;
    timeline.get_router().subscribe(
        &owner,
        [&](const cMessage& message) {
            // The spawned event sends under the same code, so the sender is compared to pick out
            // the messages of this event alone.
            if (message.get_sender() == event.get()) fired_seen = event->fired;
        },
        timeline_event_message_code());
    timeline.update(0.5f);
    timeline.update(0.5f);
    EXPECT_EQ(fired_seen, 1);
    // Two events remain: the spent one, which is not removed, and a single spawned one. A second
    // firing would have made it three.
    EXPECT_EQ(timeline.get_events().size(), 2u);
}

TEST(Timeline, LoadAndWriteBack) {
    const cDovValue document = dov_parse_string("events { BASE { timeStamp 1 count 2 period 1 } }");
    cTimeline timeline;
    timeline.load(document);
    ASSERT_EQ(timeline.get_events().size(), 1u);
    const auto& event = *timeline.get_events()[0];
    EXPECT_EQ(event.get_time_stamp(), 1);
    EXPECT_EQ(event.get_count(), 2);
    EXPECT_EQ(event.get_period(), 1);

    const cDovValue written = timeline.to_dov();
    // The written value holds the event entries themselves, without an "events" key around them.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.entry(0).first.to_string(), "BASE");
    const cDovValue& description = written.at("BASE");
    EXPECT_EQ(description.at("timeStamp").to_double(), 1.0);
    EXPECT_EQ(description.at("count").get_type(), cDovValue::INTEGER);
    EXPECT_EQ(description.at("count").to_integer(), 2);
    // The source text said 1, but the period comes back as a real, while the count stays an
    // integer.
    EXPECT_EQ(description.at("period").get_type(), cDovValue::FLOAT);

    cDovAggregate wrapper;
    // load looks for the "events" key, so the written entries have to be wrapped in it before they
    // can be read again.
    wrapper.insert(cDovValue("events"), written);
    cTimeline reloaded;
    reloaded.load(wrapper.to_value());
    EXPECT_EQ(reloaded.get_events()[0]->get_count(), 2);
}

TEST(Timeline, LoadRefusals) {
    cTimeline timeline;
    // A try block is used because the text of the exception matters too; the failure after load
    // reports the case where nothing is thrown.
    try {
        timeline.load(dov_parse_string("events { NOPE { timeStamp 1 count 2 period 1 } }"));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unknown timeline event type: NOPE");
    }
    EXPECT_THROW(timeline.load(dov_parse_string("other 1")), std::out_of_range);
    // The missing count is refused with the same exception type as the missing "events" key above,
    // not filled with a default.
    EXPECT_THROW(timeline.load(dov_parse_string("events { BASE { timeStamp 1 period 1 } }")), std::out_of_range);
    // Checked after all three refused loads: none of them left an event behind.
    EXPECT_TRUE(timeline.get_events().empty());
}

TEST(Timeline, RegisteredEventTypes) {
    cTimeline timeline;
    int made = 0;
    // Factories are registered under the hash of the type name. This one ignores its description,
    // which is why the empty SPAWN body loads.
    timeline.register_event_type(hash64("SPAWN"), [&](const cDovValue&) {
        ++made;
        return std::make_shared<cSpawningEvent>();
    });
    timeline.load(dov_parse_string("events { SPAWN { } BASE { timeStamp 0 count 1 period 1 } }"));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(timeline.get_events()[0]->get_type_name(), "SPAWN");
    // BASE is known without registration, and adding SPAWN does not displace it. The events also
    // keep their document order.
    EXPECT_EQ(timeline.get_events()[1]->get_type_name(), "BASE");
}

}  // namespace
