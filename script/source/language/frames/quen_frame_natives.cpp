// Frames: calls by name to pure native functions, with numbers passed straight to
// a body that takes and gives numbers.
#include "language/frames/quen_frame_natives.h"

#include <algorithm>

#include "context/quen_function.h"
#include "language/frames/quen_frame.h"
#include "language/frames/quen_frame_few.h"
#include "language/frames/quen_frame_numbers.h"
#include "values/quen_var_function.h"

namespace Ivra {
static_assert(cQuenPureSite::max_types == quen_frame_max_parameters);

namespace {

// The first entry of the table fitting these types, as the general lookup takes it;
// kept at the site while the table's stamp is the same.
const cQuenFunction* first_fitting(const cQuenFunctionTable& table, std::span<const uint32_t> types,
                                   cQuenPureSite& site) {
  if (site.stamp == table.get_stamp() && site.count == types.size()) {
    // A loop, not std::equal: that calls memcmp, which costs more than the scan saves.
    size_t i = 0;
    while (i < types.size() && types[i] == site.types[i]) ++i;
    if (i == types.size()) return site.function;
  }
  site.function = nullptr;
  for (const auto& entry : table) {
    if (entry.second && entry.second->fits(types)) {
      site.function = entry.second.get();
      break;
    }
  }
  site.stamp = table.get_stamp();
  site.count = types.size();
  std::copy(types.begin(), types.end(), site.types);
  return site.function;
}

// The pure overload a call of the value found runs for these types, or null.
const cQuenFunction* pure_callee(cQuenContextStated& context, const cQuenVar* variable,
                                 std::span<const uint32_t> types, cQuenPureSite& site) {
  if (!variable || variable->get_type_id() != quen_type_function_group || variable->is_null()) return nullptr;
  const auto& table = *static_cast<const cQuenVarFunctionGroup&>(*variable).get_value(context);
  const cQuenFunction* function = first_fitting(table, types, site);
  return function && function->is_frame_pure() ? function : nullptr;
}

bool is_number_type(uint32_t type) {
  return type == quen_type_integer || type == quen_type_real || type == quen_type_boolean;
}

// The argument's number as the body would read it; false for anything else.
bool number_of(const cQuenFrameOperand& operand, cQuenScalar& out) {
  if (operand.is_unmade()) return false;
  if (!operand.object || operand.number_held) {
    out = operand.scalar;
    return is_number_type(out.type);
  }
  const uint32_t type = operand.object->get_type_id();
  return is_number_type(type) && quen_frame_read_number(*operand.object, type, out);
}

// True when the general call passes the argument's value object itself to the
// by-value parameter: no clone and no null check.
bool passed_as_is(const cQuenFunction& function, size_t i, const cQuenFrameOperand& operand) {
  if (operand.object->is_null()) return false;
  const bool copied = i < 64 && (function.get_copied_parameters() >> i) & 1;
  return !((operand.object->is_mutable() || operand.clone_pending) && !copied);
}

// A String argument so passed, handed to the number form as its value object.
bool text_of(const cQuenFunction& function, size_t i, const cQuenFrameOperand& operand, cQuenScalar& out) {
  if (!operand.object || operand.number_held || operand.is_unmade() ||
      function.get_parameter(i).descriptor.mode != QUEN_MODE_VALUE ||
      operand.object->get_type_id() != quen_type_string || !passed_as_is(function, i, operand)) {
    return false;
  }
  out.type = quen_type_string;
  out.object = operand.object;
  return true;
}

// The argument as the general call passes it to a by-value parameter, where that
// needs no clone and no null check; false otherwise.
bool value_of(cQuenContextStated& context, const cQuenFunction& function, size_t i, const cQuenFrameOperand& operand,
              tQuenVarPtr& out) {
  if (function.get_parameter(i).descriptor.mode != QUEN_MODE_VALUE || operand.is_unmade()) return false;
  if (!operand.object || operand.number_held) {
    // A scalar temporary, or the clone of a variable read at the call: a new
    // immutable value of that number is what the body reads either way.
    if (!is_number_type(operand.scalar.type)) return false;
    out = quen_make_scalar_value(context, operand.scalar);
    return true;
  }
  if (!passed_as_is(function, i, operand)) return false;
  out = operand.share();
  return true;
}

// Through the body's number form, where it has one and every argument is a number.
bool call_numbers(cQuenContextStated& context, const cQuenFunction& function, std::span<cQuenFrameOperand> arguments,
                  cQuenFrameOperand& out) {
  cQuenFew<cQuenScalar, quen_frame_max_parameters> numbers(static_cast<uint32_t>(arguments.size()));
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (!number_of(arguments[i], numbers[i]) && !text_of(function, i, arguments[i], numbers[i])) return false;
    if (numbers[i].type != function.get_parameter(i).type_id) return false;
  }
  const std::span<const cQuenScalar> passed = numbers.all();
  if (const auto scalar = function.get_pure_scalar()) {
    out.scalar = scalar(passed);
    return true;
  }
  out.held = function.get_pure_numbers()(context, passed);
  out.object = out.held.get();
  return true;
}

bool call_values(cQuenContextStated& context, const cQuenFunction& function, std::span<cQuenFrameOperand> arguments,
                 cQuenFrameOperand& out) {
  cQuenFew<tQuenVarPtr, quen_frame_max_parameters> values(static_cast<uint32_t>(arguments.size()));
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (!value_of(context, function, i, arguments[i], values[i])) return false;
  }
  tQuenVarPtr result = function.get_functor()->call(context, values.all());
  const uint32_t type = function.get_return_type();
  if (!result || (result->get_type_id() != type && type != quen_type_wildcard)) return false;
  out.held = std::move(result);
  out.object = out.held.get();
  return true;
}

}  // namespace

bool quen_frame_call_pure(cQuenContextStated& context, const cQuenVar* callee, std::span<cQuenFrameOperand> arguments,
                          std::span<const uint32_t> types, cQuenFrameOperand& out, cQuenPureSite& site) {
  if (arguments.size() > quen_frame_max_parameters) return false;
  const cQuenFunction* function = pure_callee(context, callee, types, site);
  return function && quen_frame_call_pure_function(context, *function, arguments, out);
}

bool quen_frame_call_pure_function(cQuenContextStated& context, const cQuenFunction& function,
                                   std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& out) {
  if (!function.get_functor() || arguments.size() > quen_frame_max_parameters) return false;
  try {
    if ((function.get_pure_scalar() || function.get_pure_numbers()) && call_numbers(context, function, arguments, out)) {
      return true;
    }
    return call_values(context, function, arguments, out);
  } catch (...) {
    // A pure body changed nothing: the general call runs it again and throws as it would.
    return false;
  }
}

}  // namespace Ivra
