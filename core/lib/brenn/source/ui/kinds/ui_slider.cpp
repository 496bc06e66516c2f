// cUISlider: its images and their sizes, the grab and drag of its update and its draw.
#include "ui/kinds/ui_slider.h"

#include <algorithm>

#include "api/quen_var_widget.h"
#include "graphics/graphics_groups.h"
#include "services/api_input.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_dov.h"
#include "ui/kinds/ui_image.h"
#include "ui/widget/ui_widget_text.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Covers 0.3 to 0.7 across and the full height; it is the zone of the default bar, while the
// default nugget uses the whole image.
const cZone2D<double> bar_zone(cVector2D<double>(0.3, 0), cVector2D<double>(0.7, 1));
const cZone2D<double> whole_zone(cVector2D<double>(0, 0), cVector2D<double>(1, 1));

cUIImageParam slider_default_bar() { return cUIImageParam("SLIDERBAR", cColor(1, 1, 1, 1), {1, 1}, {0, 0}, bar_zone); }
cUIImageParam default_nugget() {
    return cUIImageParam("SLIDERNUGGET", cColor(1, 1, 1, 1), {1, 1}, {0, 0}, whole_zone);
}

// The size of a default store texture; zero before the store is loaded or without graphics.
cVector2D<long long> store_size(const cModuleUI& owner, cAssetsUIDefaultStore::eSlot slot) {
    const cApiGraphics* graphics = owner.get_graphics();
    const std::int32_t texture = owner.get_store().get(slot).texture;
    if (!graphics || texture < 0) return {0, 0};
    return graphics->textures->get_size(texture);
}

}  // namespace

const cUISlider::Style& cUISlider::default_style() {
    static const Style style{default_image_style(), default_image_style(), 0, 0};
    return style;
}

// The sizes test the style argument and not _bar or _nugget, which already hold the defaults by
// then. A given image keeps the size from its style, where 0 later means the slider's height.
cUISlider::cUISlider(const UIInternalParam& param, const Style& style, const UIFlags& flags)
    : iUI(param, flags, SLIDER),
      _bar(style.bar.is_unset() ? slider_default_bar() : style.bar),
      _nugget(style.nugget.is_unset() ? default_nugget() : style.nugget),
      _nugget_width(style.nugget.is_unset() ? store_size(*_owner, cAssetsUIDefaultStore::SLIDERNUGGET).x
                                            : style.nugget_width),
      _bar_thickness(style.bar.is_unset() ? store_size(*_owner, cAssetsUIDefaultStore::SLIDERBAR).y
                                          : style.bar_thickness) {
    _request_images();
}

// Here the sizes do not depend on the images: a custom "Nugget" without "NuggetWidth" still gets
// the width of the default nugget texture.
cUISlider::cUISlider(const UIExternalParam& param)
    : iUI(param, SLIDER),
      _bar(read_image_style(param.definition, "Bar", slider_default_bar())),
      _nugget(read_image_style(param.definition, "Nugget", default_nugget())),
      _nugget_width(ui_member(param.definition, "NuggetWidth",
                              store_size(*_owner, cAssetsUIDefaultStore::SLIDERNUGGET).x)
                        .to_integer()),
      _bar_thickness(ui_member(param.definition, "BarThickness",
                               store_size(*_owner, cAssetsUIDefaultStore::SLIDERBAR).y)
                         .to_integer()) {
    _request_images();
}

// Gives back the same two records that _request_images() asked for; an image added to one list has
// to be added to the other.
cUISlider::~cUISlider() { release_textures_quietly({&_bar, &_nugget}, *_owner); }

void cUISlider::_request_images() { request_textures({&_bar, &_nugget}, *_owner); }

// Used by both update() and draw(), so the nugget that is dragged is as wide as the one that is
// drawn. A width of 0 gives a square nugget.
long long cUISlider::_nugget_span() const { return _nugget_width != 0 ? _nugget_width : get_height(); }

void cUISlider::update(const UIUpdateParam& param) {
    iUI::update(param);
    const cApiInput* input = _owner->get_input();
    // Without input or a click to follow, a running drag is dropped silently: no release
    // callbacks, no event and no trigger.
    if (!input || param.inputs.empty()) {
        _grabbed = false;
        return;
    }
    const int click = param.inputs[0];
    // Focus and param.active are needed only to start a drag. Once grabbed, the slider keeps
    // following the cursor even when it leaves the widget.
    if (param.active && has_focus() && _enabled && input->is_pressed(click)) {
        static const std::uint64_t grabbed_id = hash64("SliderGrabbed");
        // Callbacks and event run before _grabbed is set, so is_grabbed() still reads as it did
        // before the press, and the value has not moved yet.
        _grab_callbacks.run();
        send_ui_event(grabbed_id, *this);
        _grabbed = true;
    }
    if (_grabbed) {
        // Runs in the frame of the grab as well, so a press makes the value jump to the cursor at
        // once.
        const long long w = _nugget_span();
        const long long span = get_width() - w;
        // A nugget as wide as the slider leaves no travel: the value stays.
        if (span != 0) {
            const long long x = param.cursor.x - get_top_left().x;
            // Half the nugget is taken off so that its centre follows the cursor. For a width of
            // 200 and a nugget of 20 the span is 180: x = 100 gives 90 / 180 = 0.5, and x = 5
            // gives -5 / 180, clamped to 0.
            const float v = std::clamp(static_cast<float>(x - w / 2) / static_cast<float>(span), 0.0f, 1.0f);
            // Holding the cursor still calls nothing; the change callbacks run only in frames
            // where the value differs.
            if (v != _value) {
                _value = v;
                _change_callbacks.run(_value);
            }
        }
    }
    // Tested after the value was updated, so the release callbacks and the event report the
    // position of this last frame.
    if (_enabled && input->release(click)) {
        // A click let go over the slider without a grab before it reports nothing.
        if (_grabbed) {
            static const std::uint64_t released_id = hash64("SliderReleased");
            _release_callbacks.run(_value);
            send_ui_event(released_id, *this, &_value);
            trigger();
        }
        _grabbed = false;
    } else if (!(_enabled && input->hold(click))) {
        // The slider was disabled during the drag or the click is no longer held: the grab ends
        // without the release callbacks, the event or the trigger.
        _grabbed = false;
    }
}

void cUISlider::draw(const UIDrawParam& param) {
    if (param.graphics) {
        const cApiGraphics::Draw2D& draw = *param.graphics->draw2d;
        const cVector2D<long long> origin = get_top_left();
        const long long height = get_height();
        const long long t = _bar_thickness != 0 ? _bar_thickness : height;
        // The bar is centred vertically: for a height of 40 and a thickness of 10 its top is at 20
        // - 5 = 15.
        draw.draw_clip(origin + cVector2D<long long>(0, height / 2 - t / 2), {get_width(), t}, _bar.to_clip(*_owner),
                       cColor(1, 1, 1, 1), cDrawOptions::plain());
        const long long w = _nugget_span();
        // The reverse of the sum in update(): width 200, nugget 20 and value 0.5 give x = 90, so
        // the nugget's centre is at 100, where the cursor was. As set_value() does not clamp, a
        // value of 1.5 would be drawn at 270, past the right end.
        const auto x = static_cast<long long>(static_cast<float>(get_width() - w) * _value);
        draw.draw_clip(origin + cVector2D<long long>(x, 0), {w, height}, _nugget.to_clip(*_owner), cColor(1, 1, 1, 1),
                       cDrawOptions::plain());
    }
    iUI::draw(param);
}

std::shared_ptr<cQuenVar> cUISlider::make_script_value(cQuenContext&) {
    return make_widget_variable<cQuenVarUISlider>(std::static_pointer_cast<cUISlider>(shared_from_this()));
}

}  // namespace Ivra
