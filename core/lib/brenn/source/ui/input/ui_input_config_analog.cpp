// cUIInputConfigAnalog: its row of children, the edits of its update, the axis capture and its draw.
#include "ui/input/ui_input_config_analog.h"

#include <array>
#include <cmath>
#include <thread>

#include "api/quen_var_widget.h"
#include "graphics/graphics_groups.h"
#include "input/input_names.h"
#include "services/api_input.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_dov.h"
#include "ui/input/ui_input_capture.h"
#include "ui/kinds/ui_label.h"
#include "ui/kinds/ui_radio.h"
#include "ui/kinds/ui_text_field.h"

namespace Ivra {

namespace {

// Runs a row that edits one analog binding and shows its live output. The title, axis field and
// invert switch are child widgets, while the two bars and the percentage are painted by the row
// itself, so drawing and bar presses both take their positions from get_geometry. An update moves
// the switch and the pointer buttons into _binding first and samples the binding afterwards, so an
// edit that alters the output is noticed in the same update. A click on the axis blocks in
// capture_axis, which polls the input by itself until it ends.
constexpr int analog_count = 18;
// Analogs 0 and 1 belong to no pad; the other 16 are four axes for each of four pads, pad after
// pad. The index split in capture_axis rests on this layout.
constexpr int pad_axis_count = 4;

cUIInputConfigAnalog::Style analog_read_style(const cDovValue& definition) {
    const cUIInputConfigAnalog::Style& fallback = cUIInputConfigAnalog::default_style();
    cUIInputConfigAnalog::Style style;
    style.label_percent = ui_member(definition, "LabelPercent", fallback.label_percent).to_float();
    style.axis_percent = ui_member(definition, "AxisPercent", fallback.axis_percent).to_float();
    style.output_percent = ui_member(definition, "OutputPercent", fallback.output_percent).to_float();
    style.invert_width = ui_member(definition, "InvertWidth", fallback.invert_width).to_short();
    style.invert_text = ui_member(definition, "InvertText", fallback.invert_text).to_string();
    style.deadzone_text = ui_member(definition, "DeadzoneText", fallback.deadzone_text).to_string();
    style.sensitivity_text = ui_member(definition, "SensitivityText", fallback.sensitivity_text).to_string();
    style.font = read_text_style(definition, "Font", fallback.font);
    return style;
}

void draw_centred_text(cApiGraphics& graphics, const cVector2D<long long>& at, const std::string& text,
                       const cColor& colour) {
    graphics.draw2d->draw_text(at, 16, 12, text, colour, cTextStyle::centred(), static_cast<std::uint16_t>(-1));
}

// One bar: its background, the part filled and its frame, with the caption over it.
void draw_bar(cApiGraphics& graphics, const cVector2D<long long>& at, long long width, long long height, float fill,
              bool lit, const std::string& caption) {
    graphics.draw2d->draw_clip(at, {width, height}, untextured_clip(), cColor(0.27f, 0.27f, 0.27f, 1),
                               cDrawOptions::plain());
    // The fill starts at the background's left edge: a width of 212 and a fill of 0.25 give 53
    // pixels. The frame and caption are drawn later so that the fill cannot cover them.
    graphics.draw2d->draw_clip(at, {static_cast<long long>(static_cast<float>(width) * fill), height}, untextured_clip(),
                               lit ? cColor(1, 0, 0, 1) : cColor(0, 0, 0.5f, 1), cDrawOptions::plain());
    graphics.primitives->draw_box(at, {width, height}, -1, cColor(0.5f, 0.5f, 0.5f, 1));
    draw_centred_text(graphics, at + cVector2D<long long>(width / 2, height / 2), caption, cColor(1, 1, 1, 1));
}

}  // namespace

const cUIInputConfigAnalog::Style& cUIInputConfigAnalog::default_style() {
    static const Style style;
    return style;
}

cUIInputConfigAnalog::Geometry cUIInputConfigAnalog::get_geometry() const {
    const long long width = get_width();
    const auto part = [width](float percent) {
        return static_cast<long long>(static_cast<float>(width) * percent);
    };
    Geometry geometry{part(_style.label_percent), part(_style.axis_percent), part(_style.output_percent), 0, 0};
    // The bars share what the fixed parts leave. With the default style and a width of 1000, 1000
    // - 200 - 200 - 80 - 96 leaves 424, so each bar gets 212. A narrow row gives a negative width:
    // at 100 it is -22.
    geometry.bar_w =
        (width - geometry.label_w - geometry.axis_w - geometry.output_w - _style.invert_width) / 2;
    // At a width of 1000 the bars start at 496 and end at 920, where the output column begins.
    geometry.bars_x = geometry.label_w + geometry.axis_w + _style.invert_width;
    return geometry;
}

cUIInputConfigAnalog::cUIInputConfigAnalog(const UIInternalParam& param, const std::string& title, const Style& style,
                                           const UIFlags& flags)
    : iUI(param, flags, INPUTCONFIGANALOG), _style(style) {
    // The children's layouts are computed from _style, so it has to be set before this call.
    _build_children(title);
}

cUIInputConfigAnalog::cUIInputConfigAnalog(const UIExternalParam& param)
    : iUI(param, INPUTCONFIGANALOG), _style(analog_read_style(param.definition)) {
    _build_children(ui_member(param.definition, "Text", "").to_string());
}

void cUIInputConfigAnalog::_build_children(const std::string& title) {
    const float label = _style.label_percent;
    const float axis_end = label + _style.axis_percent;
    _title = std::make_shared<cUILabel>(
        UIInternalParam(_owner, "Title", row_layout(AxisDefinition::from_fractions(0, label)), *this), title,
        TextLine(_style.font, 1, ""));
    add_child(_title);
    _axis_field = std::make_shared<cUITextField>(
        UIInternalParam(_owner, "Axis", row_layout(AxisDefinition::from_fractions(label, axis_end)), *this), "",
        cUITextField::default_style(), UIFlags{true, false});
    add_child(_axis_field);
    // The switch starts where the axis field ends and has a fixed pixel width. get_geometry adds
    // up the same parts to find bars_x, so both must change together or the bars no longer start
    // at the switch's end.
    const AxisDefinition invert_x(cInterfaceConstraint::make_edge(0, axis_end, 0, false),
                                  cInterfaceConstraint::make_size(0, _style.invert_width, false));
    _invert_radio = std::make_shared<cUIRadio>(UIInternalParam(_owner, "Invert", row_layout(invert_x), *this),
                                               _style.invert_text, iUI::default_text_style());
    add_child(_invert_radio);
    refresh();
}

void cUIInputConfigAnalog::set_binding(const cInputAnalog& binding) {
    _binding = binding;
    refresh();
}

void cUIInputConfigAnalog::refresh() {
    iUI::refresh();
    // The children are tested because a refresh that comes before they are built has nothing to
    // write to.
    if (_axis_field) _axis_field->set_text(_binding.get_name());
    // Index 0 means inverted and -1 means nothing selected. update reads the switch back by the
    // same rule.
    if (_invert_radio) _invert_radio->set_selected_index(_binding.invert ? 0 : -1);
}

void cUIInputConfigAnalog::_report_axis() {
    // The field shows the new name before the trigger and the callbacks run, so a listener sees
    // the row and the binding in agreement.
    refresh();
    trigger();
    _axis_changed.run(_binding.id, _binding.pad);
}

void cUIInputConfigAnalog::update(const UIUpdateParam& param) {
    iUI::update(param);
    const Geometry geometry = get_geometry();
    cApiInput* input = _owner->get_input();
    if (!input) return;
    if (_enabled && param.active) {
        // The switch is polled rather than listened to: a difference from the binding is taken as
        // the user's edit. Since refresh writes the binding's state into the switch, set_binding
        // does not show up here as an edit.
        const bool inverted = _invert_radio->get_selected_index() == 0;
        if (inverted != _binding.invert) {
            _binding.invert = inverted;
            trigger();
            _invert_changed.run(inverted);
        }
        const bool left = !param.inputs.empty() && input->is_pressed(param.inputs[0]);
        const bool right = param.inputs.size() >= 2 && input->is_pressed(param.inputs[1]);
        // The field is disabled, so its zone is asked rather than its hit test.
        const bool on_axis = _axis_field->get_zone().contains(param.cursor - get_total_offset());
        if (left && on_axis) {
            capture_axis();
            _report_axis();
        } else if (right && on_axis) {
            // An id of -1 marks the axis as unbound. Inversion, dead zone and saturation stay, so
            // they apply again to the next axis bound.
            _binding.id = -1;
            _binding.pad = -1;
            _report_axis();
        } else if (left || right) {
            // Either button sets a bar. The position is made relative to the row's left edge,
            // which is where Geometry measures from.
            _press_bars(param.cursor.x - get_top_left().x, geometry);
        }
    }
    // The timer advances before the comparison below can reset it, so the update that sees a
    // change leaves it at exactly 0.
    if (_change_timer < 1) _change_timer += param.elapsed;
    const float value = _binding.get_value(*input);
    if (value != _last_value) {
        _last_value = value;
        _change_timer = 0;
    }
}

void cUIInputConfigAnalog::_press_bars(long long x, const Geometry& geometry) {
    const long long bar_w = geometry.bar_w;
    // A bar under one pixel wide has no travel to click on.
    if (bar_w < 1) return;
    const long long bars_x = geometry.bars_x;
    if (bars_x <= x && x <= bars_x + bar_w) {
        // The position along the bar becomes a fraction from 0 to 1: with bars_x 496 and bar_w
        // 212, x = 602 gives 106 / 212 = 0.5.
        const float d = static_cast<float>(x - bars_x) / static_cast<float>(bar_w);
        // A press that stays on the same pixel gives the same fraction, so it is not reported
        // again.
        if (d != _binding.dead_zone) {
            _binding.dead_zone = d;
            trigger();
            _deadzone_changed.run(d);
        }
    }
    if (bars_x + bar_w <= x && x <= bars_x + 2 * bar_w) {
        // The second bar measures from its own left edge: in the same row x = 761 gives 53 / 212 =
        // 0.25.
        const float s = static_cast<float>(x - bars_x - bar_w) / static_cast<float>(bar_w);
        if (s != _binding.saturation) {
            _binding.saturation = s;
            trigger();
            _sensitivity_changed.run(s);
        }
    }
}

void cUIInputConfigAnalog::capture_axis() {
    cApiInput* input = _owner->get_input();
    if (!input) return;
    std::array<double, analog_count> baseline{};
    // Movement is measured from these resting values, so a stick or trigger that rests away from
    // zero is not taken for a moved one.
    for (int a = 0; a < analog_count; ++a) baseline[a] = input->analog(a);
    const cUICaptureScope scope(*input);
    for (;;) {
        // The caller is blocked for the whole capture, so the loop has to poll the input itself;
        // the interval is passed in seconds, 0.025.
        input->update(static_cast<float>(capture_poll_interval.count()) / 1000.0f);
        // Escape and a quit request end the capture with the binding as it was.
        if (input->is_pressed(INPUT_KEY_ESCAPE) || ui_quit_requested(*_owner, *input)) return;
        for (int a = 0; a < analog_count; ++a) {
            // The first two analogs must move by more than 2.5, the pad axes by more than 0.25. If
            // several pass in one poll, the lowest index wins.
            const double threshold = a < 2 ? 0.25 / 0.1 : 0.25;
            if (std::abs(input->analog(a) - baseline[a]) <= threshold) continue;
            if (a < 2) {
                _binding.id = static_cast<std::int16_t>(a);
                _binding.pad = -1;
            } else {
                // Index 7 gives 5 % 4 = 1 and 5 / 4 = 1, so axis 1 of pad 1; the last index, 17,
                // gives axis 3 of pad 3.
                _binding.id = static_cast<std::int16_t>((a - 2) % pad_axis_count);
                _binding.pad = static_cast<std::int16_t>((a - 2) / pad_axis_count);
            }
            return;
        }
        std::this_thread::sleep_for(capture_poll_interval);
    }
}

void cUIInputConfigAnalog::draw(const UIDrawParam& param) {
    if (param.graphics) {
        cApiGraphics& graphics = *param.graphics;
        const cInputAnalog& binding = _binding;
        cApiInput* input = _owner->get_input();
        const float v = input ? binding.get_value(*input) : 0.0f;
        const Geometry geometry = get_geometry();
        const cVector2D<long long> origin = get_top_left();
        const long long height = get_height();
        // The dead-zone bar lights up while the output is not zero, the sensitivity bar while it
        // is at full deflection either way.
        draw_bar(graphics, origin + cVector2D<long long>(geometry.bars_x, 0), geometry.bar_w, height,
                 binding.dead_zone, v != 0, _style.deadzone_text);
        draw_bar(graphics, origin + cVector2D<long long>(geometry.bars_x + geometry.bar_w, 0), geometry.bar_w, height,
                 binding.saturation, std::abs(v) == 1, _style.sensitivity_text);
        // Green and blue follow the timer: the text is red right after a change, half faded at 0.5
        // and white from 1 on.
        const float t = _change_timer;
        draw_centred_text(graphics, origin + cVector2D<long long>(get_width() - geometry.output_w / 2, height / 2),
                          std::to_string(static_cast<int>(v * 100)) + "%", cColor(1, t, t, 1));
    }
    // The children are drawn even without graphics for the row's own parts, and after them
    // otherwise.
    iUI::draw(param);
}

std::shared_ptr<cQuenVar> cUIInputConfigAnalog::make_script_value(cQuenContext&) {
    // shared_from_this needs the row to be held by a shared_ptr already, so this cannot be called
    // from a constructor.
    return make_widget_variable<cQuenVarUIInputConfigAnalog>(std::static_pointer_cast<cUIInputConfigAnalog>(shared_from_this()));
}

}  // namespace Ivra
