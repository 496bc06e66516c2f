// cModuleSimulator: the "Simulator Module", owner of a game's running simulations by text id,
// each advanced once per frame with the frame's time.
#pragma once

#include <concepts>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/module.h"
#include "simulation/simulation_base.h"

namespace Ivra {

class cModuleSimulator : public iModule {
public:
    IVRA_MODULE_ID("Simulator Module")

    explicit cModuleSimulator(cApplication& application) : iModule(application) {}
    ~cModuleSimulator() override;

    int get_priority() const override { return 4000; }
    // Updates every simulation in ascending id order with the application's frame time.
    bool update() override;

    // Takes the simulation and returns it. An id in use (or a null simulation) throws
    // std::runtime_error and leaves simulation with the caller.
    cSimulationBase* add_simulation(const std::string& id, std::unique_ptr<cSimulationBase>&& simulation);
    // The same for a derived simulation: checked before the pointer converts, which moves it.
    template <class Simulation>
        requires std::derived_from<Simulation, cSimulationBase>
    Simulation* add_simulation(const std::string& id, std::unique_ptr<Simulation>&& simulation) {
        check_can_add(id, simulation.get());
        return static_cast<Simulation*>(add_simulation(id, std::unique_ptr<cSimulationBase>(std::move(simulation))));
    }
    bool has_simulation(const std::string& id) const { return _simulations.count(id) != 0; }
    // An id not stored throws std::out_of_range.
    cSimulationBase& get_simulation(const std::string& id) const { return *_simulations.at(id); }
    // Destroys the simulation of the id (after the walk when called from a simulation's update)
    // and returns the number removed, 0 or 1.
    std::size_t remove_simulation(const std::string& id);

private:
    void check_can_add(const std::string& id, const cSimulationBase* simulation) const;

    std::map<std::string, std::unique_ptr<cSimulationBase>> _simulations;
    // Simulations removed during update, destroyed once the walk is over.
    std::vector<std::unique_ptr<cSimulationBase>> _removed;
    // The id being updated; kept here so that a warm frame reuses its buffer.
    std::string _walk_id;
    bool _updating = false;
};

}  // namespace Ivra
