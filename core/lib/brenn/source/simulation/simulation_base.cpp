// cSimulationBase: the step groups, their accumulators, and the frame's walk over them.
#include "simulation/simulation_base.h"

#include <glog/logging.h>

#include <algorithm>
#include <cmath>

namespace Ivra {

bool cSimulationBase::usable_rate(float rate) {
    if (std::isnan(rate) || std::isinf(rate)) {
        // Infinity would step without end, and NaN never equals itself as a key.
        LOG(ERROR) << "ASSERT: " << "Cannot use a fixed time step that is not finite";
        return false;
    }
    if (rate < 0) {
        LOG(ERROR) << "ASSERT: " << "Cannot use negative fixed time step";
        return false;
    }
    return true;
}

void cSimulationBase::add_fixed_step_callback(std::shared_ptr<cSimulationCallback> callback, float rate) {
    if (rate == -1) rate = _default_rate;
    if (!usable_rate(rate) || callback == nullptr) return;
    if (_updating) {
        _pending.emplace_back(rate, std::move(callback));
        return;
    }
    _groups[rate].callbacks.push_back(std::move(callback));
}

void cSimulationBase::set_fixed_time_step(float rate) {
    if (!usable_rate(rate)) return;
    _default_rate = rate;
    for (cSimulationObject* object : _objects) object->rate = rate;
}

void cSimulationBase::visit_objects() {
    for (std::size_t i = 0; i < _objects.size(); ++i) _objects[i]->visit();
}

bool cSimulationBase::remove_object(cSimulationObject& object) {
    const auto found = std::find(_objects.begin(), _objects.end(), &object);
    if (found == _objects.end()) return false;
    _objects.erase(found);
    return true;
}

// The accumulator gains |dt| × rate plus one, and each step first takes one away: the first
// step runs as soon as any time has passed, and the count never runs more than one ahead.
void cSimulationBase::run_group(float rate, tStepGroup& group, float frame_seconds) {
    std::vector<std::shared_ptr<cSimulationCallback>>& callbacks = group.callbacks;
    if (rate == 0) {
        for (std::size_t i = 0; i < callbacks.size(); ++i) callbacks[i]->run(frame_seconds);
        return;
    }
    const float step = 1 / rate * (frame_seconds >= 0 ? 1.0f : -1.0f);
    group.accumulator = group.accumulator + std::fabs(frame_seconds) * rate + 1;
    while ((group.accumulator -= 1) > 0) {
        for (std::size_t i = 0; i < callbacks.size(); ++i) callbacks[i]->run(step);
        for (std::size_t i = 0; i < _objects.size(); ++i)
            if (_objects[i]->rate == rate) _objects[i]->fixed_update();
    }
}

void cSimulationBase::update(float frame_seconds) {
    if (!std::isfinite(frame_seconds)) {
        LOG(WARNING) << "WARNING: " << "Ignoring a simulation frame time that is not finite: " << frame_seconds;
        return;
    }
    _elapsed += frame_seconds;
    // Objects whose rate cannot step (negative, infinite, NaN) get no group: only their variable update.
    for (const cSimulationObject* object : _objects)
        if (object->rate > 0 && std::isfinite(object->rate) && _groups.find(object->rate) == _groups.end())
            _groups.emplace(object->rate, tStepGroup{});
    {
        // Callbacks added by the steps wait in _pending: the table is not changed while walked.
        _updating = true;
        struct tDone {
            bool& updating;
            ~tDone() { updating = false; }
        } done{_updating};
        for (auto& [rate, group] : _groups) run_group(rate, group, frame_seconds);
    }
    for (auto& [rate, callback] : _pending) _groups[rate].callbacks.push_back(std::move(callback));
    _pending.clear();
    for (std::size_t i = 0; i < _objects.size(); ++i) _objects[i]->update(frame_seconds);
}

}  // namespace Ivra
