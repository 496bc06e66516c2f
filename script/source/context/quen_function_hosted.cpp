// A script body called from native code with a host (a widget or state callback),
// run straight as its frame for the host's type, with value arguments or numbers.
#include <array>
#include <vector>

#include "context/quen_context.h"
#include "context/quen_function.h"
#include "context/quen_function_arguments.h"
#include "language/frames/quen_frame.h"
#include "values/quen_exception.h"

namespace Ivra {

const cQuenFrameCode* cQuenFunction::find_hosted_frame(cQuenContextStated& context) const {
  if (!quen_caches_enabled()) return nullptr;
  const auto& state = context.get_call_state();
  const tQuenVarPtr& host = state.get_host();
  if (!host || state.get_lvalue() || state.get_function_hunter() || state.get_property_mode()) return nullptr;
  const cQuenFrameCode* frame = _script->get_host_frame(context.get_reset_epoch(), host->get_type_id());
  return frame && !frame->stale && !frame->declined ? frame : nullptr;
}

// The frame runs as one called from a frame: the state the general way pushes (the
// host alone), the call-stack name and the hold on the function are made only when
// something makes the frame real, which any general code, error or host member
// reads first. The arguments come checked and cloned by the caller.
bool cQuenFunction::call_hosted_frame(cQuenContextStated& context, tQuenArgs arguments, tQuenVarPtr& result) {
  if (arguments.size() > quen_frame_max_parameters) return false;
  const cQuenFrameCode* frame = find_hosted_frame(context);
  if (!frame) return false;
  for (const auto& argument : arguments) {
    if (!argument) return false;
  }
  const tQuenVarPtr& host = context.get_call_state().get_host();
  // Callbacks mostly take one argument or none: no room made for eight.
  if (arguments.size() <= 2) return run_hosted<2>(context, *frame, arguments, host, result), true;
  return run_hosted<quen_frame_max_parameters>(context, *frame, arguments, host, result), true;
}

template <size_t room>
void cQuenFunction::run_hosted(cQuenContextStated& context, const cQuenFrameCode& frame, tQuenArgs arguments,
                               const tQuenVarPtr& host, tQuenVarPtr& result) {
  cQuenFrameOperand operands[room];
  for (size_t i = 0; i < arguments.size(); ++i) {
    operands[i].object = arguments[i].get();
    operands[i].shared = &arguments[i];
  }
  std::shared_ptr<const FunctionParent> keep_alive;  // past the result's read: it may point into the body
  cQuenFrameOperand out;
  run_hosted_operands(context, frame, std::span<cQuenFrameOperand>(operands, arguments.size()), host, out,
                      keep_alive);
  result = out.held ? std::move(out.held) : out.to_value(context);
}

void cQuenFunction::run_hosted_operands(cQuenContextStated& context, const cQuenFrameCode& frame,
                                        std::span<cQuenFrameOperand> operands, const tQuenVarPtr& host,
                                        cQuenFrameOperand& out,
                                        std::shared_ptr<const FunctionParent>& keep_alive) {
  uint32_t& level = _script->frame_level();
  const cQuenFrameCall call{&frame, this, _script->get_return_type(), _script, level == 0 ? &keep_alive : nullptr,
                            &host};
  const cQuenFrameCount running(level);
  quen_call_frame(context, call, operands, out);
}

cQuenNumberResult cQuenFunction::call_with_numbers(cQuenContextStated& context, std::span<const cQuenScalar> numbers) {
  cQuenNumberResult result;
  if (!call_hosted_numbers(context, numbers, result)) result.value = call_with_values(context, numbers);
  return result;
}

// What call_checked passes as it is: each number fits its parameter's type, and no
// parameter is mutable (a temporary is refused there). A number operand is such a
// temporary, made only if the frame goes real.
bool cQuenFunction::call_hosted_numbers(cQuenContextStated& context, std::span<const cQuenScalar> numbers,
                                        cQuenNumberResult& result) {
  if (!_script || numbers.size() != _parameters.size() || numbers.size() > quen_frame_max_parameters) return false;
  for (size_t i = 0; i < numbers.size(); ++i) {
    const cQuenFunctionParameter& parameter = _parameters[i];
    if (parameter.type_id != numbers[i].type && parameter.type_id != quen_type_wildcard) return false;
    if (parameter.descriptor.mode == QUEN_MODE_MUTABLE) return false;
  }
  const cQuenFrameCode* frame = find_hosted_frame(context);
  if (!frame) return false;
  if (numbers.size() <= 2) return run_hosted_numbers<2>(context, *frame, numbers, result), true;
  return run_hosted_numbers<quen_frame_max_parameters>(context, *frame, numbers, result), true;
}

template <size_t room>
void cQuenFunction::run_hosted_numbers(cQuenContextStated& context, const cQuenFrameCode& frame,
                                       std::span<const cQuenScalar> numbers, cQuenNumberResult& result) {
  cQuenFrameOperand operands[room];
  for (size_t i = 0; i < numbers.size(); ++i) operands[i].scalar = numbers[i];
  std::shared_ptr<const FunctionParent> keep_alive;
  cQuenFrameOperand out;
  run_hosted_operands(context, frame, std::span<cQuenFrameOperand>(operands, numbers.size()),
                      context.get_call_state().get_host(), out, keep_alive);
  // The frame checked the result against the body's own return type.
  if (_script->get_return_type() != _return_type) {
    result.value = out.held ? std::move(out.held) : out.to_value(context);
    check_result(context, result.value);
  } else if (!out.object) {
    result.number = out.scalar;  // a returned local left unmade is read as its number
  } else {
    result.value = out.held ? std::move(out.held) : out.share();
  }
}

tQuenVarPtr cQuenFunction::call_with_values(cQuenContextStated& context, std::span<const cQuenScalar> numbers) {
  std::array<tQuenVarPtr, quen_frame_max_parameters> local;
  std::vector<tQuenVarPtr> many;
  tQuenVarPtr* values = local.data();
  if (numbers.size() > local.size()) {
    many.resize(numbers.size());
    values = many.data();
  }
  for (size_t i = 0; i < numbers.size(); ++i) values[i] = quen_make_scalar_value(context, numbers[i]);
  return call(context, tQuenArgs(values, numbers.size()));
}

}  // namespace Ivra
