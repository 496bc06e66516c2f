// Errors frames pass as values, and the call state their native bodies run in.
#include "language/frames/quen_frame_raised.h"

#include "context/quen_context.h"
#include "context/quen_function.h"

namespace Ivra {

// As cQuenFunction::dispatch runs a body: an isolated one in no state of its own.
cQuenFrameBodyState::cQuenFrameBodyState(cQuenContextStated& context, const cQuenFunction& function)
    : _context(context), _pushed(!function.is_isolated()) {
  if (!_pushed) return;
  context.push_call_state_with(nullptr, nullptr, nullptr, false);
  if (!function.get_name().empty()) context.add_call_stack_name(function.get_name());
}

cQuenFrameBodyState::~cQuenFrameBodyState() {
  if (_pushed) _context.pop_call_state_now();
}

}  // namespace Ivra
