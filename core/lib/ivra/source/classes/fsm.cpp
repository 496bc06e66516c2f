// cFSM: entering, leaving and changing states.
#include "classes/fsm.h"

#include <stdexcept>

namespace Ivra {

// Drives named states: _current names the active entry of _states, and action and update look it
// up, pass the event on and hand a non-empty answer to change_state. That calls on_finish on the
// old state, then on_begin on the new one. Copies hold clones of the states, not shared ones.
cFSM::cFSM(const cFSM& other) {
    *this = other;
}

std::unique_ptr<cFSM> cFSM::clone() const {
    // Builds a plain cFSM, so a derived machine must override this to keep its own type.
    return std::make_unique<cFSM>(*this);
}

cFSM& cFSM::operator=(const cFSM& other) {
    if (this == &other) return *this;
    for (const auto& [name, state] : other._states) {
        auto copy = state->clone();
        if (!copy) throw std::runtime_error("A state of a state machine gave no clone");
        _states[name] = std::move(copy);
    }
    // Only the name is taken over; no on_begin runs on the clones.
    _current = other._current;
    return *this;
}

void cFSM::add_state(const std::string& name, std::shared_ptr<cFSMState> state, bool enter) {
    if (!state) throw std::invalid_argument("Attempt to add a null state to a state machine");
    _states[name] = std::move(state);
    if (enter) change_state(name);
}

// Callers hold their own reference, so a state that replaces itself during a call stays alive.
std::shared_ptr<cFSMState> cFSM::_current_state() const {
    const auto found = _states.find(_current);
    return found == _states.end() ? nullptr : found->second;
}

void cFSM::change_state(const std::string& name) {
    // On the first change no state matches _current, so there is nothing to finish.
    if (auto old_state = _current_state()) old_state->on_finish();
    const auto found = _states.find(name);
    if (found == _states.end())
        throw std::runtime_error("Could not deduce new state from desired state hash");
    auto new_state = found->second;
    // Set before on_begin, so a change made inside that callback finishes this new state.
    _current = name;
    new_state->on_begin();
}

void cFSM::action(const std::string& action_text) {
    auto state = _current_state();
    if (!state) throw std::runtime_error("Could not deduce current state of state machine");
    const std::string next = state->on_action(action_text);
    // A state that returns its own name is finished and begun again.
    if (!next.empty()) change_state(next);
}

void cFSM::update(int first, int second, float delta) {
    if (_states.empty()) throw std::runtime_error("No states in a state machine that is being updated");
    auto state = _current_state();
    if (!state) throw std::runtime_error("Could not deduce current state of state machine");
    const std::string next = state->update(first, second, delta);
    if (!next.empty()) change_state(next);
}

}  // namespace Ivra
