// An error a frame passes as a value to a try of its own running body, in place of
// throwing it, and the call state a native body's error is made in.
#pragma once

#include <exception>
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
    _held = new cHeldOf<std::decay_t<tError>>(std::forward<tError>(error));
  }
  explicit operator bool() const { return _held != nullptr; }
  const exQuen& error() const { return _held->error(); }
  // The error as a catch clause takes it (as an exQuen), no longer held.
  exQuen take() {
    const std::unique_ptr<cHeld> held(std::exchange(_held, nullptr));
    return exQuen(std::move(held->error()));
  }
  [[noreturn]] void rethrow() {
    const std::unique_ptr<cHeld> held(std::exchange(_held, nullptr));
    held->rethrow();
    std::terminate();  // (a virtual [[noreturn]] is not known as one at the call)
  }
  void clear() { delete std::exchange(_held, nullptr); }

 private:
  struct cHeld {
    virtual ~cHeld() = default;
    virtual exQuen& error() = 0;
    [[noreturn]] virtual void rethrow() = 0;
  };
  template <class tError>
  struct cHeldOf final : cHeld {
    explicit cHeldOf(tError&& made) : held(std::move(made)) {}
    exQuen& error() override { return held; }
    [[noreturn]] void rethrow() override { throw std::move(held); }
    tError held;
  };
  cHeld* _held = nullptr;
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
