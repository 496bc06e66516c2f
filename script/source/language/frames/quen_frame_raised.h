// An error a frame passes as a value to a try of its own running body, in place of
// throwing it, and the call state a native body's error is made in.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "values/quen_exception.h"

namespace Ivra {

class cQuenContextStated;
class cQuenFunction;

// The error a node raised, held until the try takes it: its clause gets it as it
// would get the thrown one, and one no clause takes is thrown from there with the
// type it was made with. Trivially destroyed (a frame's runner holds one at every
// call): whoever abandons a held error clears it.
class cQuenFrameRaised {
 public:
  template <class tError>
  void raise(tError&& error) {
    using tHeld = std::decay_t<tError>;
    _error = new tHeld(std::forward<tError>(error));
    _throw = [](exQuen& held) { throw std::move(static_cast<tHeld&>(held)); };
  }
  explicit operator bool() const { return _error != nullptr; }
  const exQuen& error() const { return *_error; }
  // The error as a catch clause takes it (as an exQuen), no longer held.
  exQuen take() {
    const std::unique_ptr<exQuen> held(std::exchange(_error, nullptr));
    return exQuen(std::move(*held));
  }
  [[noreturn]] void rethrow();
  void clear() { delete std::exchange(_error, nullptr); }

 private:
  exQuen* _error = nullptr;
  void (*_throw)(exQuen&) = nullptr;
};

// While it lives: the call state and call-stack name the function's call runs its
// native body in, so that an error made meanwhile names the calls as the body's own
// raise would.
class cQuenFrameBodyState {
 public:
  cQuenFrameBodyState(cQuenContextStated& context, const cQuenFunction& function);
  ~cQuenFrameBodyState();
  cQuenFrameBodyState(const cQuenFrameBodyState&) = delete;
  cQuenFrameBodyState& operator=(const cQuenFrameBodyState&) = delete;

 private:
  cQuenContextStated& _context;
  bool _pushed;
};

}  // namespace Ivra
