// Frames: locals of any type without a _Dtor, and declarations without a value.
#include "language/frames/quen_frame_objects.h"

#include <exception>

#include "context/quen_execution.h"
#include "context/quen_function.h"
#include "language/solvers/quen_solvers.h"

namespace Ivra {

bool quen_frame_declares(const cQuenContextStated& context, const cQuenExpressionSolverCreateVariable& declaration,
                         bool with_value) {
  const auto& type = declaration.get_type();
  if (type.name.empty() || type.is_ref || declaration.has_arguments() || (with_value && !type.constraints.empty())) {
    return false;
  }
  const auto* entry = context.find_type_entry(type.type_id);
  // A type without an entry or without a factory is refused here, and quen_frame_make_declared
  // relies on that: it calls create on the entry with no test of its own.
  return entry && entry->create && !entry->destructor;
}

tQuenVarPtr quen_frame_make_declared(cQuenContextStated& context,
                                     const cQuenExpressionSolverCreateVariable& declaration, int32_t depth) {
  const auto& type = declaration.get_type();
  // A factory only makes a new value: when it refuses, nothing has seen it.
  try {
    return context.get_type_entry(type.type_id)->create(context, depth, VF_MUTABLE, type.constraints);
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool quen_frame_copies(cQuenContextStated& context, cQuenFrameAssignSite& site, uint32_t type) {
  if (!quen_caches_enabled()) return false;  // as call_direct refuses then
  // The site remembers a failed lookup as well as a found one: without a direct body the function
  // stays null while the types are set, so the next call for the same type answers false without
  // asking the context again.
  if (site.types[0] != type || site.types[1] != type) {
    const auto found = context.find_binary_operator(DBO_ASSIGN, type, type);
    site.function = found && found->has_direct_body() ? found.get() : nullptr;
    site.types[0] = site.types[1] = type;
  }
  return site.function != nullptr;
}

bool quen_frame_plain_holder(const tQuenVarPtr& holder, uint32_t type) {
  // The holder must not be null, as it is dereferenced before any test.
  const cQuenVar& value = *holder;
  return quen_frame_unshared(holder) && value.get_type_id() == type && !value.is_container() && !value.is_null() &&
         value.get_constraints().empty();
}

void quen_frame_adopt(cQuenVar& value, int32_t depth) {
  value.get_scope_depth() = depth;
  value.get_flags() = VF_MUTABLE;
}

bool quen_frame_direct_assign(cQuenContextStated& context, cQuenFrameAssignSite& site, DOV_BINARY_OPERATION op,
                              const tQuenVarPtr& target, const tQuenVarPtr& value) {
  // The two types may differ here, for example a Real target with an Integer value. A change of
  // either replaces the one remembered operator, so a site that alternates between two pairs looks
  // up on each call.
  const uint32_t types[2] = {target->get_type_id(), value->get_type_id()};
  if (site.types[0] != types[0] || site.types[1] != types[1]) {
    const auto found = context.find_binary_operator(op, types[0], types[1]);
    site.function = found && found->has_direct_body() ? found.get() : nullptr;
    site.types[0] = types[0];
    site.types[1] = types[1];
  }
  if (!site.function) return false;
  // These copies add a holder to both variables while the call runs, so quen_frame_unshared
  // answers false for them until it returns.
  const tQuenVarPtr operands[2] = {target, value};
  return site.function->call_direct(context, tQuenArgs(operands, 2), tQuenVarPtr(), target, nullptr, true);
}

}  // namespace Ivra
