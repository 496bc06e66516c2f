// cFSM: a finite state machine of named, shared states.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "classes/fsm_state.h"

namespace Ivra {

class cFSM {
public:
    cFSM() = default;
    cFSM(const cFSM& other);
    virtual ~cFSM() = default;
    virtual std::unique_ptr<cFSM> clone() const;

    // Clones every state of the other machine; states only this machine has are kept.
    cFSM& operator=(const cFSM& other);

    void add_state(const std::string& name, std::shared_ptr<cFSMState> state, bool enter);
    // Neither runs a callback; the current name stays, even when it named the removed state.
    void remove_state(const std::string& name) { _states.erase(name); }
    void clear() { _states.clear(); }
    void change_state(const std::string& name);
    void action(const std::string& action_text);
    void update(int first, int second, float delta);

    const std::string& get_current() const { return _current; }
    const std::map<std::string, std::shared_ptr<cFSMState>>& get_states() const { return _states; }

    // Two machines never compare equal.
    bool operator==(const cFSM&) const { return false; }
    bool operator!=(const cFSM&) const { return true; }

private:
    std::shared_ptr<cFSMState> _current_state() const;

    std::map<std::string, std::shared_ptr<cFSMState>> _states;
    std::string _current;
};

}  // namespace Ivra
