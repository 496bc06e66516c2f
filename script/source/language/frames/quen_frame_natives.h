// Frames: calls by name to pure native functions (marked so at registration),
// run with the frame still deferred.
#pragma once

#include <span>

#include <cstdint>

#include "values/quen_var.h"

namespace Ivra {

class cQuenContextStated;
class cQuenFunction;
struct cQuenFrameOperand;

// What a call site's lookup in a group found last: the group table's stamp then,
// the argument types and the first entry that fit them (null: none did).
struct cQuenPureSite {
  static constexpr size_t max_types = 8;
  uint64_t stamp = 0;
  const cQuenFunction* function = nullptr;
  size_t count = 0;
  uint32_t types[max_types] = {};
};

// A call of `callee` (what the general lookup finds: the variable bound to the
// name in a scope, which no frame defers; no host reads it)
// run as the general way would run it, when it is a function group whose overload
// for these types is a pure native and the arguments need no clone: true, with
// `out` its result. False, with nothing done that anything could see, where the
// general way must run it, also when the body threw (it then throws again there,
// with the call stack the frames make real).
// `site`: the call site's last lookup, reused while the group is unchanged.
bool quen_frame_call_pure(cQuenContextStated& context, const cQuenVar* callee, std::span<cQuenFrameOperand> arguments,
                          std::span<const uint32_t> types, cQuenFrameOperand& out, cQuenPureSite& site);

// The same for a pure function already found (an operator's body); the arguments
// fit its parameters.
bool quen_frame_call_pure_function(cQuenContextStated& context, const cQuenFunction& function,
                                   std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& out);

}  // namespace Ivra
