// Direct bodies of the core's assigning operators over texts, containers and Function values.
#include "library/quen_core_direct.h"

#include "context/quen_context.h"
#include "context/quen_execution.h"
#include "context/quen_function.h"
#include "values/quen_var_array.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_function.h"
#include "values/quen_var_scalar.h"
#include "values/quen_var_set.h"

namespace Ivra {

namespace {

// The lvalue an assigning operator of V writes, where the bound body would take it
// without an error: a mutable, non-null value of V that is no reference (whose
// assignment may rebind or refuse).
template <class V>
V* plain_target(const tQuenVarPtr& lvalue) {
  if (!lvalue || lvalue->get_type_id() != V::VarTypeId || !lvalue->is_mutable() || lvalue->is_reference() ||
      lvalue->is_null()) {
    return nullptr;
  }
  return static_cast<V*>(lvalue.get());
}

// True when storing the source's elements into the target's storage would be
// refused (a cycle, or nesting past the limit), as set_from_variable checks it.
template <class V>
bool refused_elements(V& target, const V& source) {
  const auto* entries = source.get_value_or_null();
  if (!entries || quen_holds_numbers(*entries) || entries->empty()) return false;
  const tQuenVarPtr owner = target.get_storage_owner();
  for (const auto& entry : *entries) {
    if (quen_link_refused(*owner, *quen_element_of(entry))) return true;
  }
  return false;
}

// "=": the lvalue takes the right operand through set_from_variable, as the bound body does.
template <class V>
bool direct_assign(cQuenContextStated& context, const tQuenVarPtr&, const tQuenVarPtr& lvalue, tQuenArgs arguments,
                   tQuenVarPtr* result) {
  V* target = plain_target<V>(lvalue);
  const tQuenVarPtr& source = arguments[1];
  if (!target || arguments[0] != lvalue || source->get_type_id() != V::VarTypeId || source->is_null()) return false;
  if constexpr (!std::is_same_v<V, cQuenVarString> && !std::is_same_v<V, cQuenVarFunction>) {
    if (source.get() != target && refused_elements(*target, static_cast<const V&>(*source))) return false;
  }
  target->set_from_variable(context, source);
  if (result) *result = lvalue;
  return true;
}

// "+=" of two Strings.
bool direct_append(cQuenContextStated& context, const tQuenVarPtr&, const tQuenVarPtr& lvalue, tQuenArgs arguments,
                   tQuenVarPtr* result) {
  cQuenVarString* target = plain_target<cQuenVarString>(lvalue);
  const tQuenVarPtr& source = arguments[1];
  if (!target || arguments[0] != lvalue || source->get_type_id() != quen_type_string || source->is_null()) return false;
  // append() is defined for a text appended to itself.
  std::string& text = *target->get_value(context);
  const std::string& added = *static_cast<const cQuenVarString&>(*source).get_value(context);
  quen_check_growth(text.size() + added.size());
  text.append(added);
  if (result) *result = lvalue;
  return true;
}

void set_direct(cQuenContextStated& context, DOV_BINARY_OPERATION op, uint32_t type, cQuenFunction::tDirectBody body) {
  if (const auto function = context.find_binary_operator(op, type, type)) function->set_direct_body(body);
}

}  // namespace

void register_core_direct_assignments(cQuenContextStated& context) {
  set_direct(context, DBO_ASSIGN, quen_type_string, &direct_assign<cQuenVarString>);
  set_direct(context, DBO_ASSIGN, quen_type_array, &direct_assign<cQuenVarArray>);
  set_direct(context, DBO_ASSIGN, quen_type_dictionary, &direct_assign<cQuenVarDictionary>);
  set_direct(context, DBO_ASSIGN, quen_type_set, &direct_assign<cQuenVarSet>);
  set_direct(context, DBO_ASSIGN, quen_type_function, &direct_assign<cQuenVarFunction>);
  set_direct(context, DBO_ADD_ASSIGN, quen_type_string, &direct_append);
}

}  // namespace Ivra
