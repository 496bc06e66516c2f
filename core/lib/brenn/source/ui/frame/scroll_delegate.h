// Scrolling: iScrollableWidget (what a scroll delegate sees of a frame), iScrollDelegate (the
// scroll behaviour a frame holds) and cScrollDelegateInternal, which only keeps an offset that
// code or a script sets.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "classes/vector.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cModuleUI;
class iScrollDelegate;

class iScrollableWidget {
public:
    virtual ~iScrollableWidget() = default;
    virtual cVector2D<long long> get_view_size() const = 0;
    virtual long long get_max_scroll_x() const = 0;
    virtual long long get_max_scroll_y() const = 0;
    virtual std::shared_ptr<iScrollDelegate> get_delegate() const = 0;
};

class iScrollDelegate {
public:
    explicit iScrollDelegate(cModuleUI* owner) : _owner(owner) {}
    virtual ~iScrollDelegate() = default;

    virtual void update(float elapsed, iScrollableWidget& widget, const cVector2D<long long>& cursor,
                        std::span<const int> inputs) = 0;
    virtual void draw(const iUI::UIDrawParam& param) = 0;
    // Whether the cursor is on the delegate's own controls.
    virtual bool hit_test(const cVector2D<long long>& cursor) const = 0;
    virtual cVector2D<long long> get_offset() const = 0;
    virtual void set_offset(const cVector2D<long long>& offset) = 0;

    cModuleUI* get_owner() const { return _owner; }

protected:
    cModuleUI* _owner;
};

class cScrollDelegateInternal : public iScrollDelegate {
public:
    using iScrollDelegate::iScrollDelegate;

    void update(float, iScrollableWidget&, const cVector2D<long long>&, std::span<const int>) override {}
    void draw(const iUI::UIDrawParam&) override {}
    bool hit_test(const cVector2D<long long>&) const override { return false; }
    cVector2D<long long> get_offset() const override { return _offset; }
    void set_offset(const cVector2D<long long>& offset) override { _offset = offset; }

private:
    cVector2D<long long> _offset;
};

// The delegate of an upper-case kind word ("BARS", "SWIPE", "INTERNAL"); known is false for
// any other word. A known kind not built yet answers an empty delegate.
std::shared_ptr<iScrollDelegate> make_scroll_delegate(const std::string& kind, cModuleUI* owner, bool& known);

}  // namespace Ivra
