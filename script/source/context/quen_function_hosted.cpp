// A script body called from native code with a host (a widget or state callback),
// run straight as its frame for the host's type.
#include "context/quen_context.h"
#include "context/quen_function.h"
#include "language/frames/quen_frame.h"
#include "values/quen_exception.h"

namespace Ivra {

// The frame runs as one called from a frame: the state the general way pushes (the
// host alone), the call-stack name and the hold on the function are made only when
// something makes the frame real, which any general code, error or host member
// reads first. The arguments come checked and cloned by the caller.
bool cQuenFunction::call_hosted_frame(cQuenContextStated& context, tQuenArgs arguments, tQuenVarPtr& result) {
  if (arguments.size() > quen_frame_max_parameters || !quen_caches_enabled()) return false;
  const auto& state = context.get_call_state();
  const tQuenVarPtr& host = state.get_host();
  if (!host || state.get_lvalue() || state.get_function_hunter() || state.get_property_mode()) return false;
  const cQuenFrameCode* frame = _script->get_host_frame(context.get_reset_epoch(), host->get_type_id());
  if (!frame || frame->stale || frame->declined) return false;
  for (const auto& argument : arguments) {
    if (!argument) return false;
  }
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
  uint32_t& level = _script->frame_level();
  std::shared_ptr<const FunctionParent> keep_alive;
  const cQuenFrameCall call{&frame, this, _script->get_return_type(), _script, level == 0 ? &keep_alive : nullptr,
                            &host};
  cQuenFrameOperand out;
  {
    const cQuenFrameCount running(level);
    quen_call_frame(context, call, std::span<cQuenFrameOperand>(operands, arguments.size()), out);
  }
  result = out.held ? std::move(out.held) : out.to_value(context);
}

}  // namespace Ivra
