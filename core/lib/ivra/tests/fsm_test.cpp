// Tests of cFSM: entering, leaving, changing and the error texts.
#include "classes/fsm.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Ivra {
namespace {

// A state that logs its calls and answers with fixed names.
class cLoggingState : public cFSMState {
public:
    // The log is kept as a pointer, so the vector must outlive the state and its clones.
    cLoggingState(std::string name, std::vector<std::string>& log, std::string on_update = {},
                  std::string on_action = {})
        : _name(std::move(name)),
          _log(&log),
          _next_on_update(std::move(on_update)),
          _next_on_action(std::move(on_action)) {}
    // The copy keeps the same log pointer, so a clone writes into the same vector as its source.
    std::shared_ptr<cFSMState> clone() const override { return std::make_shared<cLoggingState>(*this); }
    void on_begin() override { _log->push_back("begin " + _name); }
    void on_finish() override { _log->push_back("finish " + _name); }
    std::string on_action(const std::string& action) override {
        _log->push_back("action " + _name + " " + action);
        return _next_on_action;
    }
    // Leaves no entry, so the logs compared below hold only begin, finish and action calls.
    std::string update(int, int, float) override { return _next_on_update; }

private:
    std::string _name;
    std::vector<std::string>* _log;
    std::string _next_on_update;
    std::string _next_on_action;
};

// Turns a thrown runtime_error into its text, so a test can compare messages directly. Other
// exception types pass through and fail the test.
template <typename F>
std::string error_of(F&& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

TEST(FSM, UpdateErrors) {
    std::vector<std::string> log;
    cFSM machine;
    EXPECT_EQ(error_of([&] { machine.update(0, 0, 0.1f); }),
              "No states in a state machine that is being updated");
    // With false the state is stored but not made current, which leads to the second error instead
    // of the first.
    machine.add_state("idle", std::make_shared<cLoggingState>("idle", log), false);
    EXPECT_EQ(error_of([&] { machine.update(0, 0, 0.1f); }),
              "Could not deduce current state of state machine");
    EXPECT_EQ(error_of([&] { machine.action("jump"); }), "Could not deduce current state of state machine");
    EXPECT_TRUE(log.empty());
}

TEST(FSM, BeginAndFinishOrder) {
    std::vector<std::string> log;
    cFSM machine;
    // With true the state becomes current and on_begin runs at once, so "begin idle" is logged
    // before the first update.
    machine.add_state("idle", std::make_shared<cLoggingState>("idle", log, "walk"), true);
    machine.add_state("walk", std::make_shared<cLoggingState>("walk", log, "walk", "idle"), false);
    machine.update(0, 0, 0.1f);  // idle -> walk
    // A state that names itself is still left and entered again: "finish walk" is followed by a
    // second "begin walk".
    machine.update(0, 0, 0.1f);  // walk re-enters itself
    machine.action("stop");      // walk -> idle
    EXPECT_EQ(log, (std::vector<std::string>{"begin idle", "finish idle", "begin walk", "finish walk",
                                             "begin walk", "action walk stop", "finish walk", "begin idle"}));
    EXPECT_EQ(machine.get_current(), "idle");
}

TEST(FSM, ChangeToUnknownStateLeavesTheOldOne) {
    std::vector<std::string> log;
    cFSM machine;
    machine.add_state("idle", std::make_shared<cLoggingState>("idle", log), true);
    EXPECT_EQ(error_of([&] { machine.change_state("nowhere"); }),
              "Could not deduce new state from desired state hash");
    // The old state is finished before the new name is looked up. After the failure idle is still
    // current but has already been finished, and it is not begun again.
    EXPECT_EQ(log, (std::vector<std::string>{"begin idle", "finish idle"}));
    EXPECT_EQ(machine.get_current(), "idle");
}

TEST(FSM, CopiesCloneStatesAndNeverCompareEqual) {
    std::vector<std::string> log;
    cFSM machine;
    auto idle = std::make_shared<cLoggingState>("idle", log);
    machine.add_state("idle", idle, true);
    const auto copy = machine.clone();
    EXPECT_EQ(copy->get_current(), "idle");
    // The copy holds its own state object under the same name, not a shared pointer to this one.
    EXPECT_NE(copy->get_states().at("idle"), idle);
    // Even a machine compared with itself is unequal, so equality can't be used to detect changes.
    EXPECT_FALSE(machine == machine);
    // invalid_argument is not a runtime_error, so error_of would not catch it.
    EXPECT_THROW(machine.add_state("none", nullptr, false), std::invalid_argument);
}

}  // namespace
}  // namespace Ivra
