// cModuleSimulator: adding, finding and removing simulations, and the frame's walk over them.
#include "module/module_simulator.h"

#include <stdexcept>

#include "app/application.h"

namespace Ivra {

// Map order, as the frame walk.
cModuleSimulator::~cModuleSimulator() {
    for (auto& entry : _simulations) entry.second.reset();
}

void cModuleSimulator::check_can_add(const std::string& id, const cSimulationBase* simulation) const {
    if (simulation == nullptr) throw std::runtime_error("Attempt to add a null simulation with Id: " + id);
    if (_simulations.count(id) != 0) throw std::runtime_error("Attempt to add a simulation with in-use Id: " + id);
}

cSimulationBase* cModuleSimulator::add_simulation(const std::string& id, std::unique_ptr<cSimulationBase>&& simulation) {
    check_can_add(id, simulation.get());
    cSimulationBase* added = simulation.get();
    _simulations.emplace(id, std::move(simulation));
    return added;
}

std::size_t cModuleSimulator::remove_simulation(const std::string& id) {
    const auto found = _simulations.find(id);
    if (found == _simulations.end()) return 0;
    // The simulation may be the one running: it lives until the walk is over.
    if (_updating) _removed.push_back(std::move(found->second));
    _simulations.erase(found);
    return 1;
}

// The walk finds the next id after the one just updated, so entries removed or added by a
// simulation's step never invalidate it and no id is visited twice.
bool cModuleSimulator::update() {
    const float frame_seconds = get_application().get_elapsed();
    _updating = true;
    struct tDone {
        cModuleSimulator& module;
        ~tDone() {
            module._updating = false;
            module._removed.clear();
        }
    } done{*this};
    for (auto entry = _simulations.begin(); entry != _simulations.end(); entry = _simulations.upper_bound(_walk_id)) {
        _walk_id = entry->first;
        entry->second->update(frame_seconds);
    }
    return true;
}

}  // namespace Ivra
