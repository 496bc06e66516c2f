// The core library's registration steps, one translation unit per group of the
// binding table, and the helpers their bodies share.
#pragma once

#include <memory>

#include "binding/quen_binding.h"

namespace Ivra {

// Steps 1-2: console_print, console_input.
void register_core_console(cQuenContextStated& context);
// Steps 3-45: element reading, type queries, Boolean logic, equality and ordering.
void register_core_logic(cQuenContextStated& context);
// Steps 46-100: Integer and Real arithmetic, conversions, rounding, power and log.
void register_core_numbers(cQuenContextStated& context);
// Steps 101-127: to_string, character_wrap, text joining, assignment and merging
// of functions and containers.
void register_core_texts(cQuenContextStated& context);

[[noreturn]] void quen_throw_lvalue_type(cQuenContextStated& context, const tQuenVarPtr& lvalue,
                                         const std::string& expected_type);

// The current call's lvalue as value class V, of which an operator of V is sure.
template <class V>
std::shared_ptr<V> quen_lvalue(cQuenContextStated& context) {
  const tQuenVarPtr& lvalue = context.get_call_state().get_lvalue();
  if (!lvalue || lvalue->get_type_id() != V::VarTypeId) quen_throw_lvalue_type(context, lvalue, V::TypeName);
  return std::static_pointer_cast<V>(lvalue);
}

// The lvalue an assigning operator writes: it must be mutable.
template <class V>
std::shared_ptr<V> quen_assign_target(cQuenContextStated& context) {
  context.require_mutable_lvalue();
  return quen_lvalue<V>(context);
}

inline tQuenDescriptors quen_params_ab() { return {{"A"}, {"B"}}; }
inline tQuenDescriptors quen_params_mutable_ab() { return {{"A", QUEN_MODE_MUTABLE}, {"B"}}; }
inline tQuenDescriptors quen_params_x() { return {{"X"}}; }


// "operator.assign" of value class V: the lvalue takes B through set_from_variable.
template <class V>
void quen_bind_assign(cQuenContextStated& context) {
  bind_binary_operator(context, DBO_ASSIGN, "operator.assign", quen_params_mutable_ab(),
                       [](cQuenContextStated* c, cQuenVarRef<V>, cQuenVarRef<V> b) {
                         auto target = quen_assign_target<V>(*c);
                         target->set_from_variable(*c, b.get_var());
                         return target;
                       });
}

}  // namespace Ivra
