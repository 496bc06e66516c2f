// cTimeline: a clock with timed, repeating events announced through its own message router.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dov_value.h"
#include "app/message_router.h"

namespace Ivra {

// The code of the message sent for every firing: hash64 of "TimelineEventMessageCode".
std::uint64_t timeline_event_message_code();

class cTimeline {
public:
    // An event that fires at time_stamp, then every period seconds, count times (-1: without end).
    class BaseEvent {
    public:
        // Reads "timeStamp", "count" and "period"; a missing key fails as cDovValue::at does.
        explicit BaseEvent(const cDovValue& description);
        BaseEvent(float time_stamp, int count, float period);
        virtual ~BaseEvent() = default;

        virtual float get_time_stamp() const { return _time_stamp; }
        // Called just before the event's message is sent.
        virtual void fire(cTimeline& timeline) { (void)timeline; }
        virtual cDovValue to_dov() const;
        virtual std::string get_type_name() const { return "BASE"; }

        int get_count() const { return _count; }
        float get_period() const { return _period; }

    private:
        float _time_stamp;
        int _count;
        float _period;
    };

    using EventFactory = std::function<std::shared_ptr<BaseEvent>(const cDovValue&)>;

    cTimeline();

    void register_event_type(std::uint64_t key, EventFactory factory);
    void add_event(std::shared_ptr<BaseEvent> event);
    // Appends the events under "events"; an unknown type name throws std::runtime_error.
    void load(const cDovValue& document);
    // The object that load expects under "events".
    cDovValue to_dov() const;
    // Moves the clock; each event fires at most once per update.
    void update(float delta);

    float get_elapsed() const { return _elapsed; }
    cMessageRouter& get_router() { return _router; }
    const std::vector<std::shared_ptr<BaseEvent>>& get_events() const { return _events; }

private:
    float _elapsed = 0;
    cMessageRouter _router;
    std::map<std::uint64_t, EventFactory> _factories;
    std::vector<std::shared_ptr<BaseEvent>> _events;
};

}  // namespace Ivra
