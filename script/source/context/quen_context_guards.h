// Guards that pair every push of a scope, call state or temporary-immutables id
// with its pop.
#pragma once

#include <cstdint>
#include <exception>

#include "context/quen_context.h"

namespace Ivra {

// Pops the innermost scope while another error leaves: a script destructor that
// fails then is logged and dropped, so the first error goes on.
void quen_pop_scope_unwinding(cQuenContext& context);

// Pops its scope on every way out. A script destructor that throws while the scope
// is popped normally is passed on; during unwinding it is logged and dropped.
class cQuenContextScopePush {
 public:
  explicit cQuenContextScopePush(cQuenContext& context);
  virtual ~cQuenContextScopePush() noexcept(false);
  cQuenContextScopePush(const cQuenContextScopePush&) = delete;
  cQuenContextScopePush& operator=(const cQuenContextScopePush&) = delete;

 private:
  cQuenContext& _context;
  int _uncaught;
};

class cQuenContextCallStatePush {
 public:
  explicit cQuenContextCallStatePush(cQuenContext& context) : _context(context) { _context.push_call_state(); }
  virtual ~cQuenContextCallStatePush() { _context.pop_call_state(); }
  cQuenContextCallStatePush(const cQuenContextCallStatePush&) = delete;
  cQuenContextCallStatePush& operator=(const cQuenContextCallStatePush&) = delete;

 private:
  cQuenContext& _context;
};

class cQuenContextCallStatePushHost {
 public:
  cQuenContextCallStatePushHost(cQuenContextStated& context, tQuenVarPtr host);
  virtual ~cQuenContextCallStatePushHost() { _context.pop_call_state_now(); }
  cQuenContextCallStatePushHost(const cQuenContextCallStatePushHost&) = delete;
  cQuenContextCallStatePushHost& operator=(const cQuenContextCallStatePushHost&) = delete;

 private:
  cQuenContextStated& _context;
};

class cQuenContextStatedCallStatePush {
 public:
  cQuenContextStatedCallStatePush(cQuenContextStated& context, tQuenVarPtr host, tQuenVarPtr lvalue,
                                  cQuenContextStated::FunctionHunter* hunter, bool property_mode)
      : _context(context) {
    context.push_call_state_with(std::move(host), std::move(lvalue), hunter, property_mode);
  }
  ~cQuenContextStatedCallStatePush() { _context.pop_call_state_now(); }
  cQuenContextStatedCallStatePush(const cQuenContextStatedCallStatePush&) = delete;
  cQuenContextStatedCallStatePush& operator=(const cQuenContextStatedCallStatePush&) = delete;

 private:
  cQuenContextStated& _context;
};

// A copy of the current call state, on a stated context (no virtual calls).
class cQuenContextStatedCallStateCopy {
 public:
  explicit cQuenContextStatedCallStateCopy(cQuenContextStated& context) : _context(context) {
    context.push_call_state_copy();
  }
  ~cQuenContextStatedCallStateCopy() { _context.pop_call_state_now(); }
  cQuenContextStatedCallStateCopy(const cQuenContextStatedCallStateCopy&) = delete;
  cQuenContextStatedCallStateCopy& operator=(const cQuenContextStatedCallStateCopy&) = delete;

 private:
  cQuenContextStated& _context;
};

// Takes the next temporary id; values registered under it become immutable when
// the guard ends.
class cQuenContextTemporaryImmutablesPush {
 public:
  explicit cQuenContextTemporaryImmutablesPush(cQuenContextStated& context)
      : _context(context), _id(context.take_temporary_id()) {}
  virtual ~cQuenContextTemporaryImmutablesPush() { _context.freeze_temporaries(_id); }
  cQuenContextTemporaryImmutablesPush(const cQuenContextTemporaryImmutablesPush&) = delete;
  cQuenContextTemporaryImmutablesPush& operator=(const cQuenContextTemporaryImmutablesPush&) = delete;
  uint64_t get_id() const { return _id; }

 private:
  cQuenContextStated& _context;
  uint64_t _id;
};

}  // namespace Ivra
