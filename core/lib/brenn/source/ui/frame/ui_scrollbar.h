// cUIScrollbar: a position between 0 and a maximum, changed by the step buttons "LESS" and
// "MORE" (children) at its ends, by paging with the pointer held beside the nugget, and by
// dragging the nugget. Reports "ScrollbarChanged", "ScrollbarGrabbed" and "ScrollbarReleased".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ui/kinds/ui_button.h"
#include "ui/widget/ui_image_param.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUIScrollbar : public iUI {
public:
    struct Style {
        bool vertical = false;
        std::int16_t max_value = 100;
        std::int16_t button_step = 1;
        std::int16_t bar_step = 10;
        cUIImageParam bar;
        cUIButton::Style nugget;
        cUIButton::Style button;
        // 0: the width of the style's unpressed texture.
        std::int16_t nugget_size = 0;
        std::int16_t button_size = 0;
    };
    // Built once: horizontal, maximum 100, steps 1 and 10, the button's default style, sizes 0.
    static const Style& default_style();

    // An unset bar image takes the store's TEXTFIELDBACKGROUND centre.
    cUIScrollbar(const UIInternalParam& param, const Style& style, const UIFlags& flags = default_flags);
    // The base's keys, "MaxValue", "Bar", "Nugget", "Button", "NuggetSize", "ButtonSize",
    // "ButtonStep", "BarStep", "Vertical" (true).
    explicit cUIScrollbar(const UIExternalParam& param);

    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;

    std::int16_t get_value() const { return _value; }
    // Clamped to 0 .. the maximum; nothing is reported.
    void set_value(std::int16_t value);
    std::int16_t get_max_value() const { return _max_value; }
    // Stored as given; the position is not clamped again.
    void set_max_value(std::int16_t value) { _max_value = value; }
    bool is_vertical() const { return _vertical; }
    bool is_grabbed() const { return _grabbed; }
    bool is_paging() const { return _paging; }
    const std::shared_ptr<cUIButton>& get_less_button() const { return _less; }
    const std::shared_ptr<cUIButton>& get_more_button() const { return _more; }
    // The change callbacks with the position, "ScrollbarChanged", then the trigger.
    void notify_changed();

    int add_scrollbar_change_callback(std::function<void(std::int16_t)> callback) {
        return _change_callbacks.add(std::move(callback));
    }
    int add_scrollbar_grab_callback(std::function<void()> callback) { return _grab_callbacks.add(std::move(callback)); }
    int add_scrollbar_release_callback(std::function<void()> callback) {
        return _release_callbacks.add(std::move(callback));
    }

private:
    struct tGeometry;
    tGeometry _geometry() const;
    void _create_buttons();
    void _step_buttons(const UIUpdateParam& param);
    void _page_or_grab(int click, long long pos, long long centre, std::int16_t cursor_value, long long nugget);

    std::int16_t _max_value = 100;
    std::int16_t _value = 0;
    cUICallbackMap<void(std::int16_t)> _change_callbacks;
    cUICallbackMap<void()> _grab_callbacks;
    cUICallbackMap<void()> _release_callbacks;
    cUIImageParam _bar;
    cUIButton::Style _nugget_style;
    cUIButton::Style _button_style;
    std::shared_ptr<cUIButton> _less;
    std::shared_ptr<cUIButton> _more;
    std::int16_t _nugget_size = 0;
    std::int16_t _button_size = 0;
    std::int16_t _button_step = 1;
    std::int16_t _bar_step = 10;
    bool _grabbed = false;
    bool _paging = false;
    bool _vertical = false;
};

}  // namespace Ivra
