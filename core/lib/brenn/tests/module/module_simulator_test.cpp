// The simulator module: simulations updated in id order with the frame's time, duplicate ids
// refused without taking the simulation, and simulations removed while the module walks them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/application.h"
#include "module/module_simulator.h"

using namespace Ivra;

namespace {

// Appends its name and frame time to a shared journal, then runs an optional action.
class cJournalSimulation : public cSimulationBase {
public:
    cJournalSimulation(std::string name, std::vector<std::string>& journal) : _name(std::move(name)), _journal(journal) {}
    void update(float dt) override {
        cSimulationBase::update(dt);
        _journal.push_back(_name + ":" + std::to_string(dt).substr(0, 4));
        if (action) action();
    }
    std::function<void()> action;

private:
    std::string _name;
    std::vector<std::string>& _journal;
};

class SimulatorTest : public ::testing::Test {
protected:
    cJournalSimulation& add(const std::string& id, const std::string& name) {
        auto simulation = std::make_unique<cJournalSimulation>(name, journal);
        cJournalSimulation* raw = simulation.get();
        EXPECT_EQ(simulator.add_simulation(id, std::move(simulation)), raw);
        return *raw;
    }

    cApplication application;
    cModuleSimulator& simulator = application.add_module<cModuleSimulator>();
    std::vector<std::string> journal;
};

TEST_F(SimulatorTest, SimulationsRunInIdOrderWithTheFrameTime) {
    EXPECT_EQ(simulator.get_priority(), 4000);
    EXPECT_EQ(cModuleSimulator::get_module_id(), hash64("Simulator Module"));
    add("b", "b");
    add("a", "a");
    application.get_elapsed() = 0.25f;
    EXPECT_TRUE(simulator.update());
    EXPECT_EQ(journal, (std::vector<std::string>{"a:0.25", "b:0.25"}));
    EXPECT_TRUE(simulator.has_simulation("a"));
    EXPECT_FALSE(simulator.has_simulation("c"));
    EXPECT_FLOAT_EQ(simulator.get_simulation("b").get_elapsed(), 0.25f);
    EXPECT_THROW(simulator.get_simulation("c"), std::out_of_range);
}

TEST_F(SimulatorTest, RemovingAMissingIdChangesNothing) {
    add("a", "a");
    EXPECT_EQ(simulator.remove_simulation("z"), 0u);
    EXPECT_EQ(simulator.remove_simulation("a"), 1u);
    EXPECT_EQ(simulator.remove_simulation("a"), 0u);
    simulator.update();
    EXPECT_TRUE(journal.empty());
}

TEST_F(SimulatorTest, ADuplicateIdThrowsAndTheCallerKeepsItsSimulation) {
    add("a", "first");
    auto second = std::make_unique<cJournalSimulation>("second", journal);
    try {
        simulator.add_simulation("a", std::move(second));
        FAIL() << "no throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Attempt to add a simulation with in-use Id: a");
    }
    ASSERT_NE(second, nullptr);
    std::unique_ptr<cSimulationBase> as_base = std::move(second);
    EXPECT_THROW(simulator.add_simulation("a", std::move(as_base)), std::runtime_error);
    EXPECT_NE(as_base, nullptr);
    std::unique_ptr<cSimulationBase> none;
    EXPECT_THROW(simulator.add_simulation("n", std::move(none)), std::runtime_error);
    EXPECT_FALSE(simulator.has_simulation("n"));
    application.get_elapsed() = 0.5f;
    simulator.update();
    EXPECT_EQ(journal, (std::vector<std::string>{"first:0.50"}));
}

// Runs under AddressSanitizer: a removed simulation must outlive its own update, and the walk
// must never step onto a removed entry or visit an id twice.
TEST_F(SimulatorTest, SimulationsRemovedDuringTheWalkAreSafe) {
    cJournalSimulation& a = add("a", "a");
    add("b", "b");
    add("c", "c");
    cJournalSimulation& d = add("d", "d");
    a.action = [&] {
        EXPECT_EQ(simulator.remove_simulation("a"), 1u);  // itself
        EXPECT_EQ(simulator.remove_simulation("b"), 1u);  // the next one
        EXPECT_FALSE(simulator.has_simulation("a"));
    };
    d.action = [&] {
        simulator.remove_simulation("c");  // one already run
        simulator.add_simulation("a", std::make_unique<cJournalSimulation>("a2", journal));  // one behind the walk
        simulator.add_simulation("e", std::make_unique<cJournalSimulation>("e", journal));   // one ahead of it
    };
    simulator.update();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:0.00", "c:0.00", "d:0.00", "e:0.00"}));
    journal.clear();
    d.action = nullptr;
    simulator.update();
    EXPECT_EQ(journal, (std::vector<std::string>{"a2:0.00", "d:0.00", "e:0.00"}));
}

}  // namespace
