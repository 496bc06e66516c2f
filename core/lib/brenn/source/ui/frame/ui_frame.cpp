// cUIFrame: content bounds, scrolling through its delegate, and wrapping a widget.
#include "ui/frame/ui_frame.h"

#include "api/quen_var_widget.h"
#include <glog/logging.h>

#include <algorithm>

#include "graphics/graphics_groups.h"
#include "ui/widget/ui_walk.h"
#include "util/strings.h"

namespace Ivra {

// Content is measured relative to the frame: the bounds start at the origin and grow as children
// are added, and their excess over the frame's size is the scroll range. An enabled update
// combines the lower bound and the delegate's offset into one shift for the children, updates
// them, then lets the delegate move its offset, which the next update applies. Drawing puts the
// delegate over the children, in a view set to the frame's area. Without a delegate the content
// stays unscrolled.
cUIFrame::cUIFrame(const UIInternalParam& param, std::shared_ptr<iScrollDelegate> delegate, const UIFlags& flags,
                   std::int64_t type)
    : iUI(param, flags, type), _scroll_delegate(std::move(delegate)) {}

cUIFrame::cUIFrame(const UIExternalParam& param, std::int64_t type) : iUI(param, type) {
    const cDovValue& definition = param.definition;
    if (!definition.is_nil()) set_scroll_delegate(definition.get("ScrollDelegate", "").to_string());
    // Children made by the base constructor did not pass through this class's add_child, because
    // virtual calls made there stay in the base, so their bounds are gathered here.
    reset_content_bounds();
}

void cUIFrame::set_scroll_delegate(const std::string& name) {
    if (name.empty()) return;
    bool known = false;
    std::shared_ptr<iScrollDelegate> delegate = make_scroll_delegate(to_upper(name), _owner, known);
    if (!known) {
        LOG(ERROR) << "ASSERT: " << "Unknown Scroll Delegate Type: " << name;
        return;
    }
    // A known word can still come back without a delegate; the current one is then kept.
    if (delegate) _scroll_delegate = std::move(delegate);
}

// Content 300 wide in a frame 200 wide gives 100; narrower content gives 0 rather than a negative
// range.
long long cUIFrame::get_max_scroll_x() const {
    return std::max(0LL, (_content_max.x - _content_min.x) - get_width());
}

long long cUIFrame::get_max_scroll_y() const {
    return std::max(0LL, (_content_max.y - _content_min.y) - get_height());
}

void cUIFrame::extend_content_bounds(const iUI& child) {
    const cVector2D<long long> relative = child.get_top_left() - get_top_left();
    const cVector2D<long long> old = _content_min;
    _content_min = _content_min.component_min(relative);
    _content_max = _content_max.component_max(relative + child.get_size());
    // When the lower bound goes from 0 to -20 the offset rises by 20, so the shift in update stays
    // 20 - 20 = 0, provided the delegate accepts the new offset.
    if (_scroll_delegate) _scroll_delegate->set_offset(_scroll_delegate->get_offset() + (old - _content_min));
}

void cUIFrame::reset_content_bounds() {
    // Zeroed before measuring, because extend_content_bounds adds to the offset; zeroing it last
    // would discard that correction.
    if (_scroll_delegate) _scroll_delegate->set_offset({0, 0});
    _content_min = _content_max = {0, 0};
    for (const auto& entry : _children) extend_content_bounds(*entry.second);
}

std::shared_ptr<iUI> cUIFrame::add_child(const std::shared_ptr<iUI>& child) {
    iUI::add_child(child);
    extend_content_bounds(*child);
    return child;
}

void cUIFrame::clear_children() {
    iUI::clear_children();
    _content_min = _content_max = {0, 0};
}

void cUIFrame::update(const UIUpdateParam& param) {
    _hovered_child.reset();
    if (!_enabled) return;
    // Kept for the whole update: a callback may replace the frame's delegate.
    const std::shared_ptr<iScrollDelegate> delegate = _scroll_delegate;
    const cVector2D<long long> scroll = delegate ? delegate->get_offset() : cVector2D<long long>();
    const cVector2D<long long> shift = -_content_min - scroll;
    // While the cursor is on the delegate the children get an inactive update, so a press there
    // does not act on the content as well.
    const bool active = param.active && !(delegate && delegate->hit_test(param.cursor));
    for (const auto& entry : _children) entry.second->set_offset(shift);
    iUI::update({param.elapsed, active, param.cursor, param.inputs});
    if (delegate) delegate->update(param.elapsed, *this, param.cursor, param.inputs);
}

void cUIFrame::draw_children(const UIDrawParam& param) {
    iUI::draw_children(param);
    const std::shared_ptr<iScrollDelegate> delegate = _scroll_delegate;
    if (!delegate || !param.graphics) return;
    cApiGraphics& graphics = *param.graphics;
    const cVector2D<double> position(static_cast<double>(get_top_left().x), static_cast<double>(get_top_left().y));
    const cVector2D<double> size(static_cast<double>(get_width()), static_cast<double>(get_height()));
    // The scaling below divides by both sizes.
    if (size.x <= 0 || size.y <= 0) return;
    const double width = graphics.get_width();
    const double height = graphics.get_height();
    graphics.set_view_zone(cZone2D<double>(position, position + size));
    graphics.transform->push_scaled(cVector2D<double>(-position.x * width / size.x, -position.y * height / size.y),
                                    size);
    try {
        delegate->draw({param.graphics, param.clip, param.cursor, true});
    } catch (...) {
        graphics.transform->pop();
        throw;
    }
    graphics.transform->pop();
}

std::shared_ptr<cQuenVar> cUIFrame::make_script_value(cQuenContext&) {
    // Needs the frame to be held by a shared_ptr already, so this cannot be called during
    // construction.
    return make_widget_variable<cQuenVarUIFrame>(std::static_pointer_cast<cUIFrame>(shared_from_this()));
}

std::shared_ptr<cUIFrame> cUIFrame::wrap(const std::shared_ptr<iUI>& widget) {
    const UIFlags flags{widget->is_visible(), widget->is_enabled()};
    auto frame = std::make_shared<cUIFrame>(
        UIInternalParam(widget->get_owner(), widget->get_name(), widget->get_layout(),
                        cZone2D<long long>(cVector2D<long long>(0, 0), cVector2D<long long>(1, 1))),
        nullptr, flags);
    frame->_zone = widget->get_zone();
    // Done before add_child, which measures the widget, and before set_zone gives it the frame's
    // whole zone.
    widget->reset_layout();
    frame->add_child(widget);
    widget->set_zone(frame->get_zone(), true);
    return frame;
}

}  // namespace Ivra
