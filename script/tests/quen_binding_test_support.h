// Helpers of the binding and core-library tests: making values and calling bound
// functions and operators through the context, as the solvers will.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dov_value.h"
#include "context/quen_context.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_function.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"
#include "quen_test_helpers.h"
#include "util/strings.h"

namespace Ivra::testing_support {

using test::integer;
using test::real;
using test::text;
inline tQuenVarPtr boolean(cQuenContextStated& c, bool v) { return cQuenVarBoolean::init_from_value(c, v); }

// The value at a dotted path of the context's variables, or null.
inline tQuenVarPtr find_path(cQuenContextStated& c, const std::string& path) {
  std::vector<std::string> parts;
  split(parts, path, ".");
  tQuenVarPtr current = c.find_variable(parts[0]);
  for (size_t i = 1; i < parts.size() && current; ++i) {
    if (current->get_type_id() != quen_type_dictionary) return {};
    const auto& map = *static_cast<cQuenVarDictionary&>(*current).get_value(c);
    const auto found = map.find(cDovValue(parts[i]));
    current = found == map.end() ? tQuenVarPtr() : found->second;
  }
  return current;
}

inline const cQuenFunctionTable& group_at(cQuenContextStated& c, const std::string& path) {
  auto group = find_path(c, path);
  if (!group || group->get_type_id() != quen_type_function_group) throw std::runtime_error("no group " + path);
  return *static_cast<cQuenVarFunctionGroup&>(*group).get_value(c);
}

// Calls the overload of the group at `path` that fits the arguments; the first
// argument is the call's lvalue, as the function-call solver sets it.
inline tQuenVarPtr call_named(cQuenContextStated& c, const std::string& path, std::vector<tQuenVarPtr> args) {
  std::vector<uint32_t> types;
  for (const auto& a : args) types.push_back(a->get_type_id());
  auto function = group_at(c, path).find_fitting(types);
  if (!function) throw std::runtime_error("no overload of " + path);
  c.get_call_state().set_lvalue(args.empty() ? get_shared_nil() : args[0]);
  return function->call(c, args);
}

// A binary operator as the binary solver calls it: the left operand is the lvalue.
inline tQuenVarPtr call_binary(cQuenContextStated& c, DOV_BINARY_OPERATION op, const tQuenVarPtr& a,
                               const tQuenVarPtr& b) {
  auto function = c.find_binary_operator(op, a->get_type_id(), b->get_type_id());
  if (!function) throw std::runtime_error(build_string("no operator ", static_cast<int>(op)));
  c.get_call_state().set_lvalue(a);
  std::array<tQuenVarPtr, 2> args{a, b};
  return function->call(c, args);
}

inline tQuenVarPtr call_unary(cQuenContextStated& c, DOV_UNARY_OPERATION op, const tQuenVarPtr& x) {
  auto function = c.find_unary_operator(op, x->get_type_id());
  if (!function) throw std::runtime_error(build_string("no unary operator ", static_cast<int>(op)));
  c.get_call_state().set_lvalue(x);
  std::array<tQuenVarPtr, 1> args{x};
  return function->call(c, args);
}

}  // namespace Ivra::testing_support
