// The comparison and assignment operators every engine value type gets from the
// mathematics library, one line per type (include only where they are bound).
#pragma once

#include "library/quen_core_parts.h"
#include "engine/quen_engine_value.h"

namespace Ivra {

// The body of "operator.assign" of (A: mutable T, B: T): copies B's value into
// the call's mutable lvalue (through a reference, into the value it refers to)
// and returns that lvalue. A reference that is still unbound (a "ref"
// declaration) is bound to B by the holder's rules instead, which refuse what
// they cannot bind.
template <class T>
std::shared_ptr<T> quen_value_assign(cQuenContextStated& c, cQuenVarRef<T>, cQuenVarRef<T> b) {
  auto target = quen_assign_target<T>(c);
  if (target->is_null()) {
    target->set_from_variable(c, b.get_var());
  } else {
    target->set_value(*b->get_value(c));
  }
  return target;
}

// The bodies of "operator.equal_to" and "operator.not_equal_to" of (A: T, B: T),
// by the value class's equality.
template <class T>
bool quen_value_equal(const typename T::tValue& a, const typename T::tValue& b) {
  return a == b;
}
template <class T>
bool quen_value_not_equal(const typename T::tValue& a, const typename T::tValue& b) {
  return !(a == b);
}

template <class T>
void quen_bind_value_assign(cQuenContextStated& context) {
  bind_binary_operator(context, DBO_ASSIGN, "operator.assign", quen_params_mutable_ab(), &quen_value_assign<T>);
}

// "operator.equal_to", "operator.not_equal_to" and "operator.assign" of T.
template <class T>
void quen_bind_value_operators(cQuenContextStated& context) {
  bind_binary_operator(context, DBO_EQUAL, "operator.equal_to", quen_params_ab(), &quen_value_equal<T>);
  bind_binary_operator(context, DBO_NOT_EQUAL, "operator.not_equal_to", quen_params_ab(), &quen_value_not_equal<T>);
  quen_bind_value_assign<T>(context);
}

}  // namespace Ivra
