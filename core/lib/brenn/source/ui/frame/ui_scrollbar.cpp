// cUIScrollbar: its step buttons, stepping, paging and dragging, and its draw. A maximum of 0,
// or a track no longer than the nugget, keeps the position at 0 and the nugget at the start.
#include "ui/frame/ui_scrollbar.h"

#include <algorithm>

#include "api/quen_var_widget.h"
#include "graphics/graphics_groups.h"
#include "services/api_input.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_dov.h"
#include "ui/widget/ui_widget_text.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Maps a value between 0 and a maximum to the place of a nugget on a track between two step
// buttons, in either orientation. Update and draw take their lengths from the same helper, so the
// area that reacts matches the picture. An update runs the buttons first, then chooses between
// stepping, paging toward the cursor and grabbing the nugget, and handles the release last. Two
// flags carry a press from one update to the next, one for dragging and one for paging. Steps and
// pages are reported as they happen, a drag's change only on release.
const cUIImageParam& scrollbar_default_bar() {
    static const cUIImageParam image = default_store_image("TEXTFIELDBACKGROUND");
    return image;
}

// The result is narrowed to 16 bits, so a value must lie in -32768..32767 to arrive unchanged.
std::int16_t read_short(const cDovValue& definition, const char* key, int fallback) {
    return static_cast<std::int16_t>(ui_member(definition, key, fallback).to_int());
}

// The given size, else the width of the style's unpressed texture.
long long extent_of(std::int16_t size, const cUIButton::Style& style, cModuleUI& owner) {
    // Only 0 asks for the texture. Its width is used for vertical bars too, and without graphics
    // the extent is 0.
    if (size != 0) return size;
    cApiGraphics* graphics = owner.get_graphics();
    return graphics ? graphics->textures->get_size(style.unpressed.get_texture(owner).texture).x : 0;
}

}  // namespace

// The lengths along the bar's axis, in pixels.
struct cUIScrollbar::tGeometry {
    long long nugget;
    long long button;
    // What remains between the two buttons; negative when they are longer than the bar together.
    long long track;
    // Whether positions map to the track: a maximum above 0 and room beyond the nugget.
    bool usable;
};

const cUIScrollbar::Style& cUIScrollbar::default_style() {
    // This style is horizontal, while a definition without "Vertical" makes a vertical bar. The
    // two sizes of 0 at the end leave the lengths to the textures.
    static const Style style{false, 100, 1, 10, default_image_style(), cUIButton::default_style(),
                             cUIButton::default_style(), 0, 0};
    return style;
}

cUIScrollbar::cUIScrollbar(const UIInternalParam& param, const Style& style, const UIFlags& flags)
    : iUI(param, flags, SCROLLBAR), _max_value(style.max_value), _bar(style.bar.is_unset() ? scrollbar_default_bar() : style.bar),
      _nugget_style(style.nugget), _button_style(style.button), _nugget_size(style.nugget_size),
      _button_size(style.button_size), _button_step(style.button_step), _bar_step(style.bar_step),
      _vertical(style.vertical) {
    // Runs after the initializers because it reads the button size, the button style and the
    // orientation.
    _create_buttons();
}

cUIScrollbar::cUIScrollbar(const UIExternalParam& param)
    : iUI(param, SCROLLBAR), _max_value(read_short(param.definition, "MaxValue", 100)),
      _bar(read_image_style(param.definition, "Bar", scrollbar_default_bar())),
      _nugget_style(read_button_style(param.definition, "Nugget", cUIButton::default_style())),
      _button_style(read_button_style(param.definition, "Button", cUIButton::default_style())),
      _nugget_size(read_short(param.definition, "NuggetSize", 0)),
      _button_size(read_short(param.definition, "ButtonSize", 0)),
      _button_step(read_short(param.definition, "ButtonStep", 1)),
      _bar_step(read_short(param.definition, "BarStep", 10)),
      _vertical(ui_member(param.definition, "Vertical", true).to_bool()) {
    _create_buttons();
}

void cUIScrollbar::_create_buttons() {
    const long long extent = extent_of(_button_size, _button_style, *_owner);
    const auto length = static_cast<float>(extent);
    const AxisDefinition across;
    const AxisDefinition start(0, length, 0, 0, false);
    // Starts one button length before the far end: with a length of 16 on a bar of 200, this
    // button covers 184 to 200 and the other 0 to 16.
    const AxisDefinition end(-length, length, 0, 1, false);
    cInterfaceLayout less_layout;
    cInterfaceLayout more_layout;
    less_layout.set_axes(_vertical ? across : start, _vertical ? start : across);
    more_layout.set_axes(_vertical ? across : end, _vertical ? end : across);
    _less = std::make_shared<cUIButton>(UIInternalParam(_owner, "LESS", less_layout, *this), "", _button_style);
    _more = std::make_shared<cUIButton>(UIInternalParam(_owner, "MORE", more_layout, *this), "", _button_style);
    // As children, the buttons are updated and drawn through the base, and get_hovered can return
    // them.
    add_child(_less);
    add_child(_more);
}

cUIScrollbar::tGeometry cUIScrollbar::_geometry() const {
    tGeometry geometry{};
    geometry.nugget = extent_of(_nugget_size, _nugget_style, *_owner);
    geometry.button = extent_of(_button_size, _button_style, *_owner);
    // A bar of 200 with buttons of 16 has a track of 168. A nugget of 20 can then travel 168 - 20
    // = 148.
    geometry.track = (_vertical ? get_height() : get_width()) - 2 * geometry.button;
    geometry.usable = _max_value > 0 && geometry.track > geometry.nugget;
    return geometry;
}

// Reports nothing; a caller that wants listeners to know must also call notify_changed.
void cUIScrollbar::set_value(std::int16_t value) {
    // Raised to 0 first, then lowered to the maximum: a negative maximum wins.
    _value = std::min(std::max<std::int16_t>(value, 0), _max_value);
}

// Does not compare with the previous value, so a step at either end of the range is reported
// although nothing moved.
void cUIScrollbar::notify_changed() {
    static const std::uint64_t changed_id = hash64("ScrollbarChanged");
    _change_callbacks.run(_value);
    send_ui_event(changed_id, *this);
    trigger();
}

void cUIScrollbar::_step_buttons(const UIUpdateParam& param) {
    const cApiInput* input = _owner->get_input();
    if (!input || param.inputs.empty() || !input->hold_press(param.inputs[0])) return;
    if (_less->is_held()) {
        // Computed in a wider type so that the step cannot overflow 16 bits before the limit
        // applies: 5 less a step of 10 becomes 0.
        const long long next = static_cast<long long>(_value) - _button_step;
        _value = static_cast<std::int16_t>(next > 0 ? next : 0);
        notify_changed();
    } else if (_more->is_held()) {
        const long long next = static_cast<long long>(_value) + _button_step;
        _value = static_cast<std::int16_t>(next < _max_value ? next : _max_value);
        notify_changed();
    }
}

// Handles the first input on the track, with pos and centre both measured from the track's start.
// Within half a nugget of the centre it grabs, farther away it pages: for a nugget of 20,
// distances from -10 to 10 grab. The caller must have checked that the input service exists.
void cUIScrollbar::_page_or_grab(int click, long long pos, long long centre, std::int16_t cursor_value, long long nugget) {
    const cApiInput& input = *_owner->get_input();
    const long long d = pos - centre;
    if (d < -(nugget / 2) || d > nugget / 2) {
        // A held input pages on only if its press began the paging, so holding one that was
        // pressed elsewhere does nothing.
        if (!input.is_pressed(click) && !(input.hold_press(click) && _paging)) return;
        // One bar step toward the value under the cursor, never past it.
        const long long value = _value;
        // From 0 with a bar step of 10 and the cursor at value 35, successive pages give 10, 20,
        // 30 and 35. The nugget is then under the cursor and paging stops.
        const long long next = d < 0 ? std::max(value - _bar_step, static_cast<long long>(std::max<std::int16_t>(cursor_value, 0)))
                                     : std::min(value + _bar_step, static_cast<long long>(std::min(cursor_value, _max_value)));
        _value = static_cast<std::int16_t>(next);
        notify_changed();
        _paging = true;
        return;
    }
    // Holding the input after paging has brought the nugget to the cursor does not grab it; that
    // takes a new press.
    if (!input.is_pressed(click)) return;
    static const std::uint64_t grabbed_id = hash64("ScrollbarGrabbed");
    _grab_callbacks.run();
    send_ui_event(grabbed_id, *this, &_value);
    _grabbed = true;
}

void cUIScrollbar::update(const UIUpdateParam& param) {
    // Runs first, so the hover and held states of the buttons read below belong to this update.
    iUI::update(param);
    const tGeometry g = _geometry();
    const cVector2D<long long> local = param.cursor - get_top_left();
    const long long pos = (_vertical ? local.y : local.x) - g.button;
    std::int16_t cursor_value = 0;
    long long centre = g.nugget / 2;
    // The guard also keeps both divisions below away from 0. Otherwise the value under the cursor
    // stays 0 and the centre stays at the start.
    if (g.usable) {
        // The nugget's centre is what follows the cursor, hence the half nugget taken off. With a
        // travel of 148, a nugget of 20 and a maximum of 100, position 84 gives (84 - 10) * 100 /
        // 148 = 50.
        const float raw = static_cast<float>(pos - g.nugget / 2) * static_cast<float>(_max_value) /
                          static_cast<float>(g.track - g.nugget);
        // Clamped before the cast, because a cursor far outside the bar could give a number that
        // does not fit 16 bits.
        cursor_value = static_cast<std::int16_t>(std::clamp(raw, 0.0f, static_cast<float>(_max_value)));
        centre = static_cast<long long>(static_cast<float>(_value) / static_cast<float>(_max_value) *
                                        static_cast<float>(g.track - g.nugget)) + g.nugget / 2;
    }
    const bool focused = param.active && has_focus();
    // Leaving the bar ends the paging, and coming back with the input still held does not resume
    // it. A drag is not affected.
    if (!focused) _paging = false;
    const cApiInput* input = _owner->get_input();
    const bool has_click = input && !param.inputs.empty();
    if (_enabled && has_click) {
        const std::shared_ptr<iUI> hovered = get_hovered();
        if (hovered == _less || hovered == _more) {
            _step_buttons(param);
        } else if (focused) {
            _page_or_grab(param.inputs[0], pos, centre, cursor_value, g.nugget);
        }
    }
    // Applies in the update that grabs as well, so the nugget's centre moves to the cursor at
    // once. Listeners hear of the changed value on release.
    if (_grabbed) _value = cursor_value;
    const int click = has_click ? param.inputs[0] : 0;
    if (_enabled && has_click && input->release(click)) {
        if (_grabbed) {
            static const std::uint64_t released_id = hash64("ScrollbarReleased");
            _release_callbacks.run();
            send_ui_event(released_id, *this, &_value);
            // Sent after the release report and while the grab flag is still set; the flags are
            // cleared below.
            notify_changed();
        }
        _grabbed = _paging = false;
    } else if (!(_enabled && has_click && input->hold(click))) {
        // Reached when the bar is disabled, has no input, or the input is neither released nor
        // held. The drag ends without a report, and the value stays where it was dragged.
        _grabbed = _paging = false;
    }
}

void cUIScrollbar::draw(const UIDrawParam& param) {
    if (param.graphics) {
        cApiGraphics& graphics = *param.graphics;
        const tGeometry g = _geometry();
        const cVector2D<long long> origin = get_top_left();
        // Measured from the bar's start, unlike in update, so the button length is added. With the
        // lengths above, a value of 50 gives 16 + 10 + 74 = 100, the middle of a bar of 200.
        long long centre = g.button + g.nugget / 2;
        if (g.usable)
            centre += static_cast<long long>(static_cast<float>(_value) / static_cast<float>(_max_value) *
                                             static_cast<float>(g.track - g.nugget));
        graphics.draw2d->draw_clip(origin, get_size(), _bar.to_clip(*_owner), cColor(1, 1, 1, 1), cDrawOptions::plain());
        const cVector2D<long long> local = param.cursor - origin;
        const long long across = _vertical ? local.x : local.y;
        const long long along = _vertical ? local.y : local.x;
        const long long thickness = _vertical ? get_width() : get_height();
        const long long half = g.nugget / 2;
        // Tests the nugget's own rectangle, so the rest of the track does not highlight it.
        const bool highlighted = across > 0 && across < thickness && along >= centre - half && along <= centre + half;
        const cUIImageParam& image = _nugget_style.get_image(_grabbed, highlighted);
        const cVector2D<long long> at = origin + (_vertical ? cVector2D<long long>(0, centre - half)
                                                            : cVector2D<long long>(centre - half, 0));
        const cVector2D<long long> size = _vertical ? cVector2D<long long>(thickness, g.nugget)
                                                    : cVector2D<long long>(g.nugget, thickness);
        graphics.draw2d->draw_clip(at, size, image.to_clip(*_owner), cColor(1, 1, 1, 1), cDrawOptions::plain());
    }
    // Called even without graphics, and after the bar and the nugget, so the step buttons are
    // drawn over them.
    iUI::draw(param);
}

std::shared_ptr<cQuenVar> cUIScrollbar::make_script_value(cQuenContext&) {
    // Needs the scrollbar to be held by a shared_ptr already, so this cannot be called during
    // construction.
    return make_widget_variable<cQuenVarUIScrollbar>(std::static_pointer_cast<cUIScrollbar>(shared_from_this()));
}

}  // namespace Ivra
