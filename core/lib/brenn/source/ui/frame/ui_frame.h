// cUIFrame: the container widget. It keeps the bounds of its content, shifts its children by
// the offset of an optional scroll delegate, and offers itself to that delegate to scroll.
#pragma once

#include <memory>
#include <string>

#include "ui/frame/scroll_delegate.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUIFrame : public iUI, public iScrollableWidget {
public:
    // The delegate may be empty; the other constructors' type is for kinds built on the frame.
    cUIFrame(const UIInternalParam& param, std::shared_ptr<iScrollDelegate> delegate, const UIFlags& flags,
             std::int64_t type = FRAME);
    // The base's keys, then "ScrollDelegate" (BARS, SWIPE, INTERNAL, any case; empty for none).
    explicit cUIFrame(const UIExternalParam& param, std::int64_t type = FRAME);

    void clear_children() override;
    void update(const UIUpdateParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;
    void draw_children(const UIDrawParam& param) override;
    std::shared_ptr<iUI> add_child(const std::shared_ptr<iUI>& child) override;

    cVector2D<long long> get_view_size() const override { return get_size(); }
    long long get_max_scroll_x() const override;
    long long get_max_scroll_y() const override;
    std::shared_ptr<iScrollDelegate> get_delegate() const override { return _scroll_delegate; }

    // An unknown word is logged and changes nothing; an empty one changes nothing.
    void set_scroll_delegate(const std::string& name);
    void set_scroll_delegate(std::shared_ptr<iScrollDelegate> delegate) { _scroll_delegate = std::move(delegate); }
    void reset_content_bounds();
    // Grows the bounds to the child; growth up or left moves the offset so nothing visible moves.
    void extend_content_bounds(const iUI& child);
    const cVector2D<long long>& get_content_min() const { return _content_min; }
    const cVector2D<long long>& get_content_max() const { return _content_max; }

    // A new frame in the widget's place, holding the widget laid out to fill it.
    static std::shared_ptr<cUIFrame> wrap(const std::shared_ptr<iUI>& widget);

private:
    std::shared_ptr<iScrollDelegate> _scroll_delegate;
    cVector2D<long long> _content_max;
    cVector2D<long long> _content_min;
};

}  // namespace Ivra
