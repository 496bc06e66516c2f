// cSimulationBase: a simulation advanced once per frame, running variable steps with the frame's
// time and fixed steps a whole number of times per frame at their rates.
#pragma once

#include <boost/unordered_map.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "simulation/simulation_object.h"

namespace Ivra {

class cSimulationBase {
public:
    cSimulationBase() = default;
    // Does not delete the objects: they belong to the derived simulation.
    virtual ~cSimulationBase() = default;
    cSimulationBase(const cSimulationBase&) = delete;
    cSimulationBase& operator=(const cSimulationBase&) = delete;

    // Runs every group's steps for frame_seconds, then every object's variable update. A time
    // that is not finite is ignored with a warning: it would step without end or stall a group.
    virtual void update(float frame_seconds);

    // Rate -1 is the default rate; rate 0 runs once per update with the frame's time. A negative
    // or non-finite rate is refused with an error log. Added during update, it joins after it.
    void add_fixed_step_callback(std::shared_ptr<cSimulationCallback> callback, float rate = -1);
    // The default rate, also given to every current object. A negative or non-finite rate is
    // refused with an error log.
    void set_fixed_time_step(float rate);
    float get_fixed_time_step() const { return _default_rate; }
    void visit_objects();

    // The sum of the frame times given to update.
    float get_elapsed() const { return _elapsed; }

protected:
    // The walks go by index, so an object added or removed during them is safe.
    void add_object(cSimulationObject& object) { _objects.push_back(&object); }
    // False when the object is not in the list.
    bool remove_object(cSimulationObject& object);
    const std::vector<cSimulationObject*>& get_objects() const { return _objects; }

private:
    struct tStepGroup {
        std::vector<std::shared_ptr<cSimulationCallback>> callbacks;
        // Steps owed, plus one; the remainder, possibly negative, carries to the next frame.
        float accumulator = 0;
    };

    static bool usable_rate(float rate);
    void run_group(float rate, tStepGroup& group, float frame_seconds);

    float _elapsed = 0;
    float _default_rate = 0;
    std::vector<cSimulationObject*> _objects;
    // Keyed by the exact rate; rate 0 is the variable group.
    boost::unordered_map<float, tStepGroup> _groups;
    // Callbacks added while update walks the groups, joined once it has.
    std::vector<std::pair<float, std::shared_ptr<cSimulationCallback>>> _pending;
    bool _updating = false;
};

}  // namespace Ivra
