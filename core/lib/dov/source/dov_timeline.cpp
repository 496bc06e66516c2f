// cTimeline: event firing, Dov loading and writing.
#include "dov_timeline.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "dov_aggregate.h"
#include "util/strings.h"

namespace Ivra {

// Keeps a clock and fires timed events as it advances. Events come in through add_event or through
// load, which picks a factory by the hash64 of each type name, so a type must be registered before
// a document that uses it is loaded. Each update moves the clock, walks the list in order, calls
// fire on the events that are due and then sends their message through the router.
std::uint64_t timeline_event_message_code() {
    static const std::uint64_t code = hash64("TimelineEventMessageCode");
    return code;
}

cTimeline::BaseEvent::BaseEvent(const cDovValue& description)
    : _time_stamp(description.at("timeStamp").to_float()),
      _count(description.at("count").to_int()),
      _period(description.at("period").to_float()) {}

cTimeline::BaseEvent::BaseEvent(float time_stamp, int count, float period)
    : _time_stamp(time_stamp), _count(count), _period(period) {}

cDovValue cTimeline::BaseEvent::to_dov() const {
    cDovAggregate object(cDovValue::OBJECT);
    object.insert({cDovValue("timeStamp"), cDovValue(static_cast<double>(_time_stamp))});
    object.insert({cDovValue("count"), cDovValue(static_cast<long long>(_count))});
    object.insert({cDovValue("period"), cDovValue(static_cast<double>(_period))});
    return object.to_value(nullptr);
}

cTimeline::cTimeline() {
    _factories[hash64("BASE")] = [](const cDovValue& description) {
        return std::make_shared<BaseEvent>(description);
    };
}

// A second registration under the same key replaces the first, "BASE" included. The key has to be
// the hash64 of the type name, since load looks it up that way.
void cTimeline::register_event_type(std::uint64_t key, EventFactory factory) {
    _factories[key] = std::move(factory);
}

void cTimeline::add_event(std::shared_ptr<BaseEvent> event) {
    if (!event) throw std::invalid_argument("Attempt to add a null event to a timeline");
    _events.push_back(std::move(event));
}

void cTimeline::load(const cDovValue& document) {
    const cDovValue& events = document.at("events");
    for (const auto& [key, description] : events) {
        const std::string type_name = key.to_string();
        const auto factory = _factories.find(hash64(type_name));
        // An empty std::function counts as unknown too, as calling it would throw
        // std::bad_function_call.
        if (factory == _factories.end() || !factory->second)
            throw std::runtime_error("Unknown timeline event type: " + type_name);
        auto event = factory->second(description);
        if (!event) throw std::runtime_error("Timeline event factory gave no event for type: " + type_name);
        // Events are appended one by one, so when a later entry throws, the earlier ones stay in
        // the timeline.
        _events.push_back(std::move(event));
    }
}

cDovValue cTimeline::to_dov() const {
    cDovAggregate object(cDovValue::OBJECT);
    for (const auto& event : _events) object.insert({cDovValue(event->get_type_name()), event->to_dov()});
    return object.to_value(nullptr);
}

void cTimeline::update(float delta) {
    const float previous = _elapsed;
    _elapsed += delta;
    // By index with a held reference: a firing may add events or drop the list's last reference.
    for (size_t i = 0; i < _events.size(); ++i) {
        const std::shared_ptr<BaseEvent> event = _events[i];
        const float period = event->get_period();
        // The period divides below, so an event with period 0 is passed over and never fires.
        if (period == 0) continue;
        const float stamp = event->get_time_stamp();
        const double k0 = std::floor((static_cast<double>(previous) - stamp) / period);
        const float k1 = std::floor((_elapsed - stamp) / period);
        const int count = event->get_count();
        // k0 and k1 number the repeats reached before and after the step. With stamp 1, period 2
        // and a step from 2.5 to 3.5, k0 is 0 and k1 is 1, so repeat 1 fires, unless count is 1.
        if (!(k1 > k0 && k1 >= 0 && (count == -1 || k1 < count))) continue;
        event->fire(*this);
        _router.send(cMessage(timeline_event_message_code(), event.get(), static_cast<void*>(this)));
    }
}

}  // namespace Ivra
