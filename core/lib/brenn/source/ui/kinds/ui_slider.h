// cUISlider: a horizontal slider holding a value from 0 to 1. A press anywhere on it grabs it;
// while grabbed the value follows the cursor, and releasing the click ends the drag with
// "SliderReleased" and a trigger. "SliderGrabbed" marks the grab.
#pragma once

#include <functional>
#include <memory>

#include "ui/widget/ui_image_param.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUISlider : public iUI {
public:
    struct Style {
        cUIImageParam bar;
        cUIImageParam nugget;
        // 0: the slider's height.
        long long nugget_width = 0;
        long long bar_thickness = 0;
    };
    // Built once: unset images (the default store's "SLIDERBAR" and "SLIDERNUGGET" stand in), both sizes 0.
    static const Style& default_style();

    // An unset image takes the default one, and then its size from that texture.
    cUISlider(const UIInternalParam& param, const Style& style, const UIFlags& flags = default_flags);
    // The base's keys, then "Bar" and "Nugget" (image records), "NuggetWidth" and "BarThickness"
    // (pixels; the default textures' width and height).
    explicit cUISlider(const UIExternalParam& param);
    ~cUISlider() override;

    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;

    const float& get_value() const { return _value; }
    // Stored as given: no clamping, no events.
    void set_value(float value) { _value = value; }
    bool is_grabbed() const { return _grabbed; }
    const cUIImageParam& get_bar() const { return _bar; }
    const cUIImageParam& get_nugget() const { return _nugget; }
    long long get_nugget_width() const { return _nugget_width; }
    long long get_bar_thickness() const { return _bar_thickness; }

    int add_slider_change_callback(std::function<void(float)> callback) {
        return _change_callbacks.add(std::move(callback));
    }
    int add_slider_grab_callback(std::function<void()> callback) { return _grab_callbacks.add(std::move(callback)); }
    int add_slider_release_callback(std::function<void(float)> callback) {
        return _release_callbacks.add(std::move(callback));
    }

private:
    void _request_images();
    long long _nugget_span() const;

    float _value = 0;
    cUICallbackMap<void(float)> _change_callbacks;
    cUICallbackMap<void()> _grab_callbacks;
    cUICallbackMap<void(float)> _release_callbacks;
    cUIImageParam _bar;
    cUIImageParam _nugget;
    long long _nugget_width = 0;
    long long _bar_thickness = 0;
    bool _grabbed = false;
};

}  // namespace Ivra
