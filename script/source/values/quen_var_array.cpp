// cQuenVarArray: creation and the members of its own (add, insert, pop,
// remove_index, merge); the rest is shared with the other containers.
#include "values/quen_var_array.h"

#include "values/quen_exception.h"
#include "values/quen_var_container_members.h"
#include "util/strings.h"

namespace Ivra {

const std::string cQuenVarArray::TypeName = "Array";

tQuenVarPtr cQuenVarArray::create_from_dov(cQuenContextStated& context, const cDovValue& value,
                                           int32_t scope_depth, bool is_mutable) {
  tQuenVarList elements;
  for (const auto& item : value.values()) elements.push_back(cQuenVar::create_from_dov(context, item, scope_depth));
  return init_from_value(context, elements, scope_depth, is_mutable ? VF_MUTABLE : VF_NONE);
}

tQuenVarPtr cQuenVarArray::create_from_variable(cQuenContextStated& context, const tQuenVarPtr& source,
                                                int32_t scope_depth) {
  return quen_copy_from_variable<cQuenVarArray>(context, source, scope_depth);
}

namespace {

using cHost = cQuenVarArray;

tQuenVarPtr array_add(cQuenContextStated& context, tQuenArgs arguments) {
  auto& array = quen_mutable_host<cHost>(context);
  tQuenVarPtr element = quen_element_argument(context, arguments[0]);
  quen_check_restriction(context, array.get_restriction(), *element, "array");
  quen_check_insert(context, array, *element);
  array.get_value(context)->push_back(element);
  return element;
}

tQuenVarPtr array_pop(cQuenContextStated& context, tQuenArgs) {
  auto& elements = *quen_mutable_host<cHost>(context).get_value(context);
  if (elements.empty()) throw exQuenOutOfBounds(context, "Attempt to pop from an empty array");
  elements.pop_back();
  return get_shared_nil();
}

tQuenVarPtr array_remove_index(cQuenContextStated& context, tQuenArgs arguments) {
  auto& elements = *quen_mutable_host<cHost>(context).get_value(context);
  const long long index = *static_cast<cQuenVarInteger&>(*arguments[0]).get_value(context);
  if (static_cast<unsigned long long>(index) >= elements.size()) {
    throw exQuenOutOfBounds(context, build_string("Attempt to remove invalid index ", index, " from array of size ",
                                                  elements.size()));
  }
  elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(index));
  return get_shared_nil();
}

tQuenVarPtr array_insert(cQuenContextStated& context, tQuenArgs arguments) {
  auto& array = quen_mutable_host<cHost>(context);
  if (arguments[1]->get_type_id() != quen_type_integer) {
    throw exQuenOutOfBounds(context, "Second parameter of array insert function must be Integer, recieved " +
                                         context.get_type_name(arguments[1]->get_type_id()));
  }
  auto& elements = *array.get_value(context);
  const long long index = *static_cast<cQuenVarInteger&>(*arguments[1]).get_value(context);
  if (index < 0 || static_cast<unsigned long long>(index) > elements.size()) {
    throw exQuenOutOfBounds(context, build_string("Attempt to insert at invalid index ", index, " into array of size ",
                                                  elements.size()));
  }
  tQuenVarPtr element = quen_element_argument(context, arguments[0]);
  quen_check_insert(context, array, *element);
  elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(index), element);
  return element;
}

tQuenVarPtr array_merge(cQuenContextStated& context, tQuenArgs arguments) {
  const tQuenVarPtr host = context.require_mutable_this();
  auto& array = quen_host_as<cHost>(context, host);
  const tQuenVarList other = *static_cast<cHost&>(*arguments[0]).get_value(context);
  for (const auto& element : other) quen_check_insert(context, array, *element);
  auto& elements = *array.get_value(context);
  elements.insert(elements.end(), other.begin(), other.end());
  return host;
}

}  // namespace

cQuenFunctionTable cQuenVarArray::register_members(cQuenContextStated& context) {
  constexpr uint32_t any = quen_type_wildcard;
  cQuenFunctionTable members;
  quen_add_container_members<cHost>(members, context, "Source");
  quen_add_native(members, context, "add", any, {any}, {{"Element"}}, &array_add, eQuenNativeFirst::element);
  quen_add_native(members, context, "pop", quen_type_nil, {}, {}, &array_pop);
  quen_add_native(members, context, "remove_index", quen_type_nil, {quen_type_integer}, {{"Index"}},
                  &array_remove_index);
  quen_add_native(members, context, "insert", any, {any, any}, {{"Element"}, {"Index"}}, &array_insert,
                  eQuenNativeFirst::element);
  quen_add_native(members, context, "merge", VarTypeId, {VarTypeId}, {{"Other"}}, &array_merge);
  return members;
}

}  // namespace Ivra
