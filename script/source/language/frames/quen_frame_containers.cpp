// Frames over containers: the expressions solved with a host, and the element read.
#include "language/frames/quen_frame_containers.h"

#include <algorithm>

#include "library/quen_core_library.h"
#include "language/solvers/quen_solvers.h"

namespace Ivra {

namespace {

// A call by a plain name: its name a callee, a property name too (a Function the
// host held would be called), its arguments solved with the same host.
bool called_by_name(const cQuenExpressionSolverFunction& call, std::vector<std::string_view>& names,
                    std::vector<std::string_view>& callees) {
  const cQuenExpressionSolver& callee = call.get_callee();
  if (callee.get_kind() != QSK_IDENTIFIER) return false;
  const auto& name = static_cast<const cQuenExpressionSolverIdentifier&>(callee);
  if (name.is_this()) return false;
  callees.push_back(name.get_name());
  names.push_back(name.get_name());
  for (const auto& argument : call.get_arguments().get_elements()) {
    if (!quen_frame_hosted_names(*argument, false, names, &callees)) return false;
  }
  return true;
}

}  // namespace

bool quen_frame_hosted_names(const cQuenExpressionSolver& solver, bool top, std::vector<std::string_view>& names,
                             std::vector<std::string_view>* callees) {
  switch (solver.get_kind()) {
    case QSK_VALUE: return true;
    case QSK_IDENTIFIER: {
      const auto& name = static_cast<const cQuenExpressionSolverIdentifier&>(solver);
      if (name.is_this()) return false;
      names.push_back(name.get_name());
      return true;
    }
    case QSK_UNARY_OPERATION: return true;  // its operand is solved with no host
    case QSK_BINARY_OPERATION: {
      const auto& binary = static_cast<const cQuenExpressionSolverBinaryOperation&>(solver);
      return quen_frame_hosted_names(binary.get_left(), false, names, callees) &&
             quen_frame_hosted_names(binary.get_right(), false, names, callees);
    }
    case QSK_PROPERTY_OPERATION:
      return !top &&
             quen_frame_hosted_names(static_cast<const cQuenExpressionSolverPropertyOperation&>(solver).get_object(),
                                     false, names);
    case QSK_FUNCTION: {
      // Only a member call of plain names: its object is read with the host, its
      // member and arguments with the object as host.
      const auto& call = static_cast<const cQuenExpressionSolverFunction&>(solver);
      const cQuenExpressionSolverIdentifier* object = call.get_member_object();
      if (!object) return callees && !top && called_by_name(call, names, *callees);
      names.push_back(object->get_name());
      return true;
    }
    default: return false;
  }
}

bool quen_frame_host_has_no_methods(cQuenContextStated& context, uint32_t type, std::span<const std::string_view> names) {
  if (names.empty()) return true;
  const auto& methods = context.get_type_entry(type)->methods;
  return std::none_of(methods.begin(), methods.end(), [&](const auto& entry) {
    return entry.second && std::find(names.begin(), names.end(), entry.second->get_name()) != names.end();
  });
}

bool quen_frame_host_hides_none(cQuenContextStated& context, uint32_t type, std::span<const std::string_view> names) {
  const auto& properties = context.get_type_entry(type)->properties;
  if (properties.empty()) return true;
  for (const std::string_view name : names) {
    if (properties.contains(name)) return false;
  }
  return true;
}

std::shared_ptr<cQuenFunction> quen_frame_element_read(cQuenContextStated& context) {
  auto read = context.find_binary_operator(DBO_READ_PROPERTY, quen_type_array, quen_type_integer);
  return read && quen_is_core_array_read(*read) ? read : nullptr;
}

bool quen_frame_reads_keys(cQuenContextStated& context) {
  for (const uint32_t key : {quen_type_integer, quen_type_real, quen_type_string}) {
    const auto read = context.find_binary_operator(DBO_READ_PROPERTY, quen_type_dictionary, key);
    if (!read || !quen_is_core_dictionary_read(*read)) return false;
  }
  return true;
}

}  // namespace Ivra
