// cFSMState: the state interface a finite state machine drives.
#pragma once

#include <memory>
#include <string>

namespace Ivra {

class cFSMState {
public:
    virtual std::shared_ptr<cFSMState> clone() const = 0;
    virtual void on_begin() {}
    virtual void on_finish() {}
    // Both return the name of the state to change to, or an empty string to stay.
    virtual std::string on_action(const std::string& action) {
        (void)action;
        return {};
    }
    virtual std::string update(int first, int second, float delta) {
        (void)first, (void)second, (void)delta;
        return {};
    }
    virtual ~cFSMState() = default;
};

}  // namespace Ivra
