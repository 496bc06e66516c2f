// cScrollDelegateBars: making the two bars and the corner, their ranges, input and draw.
#include "ui/frame/scroll_delegate_bars.h"

#include <algorithm>

#include "ui/kinds/ui_image.h"
#include "ui/frame/ui_scrollbar.h"

namespace Ivra {

namespace {

// The 16-bit bars hold at most 32,767: a larger range is cut there, never wrapped negative.
std::int16_t bar_range(long long range) { return static_cast<std::int16_t>(std::clamp<long long>(range, 0, 32767)); }

// An offset in the bars' 16 bits, saturated.
std::int16_t bar_value(long long value) { return static_cast<std::int16_t>(std::clamp<long long>(value, -32768, 32767)); }

// The values fill Style by position, so their order must follow its declaration; the two bars
// differ only in vertical.
cUIScrollbar::Style bar_style(bool vertical) {
    return {vertical, 0, 1, 10, default_image_style(), cUIButton::default_style(), cUIButton::default_style(), 0, 0};
}

}  // namespace

// Lays all three controls out against the frame's zone, or against a default zone when the widget
// is not an iUI. They are made together, so later code can take one as proof of the others.
void cScrollDelegateBars::_create(iScrollableWidget& widget) {
    const auto* frame = dynamic_cast<const iUI*>(&widget);
    const cZone2D<long long> zone = frame ? frame->get_zone() : cZone2D<long long>();
    const float t = static_cast<float>(bar_thickness);
    // Along its length a bar stops 16 pixels before the far edge: in a frame 200 wide the
    // horizontal one spans 0 to 184, and the corner takes the rest.
    const AxisDefinition short_of_corner(cInterfaceConstraint::make_edge(0, 0, 0, false),
                                         cInterfaceConstraint::make_edge(1, 1, -t, false));
    const AxisDefinition far_strip(-t, t, 0, 1, false);
    cInterfaceLayout horizontal;
    horizontal.set_axes(short_of_corner, far_strip);
    cInterfaceLayout vertical;
    vertical.set_axes(far_strip, short_of_corner);
    const cInterfaceLayout corner({-bar_thickness, -bar_thickness}, {bar_thickness, bar_thickness}, {0, 0}, {1, 1},
                                  false, false);
    _horizontal_bar = std::make_shared<cUIScrollbar>(iUI::UIInternalParam(_owner, "H", horizontal, zone),
                                                     bar_style(false), iUI::default_flags);
    _vertical_bar = std::make_shared<cUIScrollbar>(iUI::UIInternalParam(_owner, "V", vertical, zone), bar_style(true),
                                                   iUI::default_flags);
    const cUIImageParam corner_image("BUTTONUNPRESSED", cColor(1, 1, 1, 1), {1, 1}, {0, 0},
                                     cZone2D<double>(cVector2D<double>(0, 0), cVector2D<double>(1, 1)));
    _corner = std::make_shared<cUIImage>(iUI::UIInternalParam(_owner, "I", corner, zone), corner_image,
                                         iUI::default_flags);
}

void cScrollDelegateBars::update(float elapsed, iScrollableWidget& widget, const cVector2D<long long>& cursor,
                                 std::span<const int> inputs) {
    // Creation waits for the first update because the constructor receives no widget to lay the
    // bars out in.
    if (!_horizontal_bar && !_vertical_bar) _create(widget);
    const long long max_x = widget.get_max_scroll_x();
    const long long max_y = widget.get_max_scroll_y();
    // Scrolling both ways, each range reaches past the other bar, which covers 16 pixels of
    // the view; content that fits one way keeps that range 0 and shows no bar for it.
    const long long past_bar = max_x > 0 && max_y > 0 ? bar_thickness : 0;
    // Limits of 100 and 40 become 116 and 56; limits of 100 and 0 stay as they are.
    _range.x = max_x + past_bar;
    _range.y = max_y + past_bar;
    const std::pair<cUIScrollbar*, long long> bars[] = {{_horizontal_bar.get(), _range.x},
                                                        {_vertical_bar.get(), _range.y}};
    for (const auto& [bar, range] : bars) {
        bar->set_visible(range > 0);
        // The new maximum is set before the bar handles input, so a drag works against this
        // frame's range. A range of 40000 gives the bar 32767, while _range keeps the full number.
        bar->set_max_value(bar_range(range));
        if (range > 0) bar->update({elapsed, bar->hit_test(cursor), cursor, inputs});
    }
    // One visible bar is enough to show the corner, since each bar leaves that square free even
    // when alone.
    _corner->set_visible(_range.x > 0 || _range.y > 0);
}

void cScrollDelegateBars::draw(const iUI::UIDrawParam& param) {
    if (!_horizontal_bar || !_vertical_bar) return;
    if (_vertical_bar->is_visible()) _vertical_bar->draw(param);
    if (_horizontal_bar->is_visible()) _horizontal_bar->draw(param);
    if (_corner->is_visible()) _corner->draw(param);
}

// Goes by the ranges of the last update, so a bar with nothing to scroll does not claim the
// cursor.
bool cScrollDelegateBars::hit_test(const cVector2D<long long>& cursor) const {
    if (!_horizontal_bar || !_vertical_bar || !_corner) return false;
    if (_range.x > 0 && _range.y > 0 && _corner->hit_test(cursor)) return true;
    return (_range.x > 0 && _horizontal_bar->hit_test(cursor)) || (_range.y > 0 && _vertical_bar->hit_test(cursor));
}

// The bars themselves hold the offset; no second copy exists here that could drift from what they
// show.
cVector2D<long long> cScrollDelegateBars::get_offset() const {
    if (!_horizontal_bar || !_vertical_bar) return {0, 0};
    return {_horizontal_bar->get_value(), _vertical_bar->get_value()};
}

void cScrollDelegateBars::set_offset(const cVector2D<long long>& offset) {
    if (!_horizontal_bar || !_vertical_bar) return;
    // Saturating keeps the sign: 40000 becomes 32767, where a plain 16-bit cast would give -25536
    // and send the bar to its start.
    _horizontal_bar->set_value(bar_value(offset.x));
    _vertical_bar->set_value(bar_value(offset.y));
}

}  // namespace Ivra
