// Frames: locals of any type without a _Dtor (texts, containers, engine values)
// and declarations without a value, made as the declaration makes them while the
// frame defers their binding; assigning operators run on them through the direct
// bodies of the operators found for their types.
#pragma once

#include <cstdint>
#include <vector>

#include "context/quen_context.h"
#include "context/quen_execution.h"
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

// True when the site's "=" for two values of `type` has a direct body, which for
// a type that is no container only copies the value (see quen_frame_declares).
bool quen_frame_copies(cQuenContextStated& context, cQuenFrameAssignSite& site, uint32_t type);
// The same where the site has looked for `type` already (a declaration run on every pass).
inline bool quen_frame_copies_seen(cQuenContextStated& context, cQuenFrameAssignSite& site, uint32_t type) {
  if (quen_caches_enabled() && site.types[0] == type && site.types[1] == type) return site.function != nullptr;
  return quen_frame_copies(context, site, type);
}

// True when `value`, of `type` and held by `holder` alone, may become a declared
// local's variable in place of the copy "=" would make: a plain value that is no
// container, reference or null, with no owner, constraints or description, and
// no flag but mutable. Nothing can tell it from a new variable given its value.
bool quen_frame_plain_holder(const tQuenVarPtr& holder, uint32_t type);

// True when a plain holder the frame made a local's variable is still one: nothing
// else holds it and nothing bound it, froze it otherwise or described it.
inline bool quen_frame_unshared(const tQuenVarPtr& holder) {
  return holder.use_count() == 1 && (holder->get_flags() & ~VF_MUTABLE) == 0 && !holder->get_owner() &&
         holder->get_description().empty();
}

// Makes a plain holder (above) the declared variable: at scope depth `depth`,
// mutable, to be frozen by the declaration if it is not.
void quen_frame_adopt(cQuenVar& value, int32_t depth);

// The variables of a body's object locals that nothing held when its last run
// ended, kept to be declared again by the next run (one per local, taken while a
// run uses it, so recursive runs make their own).
class cQuenFrameSpares {
 public:
  // The spare for local `index`, or null; the caller owns it from then on.
  tQuenVarPtr take(uint32_t index) {
    return index < _spares.size() ? std::move(_spares[index]) : tQuenVarPtr();
  }
  // Keeps `variable`, a plain holder of local `index`'s type still unshared.
  void keep(uint32_t index, tQuenVarPtr& variable) {
    if (_spares.size() <= index) _spares.resize(index + 1);
    _spares[index] = std::move(variable);
  }

 private:
  std::vector<tQuenVarPtr> _spares;
};

// Runs the operator on `target` (its lvalue) and `value` through the operator's
// direct body, as the operator's solve would call it; false, with nothing done,
// where the bound body must run (no direct body, a case it would refuse).
bool quen_frame_direct_assign(cQuenContextStated& context, cQuenFrameAssignSite& site, DOV_BINARY_OPERATION op,
                              const tQuenVarPtr& target, const tQuenVarPtr& value);

}  // namespace Ivra
