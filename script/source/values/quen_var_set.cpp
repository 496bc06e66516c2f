// cQuenVarSet: creation and the members of its own (add, merge); the rest is
// shared with the other containers.
#include "values/quen_var_set.h"

#include "values/quen_var_container_members.h"

namespace Ivra {

// Lets scripts add values to a set and merge one set into another. Both operations run their
// checks before inserting, so a refused element leaves the set as it was. The natives take their
// host from the call context, and register_members publishes them after the shared container
// members.
const std::string cQuenVarSet::TypeName = "Set";

tQuenVarPtr cQuenVarSet::create_from_variable(cQuenContextStated& context, const tQuenVarPtr& source,
                                              int32_t scope_depth) {
  return quen_copy_from_variable<cQuenVarSet>(context, source, scope_depth);
}

namespace {

tQuenVarPtr set_add(cQuenContextStated& context, tQuenArgs arguments) {
  auto& set = quen_mutable_host<cQuenVarSet>(context);
  tQuenVarPtr element = quen_element_argument(context, arguments[0]);
  quen_check_restriction(context, set.get_restriction(), *element, "set");
  quen_check_insert(context, set, *element);
  // Inserting a pointer that is already present changes nothing; the element is returned either
  // way.
  set.get_value(context)->insert(element);
  return element;
}

tQuenVarPtr set_merge(cQuenContextStated& context, tQuenArgs arguments) {
  const tQuenVarPtr host = context.require_mutable_this();
  auto& set = quen_host_as<cQuenVarSet>(context, host);
  // Works on a copy because a set may be merged with itself, and std::set must not be given a
  // range of its own elements to insert. The cast relies on the prototype, which admits only a
  // Set.
  const tQuenSetValue other = *static_cast<cQuenVarSet&>(*arguments[0]).get_value(context);
  for (const auto& element : other) quen_check_insert(context, set, *element);
  set.get_value(context)->insert(other.begin(), other.end());
  return host;
}

}  // namespace

cQuenFunctionTable cQuenVarSet::register_members(cQuenContextStated& context) {
  constexpr uint32_t any = quen_type_wildcard;
  cQuenFunctionTable members;
  quen_add_container_members<cQuenVarSet>(members, context, "Other");
  quen_add_native(members, context, "add", any, {any}, {{"Element"}}, &set_add, eQuenNativeFirst::element);
  quen_add_native(members, context, "merge", VarTypeId, {VarTypeId}, {{"Other"}}, &set_merge);
  return members;
}

}  // namespace Ivra
