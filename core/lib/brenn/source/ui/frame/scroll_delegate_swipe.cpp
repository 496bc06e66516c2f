// cScrollDelegateSwipe: the drag that moves the content with the pointer.
#include "ui/frame/scroll_delegate_swipe.h"

#include <algorithm>

#include "services/api_input.h"
#include "ui/module/module_ui.h"

namespace Ivra {

// Drags the content with the pointer, using the first entry of inputs as the button. Each update
// stores the scroll limits, which set_offset clamps to, then continues a running drag or looks for
// a press that starts one.
void cScrollDelegateSwipe::update(float, iScrollableWidget& widget, const cVector2D<long long>& cursor,
                                  std::span<const int> inputs) {
    _offset_max = {widget.get_max_scroll_x(), widget.get_max_scroll_y()};
    auto* frame = dynamic_cast<iUI*>(&widget);
    const cApiInput* input = _owner ? _owner->get_input() : nullptr;
    if (!frame || !input || inputs.empty()) return;
    const int click = inputs[0];
    const cVector2D<long long> local = cursor - frame->get_top_left();
    const cVector2D<long long> view = widget.get_view_size();
    const bool inside = local.x >= 0 && local.y >= 0 && local.x <= view.x && local.y <= view.y;
    if (_dragging) {
        const cVector2D<long long> delta = local - _drag_point;
        // A pointer moving from y 80 to 70 gives a delta of -10, so the offset grows by 10.
        if (delta.x != 0 || delta.y != 0) {
            // The content follows the pointer.
            set_offset(_offset - delta);
            // Each delta counts from the last position, not from the press.
            _drag_point = local;
        }
        // Checked after the move, so the releasing frame's movement still counts.
        if (input->release(click)) _dragging = false;
        return;
    }
    if (input->is_pressed(click) && (inside || !frame->has_focus())) {
        _dragging = true;
        _drag_point = local;
    }
}

void cScrollDelegateSwipe::set_offset(const cVector2D<long long>& offset) {
    // std::clamp needs ordered bounds, so a negative limit is raised to 0.
    _offset = {std::clamp<long long>(offset.x, 0, std::max(0LL, _offset_max.x)),
               std::clamp<long long>(offset.y, 0, std::max(0LL, _offset_max.y))};
}

}  // namespace Ivra
