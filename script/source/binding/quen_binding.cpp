// The non-template halves of the binding template: creating bound functions,
// adding them to function groups and type tables, and calling members by name.
#include "binding/quen_binding.h"

#include <stdexcept>

#include "dov_value.h"
#include "context/quen_context_guards.h"
#include "values/quen_exception.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_function.h"
#include "util/strings.h"

namespace Ivra {
namespace {

// Reports the whole path, not the element that failed. It does not return, so callers go on as if
// their check had passed.
[[noreturn]] void refuse_path(cQuenContextStated& context, const std::string& path) {
  throw exQuenBadFunctionDeclaration(
      context, build_string("Attempt to add function to variable ", path, " which could not recieve it"));
}

// Every element before the last that exists must be a Dictionary: anything else
// cannot hold the group, and the fetch would hand back the wrong value.
void check_path(cQuenContextStated& context, const std::string& path) {
  std::vector<std::string> elements;
  split(elements, path, ".");
  // A single name has no holder to check; what it refers to is checked after the fetch.
  if (elements.size() < 2) return;
  tQuenVarPtr current = context.find_variable(elements[0]);
  // For a.b.c the loop requires a and then b to be a Dictionary and returns before looking up c.
  // It also ends at the first element that does not exist yet, since nothing there can be in the
  // way.
  for (size_t i = 1; current; ++i) {
    // The null test has to come before get_value, whose result is dereferenced below.
    if (current->get_type_id() != quen_type_dictionary || current->is_null()) refuse_path(context, path);
    if (i + 1 == elements.size()) return;
    const auto& map = *static_cast<cQuenVarDictionary&>(*current).get_value(context);
    const auto found = map.find(cDovValue(elements[i]));
    current = found == map.end() ? tQuenVarPtr() : found->second;
  }
}

}  // namespace

void quen_throw_descriptor_count() {
  throw std::runtime_error("Attempt to create function with different param and paramDesc count");
}

// Types and descriptors are paired by index, so the caller must pass at least as many descriptors
// as parameter types. The functor's ownership moves into the new function.
std::shared_ptr<cQuenFunction> quen_create_bound_function(const cQuenContextStated& context,
                                                          const std::string& name, uint32_t result_type,
                                                          std::span<const uint32_t> parameter_types,
                                                          const tQuenDescriptors& descriptors,
                                                          std::unique_ptr<cQuenFunction::InternalFunctor> functor) {
  std::vector<cQuenFunctionParameter> parameters;
  parameters.reserve(parameter_types.size());
  for (size_t i = 0; i < parameter_types.size(); ++i) parameters.emplace_back(parameter_types[i], descriptors[i]);
  return std::make_shared<cQuenFunction>(context, name, result_type, std::move(parameters), std::move(functor));
}

std::vector<uint32_t> quen_wildcard_types(size_t count) { return std::vector<uint32_t>(count, quen_type_wildcard); }

// The path is checked before the fetch, which is given an empty group as its default. The type
// test afterwards covers the last element, which check_path leaves out, and lets callers treat the
// result as a function group.
tQuenVarPtr quen_fetch_function_group(cQuenContextStated& context, const std::string& path) {
  check_path(context, path);
  const tQuenVarPtr group = context.fetch_variable(path, cQuenVarFunctionGroup::init_from_value(context, {}));
  if (!group || group->get_type_id() != quen_type_function_group || group->is_null()) refuse_path(context, path);
  return group;
}

// For a.b.c this gives c; a path without a dot is returned whole, and one that ends in a dot gives
// an empty name.
std::string quen_path_leaf(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(dot + 1);
}

// The cast is unchecked, so group must really be a function group, as quen_fetch_function_group
// ensures. The path serves the error message alone.
void quen_add_to_function_group(cQuenContextStated& context, cQuenVar& group, const std::string& path,
                                const std::shared_ptr<cQuenFunction>& function) {
  if (!static_cast<cQuenVarFunctionGroup&>(group).add_function(context, function)) refuse_path(context, path);
}

void quen_add_member_function(cQuenContextStated& context, cQuenFunctionTable& table,
                              const std::shared_ptr<cQuenFunction>& function) {
  // A refusal by the table is reported as a second declaration of the same prototype.
  if (!table.add(function)) {
    throw exQuenBadFunctionDeclaration(context, build_string("Attempt to add member function ",
                                                             function->get_prototype_text(context), " twice"));
  }
}

// Picks the overload by the arguments' own type ids, so none of the arguments may be a null
// pointer. The lookup comes before the call state is pushed, so an unknown method throws without
// having touched it.
tQuenVarPtr quen_call_method(cQuenContextStated& context, uint32_t type_id, const tQuenVarPtr& host,
                             const std::string& name, tQuenArgs arguments) {
  std::vector<uint32_t> types;
  types.reserve(arguments.size());
  for (const auto& argument : arguments) types.push_back(argument->get_type_id());
  const auto& entry = context.get_type_entry(type_id);
  std::shared_ptr<cQuenFunction> function = entry->methods.find(context, name, types);
  if (!function) {
    throw exQuenPropertyNotFound(context, build_string("Could not find method ", name, " on type ", entry->name));
  }
  // The guard must come before get_call_state and live until the call returns: the name, host and
  // lvalue set below belong to this call and not to the caller's state.
  cQuenContextCallStatePush guard(context);
  auto& state = context.get_call_state();
  context.add_call_stack_name(function->get_name());
  state.set_host(host);
  // The first argument doubles as the lvalue; without arguments it is set to an empty pointer, not
  // left as it was.
  state.set_lvalue(arguments.empty() ? tQuenVarPtr() : arguments[0]);
  return function->call(context, arguments);
}

}  // namespace Ivra
