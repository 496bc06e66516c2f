// The member bodies that Array, Set and Dictionary share, over the container class C.
#pragma once

#include <typeinfo>

#include "context/quen_context.h"
#include "language/solvers/quen_scalar.h"
#include "values/quen_var_basic.h"
#include "values/quen_var_container_base.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

// Implements the script members common to the containers as templates over the container class,
// and registers them in a member table. Each body fetches its host from the context, through the
// mutable accessor when it changes the container and the plain one when it reads, and has the
// host's type checked before the cast. The size member also has two short forms that are handed
// the host directly and return false when they cannot answer.
template <class C>
C& quen_mutable_host(cQuenContextStated& context) {
  return quen_host_as<C>(context, context.require_mutable_this());
}

template <class C>
C& quen_read_host(cQuenContextStated& context) {
  return quen_host_as<C>(context, context.require_this());
}

template <class C>
tQuenVarPtr quen_container_ctor(cQuenContextStated& context, tQuenArgs arguments) {
  // Depth -1 marks the new container as a temporary that belongs to no scope.
  return C::create_from_variable(context, arguments[0], -1);
}

template <class C>
tQuenVarPtr quen_container_size(cQuenContextStated& context, tQuenArgs) {
  const auto size = quen_read_host<C>(context).get_value(context)->size();
  return cQuenVarInteger::init_from_value(context, static_cast<long long>(size));
}

// The host's value when it is a C that holds one; null for another type or a null value.
template <class C>
[[gnu::always_inline]] inline auto quen_host_value(const cQuenVar& host) {
  // Null covers both refusals, a host of another type and an unbound reference, so the short forms
  // need a single test and do not throw.
  return quen_is<C>(host) ? static_cast<const C&>(host).get_value_or_null() : nullptr;
}

template <class C>
bool quen_direct_size(cQuenContextStated& context, const tQuenVarPtr& host, const tQuenVarPtr&, tQuenArgs,
                      tQuenVarPtr* result) {
  const auto* value = quen_host_value<C>(*host);
  // Returning false leaves `result` untouched. A null `result` skips making the Integer, yet the
  // answer is still true.
  if (!value) return false;
  if (result) *result = cQuenVarInteger::init_from_value(context, static_cast<long long>(value->size()));
  return true;
}

// Writes the count into a plain scalar, so no Integer value is allocated: a list of three elements
// gives the integer type with 3.
template <class C>
bool quen_scalar_size(cQuenVar& host, std::span<const cQuenScalar>, cQuenScalar& result) {
  const auto* value = quen_host_value<C>(host);
  if (!value) return false;
  result.type = quen_type_integer;
  result.integer = static_cast<long long>(value->size());
  return true;
}

template <class C>
tQuenVarPtr quen_container_clear(cQuenContextStated& context, tQuenArgs) {
  // Empties the storage itself, so every reference sharing it sees the container empty as well. An
  // unbound reference throws in get_value.
  quen_mutable_host<C>(context).get_value(context)->clear();
  return get_shared_nil();
}

// Erases the first element, in the container's order, that the argument equals.
template <class C>
tQuenVarPtr quen_container_remove(cQuenContextStated& context, tQuenArgs arguments) {
  auto& entries = *quen_mutable_host<C>(context).get_value(context);
  // Removing 2 from (1, 2, 2) erases one entry, leaves (1, 2) and gives true. The loop must end
  // right after the erase, because `it` is no longer valid then.
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (arguments[0]->equals(quen_element_of(*it))) {
      entries.erase(it);
      return cQuenVarBoolean::init_from_value(context, true);
    }
  }
  return cQuenVarBoolean::init_from_value(context, false);
}

template <class C>
tQuenVarPtr quen_container_contains(cQuenContextStated& context, tQuenArgs arguments) {
  // A linear scan by value. A std::set of shared pointers is ordered by address, so its own find
  // would miss an equal element held in another object.
  for (const auto& entry : *quen_read_host<C>(context).get_value(context)) {
    if (arguments[0]->equals(quen_element_of(entry))) return cQuenVarBoolean::init_from_value(context, true);
  }
  return cQuenVarBoolean::init_from_value(context, false);
}

// The members every container has: _Ctor, size, clear, remove and contains.
template <class C>
void quen_add_container_members(cQuenFunctionTable& members, cQuenContextStated& context, const char* source_name) {
  constexpr uint32_t any = quen_type_wildcard;
  quen_add_native(members, context, "_Ctor", C::VarTypeId, {C::VarTypeId}, {{source_name}}, &quen_container_ctor<C>);
  const uint32_t copied[1] = {C::VarTypeId};
  // The lookup needs the argument types as well as the name, and works only once _Ctor has been
  // added above.
  if (auto copy = members.find(context, "_Ctor", copied)) copy->mark_assigning_copy();
  quen_add_native(members, context, "size", quen_type_integer, {}, {}, &quen_container_size<C>);
  quen_set_direct_body(members, context, "size", {}, &quen_direct_size<C>);
  quen_set_scalar_body(members, context, "size", {}, &quen_scalar_size<C>, true);
  quen_add_native(members, context, "clear", quen_type_nil, {}, {}, &quen_container_clear<C>);
  // The wildcard parameter lets an argument of any type through, so one that equals no element
  // gives false even where the container restricts its element type.
  quen_add_native(members, context, "remove", quen_type_boolean, {any}, {{"Element"}}, &quen_container_remove<C>);
  quen_add_native(members, context, "contains", quen_type_boolean, {any}, {{"Element"}}, &quen_container_contains<C>);
}

}  // namespace Ivra
