// cScrollDelegateSwipe: scrolls a frame by dragging its content with the first pointer input;
// a drag starts on a press inside the view and lasts until that input is released.
#pragma once

#include "ui/frame/scroll_delegate.h"

namespace Ivra {

class cScrollDelegateSwipe : public iScrollDelegate {
public:
    using iScrollDelegate::iScrollDelegate;

    void update(float elapsed, iScrollableWidget& widget, const cVector2D<long long>& cursor,
                std::span<const int> inputs) override;
    void draw(const iUI::UIDrawParam&) override {}
    bool hit_test(const cVector2D<long long>&) const override { return false; }
    cVector2D<long long> get_offset() const override { return _offset; }
    // Clamped to 0 .. the largest offsets of the last update.
    void set_offset(const cVector2D<long long>& offset) override;

    bool is_dragging() const { return _dragging; }

private:
    bool _dragging = false;
    cVector2D<long long> _drag_point;
    cVector2D<long long> _offset;
    cVector2D<long long> _offset_max;
};

}  // namespace Ivra
