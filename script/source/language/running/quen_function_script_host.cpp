// The body of a script function run with a host, as a frame: built per host type
// once its expressions are parsed, run in the host's call state.
#include <optional>
#include <string>
#include <vector>

#include "context/quen_context_guards.h"
#include "language/frames/quen_frame.h"
#include "language/frames/quen_host_frames.h"

namespace Ivra {

const cQuenFrameCode* _cQuenFunctionInternalFunctorScript::get_host_frame(uint64_t epoch, uint32_t host_type) const {
  if (!_host_frames || _host_frames->epoch != epoch || !quen_caches_enabled()) return nullptr;
  for (const auto& kind : _host_frames->kinds) {
    if (kind.type == host_type) return kind.built.frame.get();  // built in the list's epoch
  }
  return nullptr;
}

// As try_build_frame, for one host type: the frame is checked against that type's
// properties and methods, which stay as they are for the reset epoch.
void _cQuenFunctionInternalFunctorScript::try_build_host_frame(cQuenContextStated& context, uint32_t host_type) {
  if (_frame_level > 0 || !_executor_cache) return;
  if (!_host_frames) _host_frames = std::make_unique<cHostFrames>();
  auto& frames = *_host_frames;
  const uint64_t epoch = context.get_reset_epoch();
  if (frames.epoch != epoch) {
    frames.epoch = epoch;
    frames.kinds.clear();
  }
  cHostFrames::cKind* kind = nullptr;
  for (auto& known : frames.kinds) {
    if (known.type == host_type) kind = &known;
  }
  if (!kind) {
    if (frames.kinds.size() >= cHostFrames::max_kinds) return;
    kind = &frames.kinds.emplace_back();
    kind->type = host_type;
  }
  quen_build_in_slot(kind->built, epoch, [&](bool& retry) {
    return quen_build_host_frame(context, std::static_pointer_cast<const cQuenCompiledCode>(_executor_cache),
                                 parameter_names(), host_type, retry);
  });
}

// The executor solves each statement in a state with the host and nothing else;
// the frame runs in one such state, the caller's when it is one.
tQuenVarPtr _cQuenFunctionInternalFunctorScript::run_hosted_frame(cQuenContextStated& context,
                                                                  const cQuenFrameCode& frame, tQuenArgs arguments) {
  const auto& state = context.get_call_state();
  if (!state.get_lvalue() && !state.get_function_hunter() && !state.get_property_mode()) {
    return run_as_frame(context, frame, arguments);
  }
  cQuenContextStatedCallStatePush plain(context, state.get_host(), nullptr, nullptr, false);
  return run_as_frame(context, frame, arguments);
}

}  // namespace Ivra
