// cSimulationObject and cSimulationCallback: the work a simulation steps, per frame or at a
// fixed rate.
#pragma once

namespace Ivra {

// One piece of a simulation's state; the simulation holds it by pointer and does not own it.
class cSimulationObject {
public:
    explicit cSimulationObject(float steps_per_second = 0) : rate(steps_per_second) {}
    virtual ~cSimulationObject() = default;

    // Once per frame with the frame's seconds, after the fixed steps.
    virtual void update(float) {}
    // One fixed step of 1 / rate seconds.
    virtual void fixed_update() {}
    // Called through cSimulationBase::visit_objects.
    virtual void visit() {}

    // Fixed steps per second; 0 means the object takes no fixed steps.
    float rate;
};

// Work added to a simulation's step group; run with the step's seconds (the frame's for rate 0).
class cSimulationCallback {
public:
    virtual ~cSimulationCallback() = default;
    virtual void run(float step_seconds) = 0;
};

}  // namespace Ivra
