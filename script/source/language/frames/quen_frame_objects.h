// Frames: locals of any type without a _Dtor (texts, containers, engine values)
// and declarations without a value, made as the declaration makes them while the
// frame defers their binding; assigning operators run on them through the direct
// bodies of the operators found for their types.
#pragma once

#include <cstdint>

#include "context/quen_context.h"
#include "language/solvers/quen_operators.h"

namespace Ivra {

class cQuenExpressionSolverCreateVariable;
class cQuenFunction;

// True when a frame may make the declaration's variable itself: a named
// declaration, no reference, without constructor arguments, of a type whose
// factory makes its variables and that has no _Dtor; with a value, also without
// constraints (the assigning operator then only copies).
bool quen_frame_declares(const cQuenContextStated& context, const cQuenExpressionSolverCreateVariable& declaration,
                         bool with_value);

// The variable the declaration's own solve makes before its "=" runs, at scope
// depth `depth`, neither bound nor frozen; null, with nothing seen, when making it
// fails (the general way then makes it again, with the error it gives).
tQuenVarPtr quen_frame_make_declared(cQuenContextStated& context,
                                     const cQuenExpressionSolverCreateVariable& declaration, int32_t depth);

// One assigning operator site of a frame: the operator found for the operand types
// met last (a frame lives for one reset epoch, as what the lookup finds).
struct cQuenFrameAssignSite {
  uint32_t types[2] = {0, 0};
  cQuenFunction* function = nullptr;
};

// Runs the operator on `target` (its lvalue) and `value` through the operator's
// direct body, as the operator's solve would call it; false, with nothing done,
// where the bound body must run (no direct body, a case it would refuse).
bool quen_frame_direct_assign(cQuenContextStated& context, cQuenFrameAssignSite& site, DOV_BINARY_OPERATION op,
                              const tQuenVarPtr& target, const tQuenVarPtr& value);

}  // namespace Ivra
