// cScrollDelegateBars: scrolls a frame with a horizontal bar "H" along its bottom, a vertical
// bar "V" along its right side and a 16 x 16 corner "I", all made at the first update and
// owned by the delegate (not children of the frame).
#pragma once

#include <memory>

#include "ui/frame/scroll_delegate.h"

namespace Ivra {

class cUIImage;
class cUIScrollbar;

class cScrollDelegateBars : public iScrollDelegate {
public:
    static constexpr long long bar_thickness = 16;

    using iScrollDelegate::iScrollDelegate;

    void update(float elapsed, iScrollableWidget& widget, const cVector2D<long long>& cursor,
                std::span<const int> inputs) override;
    void draw(const iUI::UIDrawParam& param) override;
    bool hit_test(const cVector2D<long long>& cursor) const override;
    // (0, 0) until the first update.
    cVector2D<long long> get_offset() const override;
    // Each axis clamped by its bar to 0 .. its maximum; nothing until the first update.
    void set_offset(const cVector2D<long long>& offset) override;

    const cVector2D<long long>& get_range() const { return _range; }
    const std::shared_ptr<cUIScrollbar>& get_horizontal_bar() const { return _horizontal_bar; }
    const std::shared_ptr<cUIScrollbar>& get_vertical_bar() const { return _vertical_bar; }
    const std::shared_ptr<cUIImage>& get_corner() const { return _corner; }

private:
    void _create(iScrollableWidget& widget);

    cVector2D<long long> _range;
    std::shared_ptr<cUIScrollbar> _horizontal_bar;
    std::shared_ptr<cUIScrollbar> _vertical_bar;
    std::shared_ptr<cUIImage> _corner;
};

}  // namespace Ivra
