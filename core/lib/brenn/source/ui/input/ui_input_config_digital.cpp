// cUIInputConfigDigital: its row of children, the edits of its update, the input capture and its flash.
#include "ui/input/ui_input_config_digital.h"

#include <algorithm>
#include <thread>

#include "api/quen_var_widget.h"
#include "graphics/graphics_groups.h"
#include "input/input_names.h"
#include "services/api_input.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_dov.h"
#include "ui/input/ui_input_capture.h"
#include "ui/kinds/ui_label.h"
#include "ui/kinds/ui_text_field.h"

namespace Ivra {

namespace {

// Runs a row that edits one digital binding, with two input fields on either side of a masking
// label. A press goes from update to _press, which picks the part under the cursor and then steps
// the masking, unbinds an input or blocks in capture_input until one is pressed. All edits land in
// _binding first; refresh then copies it to the children, and the trigger and the matching
// callbacks follow. After the edits, update tests the binding itself and restarts the flash that
// draw fades out.
const TextLine& masker_line() {
    static const TextLine line(iUI::default_text_style(), 1, "");
    return line;
}

InputConfigEntry digital_read_style(const cDovValue& definition) {
    const InputConfigEntry& fallback = cUIInputConfigDigital::default_style();
    return InputConfigEntry(ui_member(definition, "LabelPercent", fallback.label_percent).to_float(),
                            ui_member(definition, "MaskerWidth", 96).to_short(),
                            read_text_style(definition, "Font", fallback.font));
}

}  // namespace

const std::array<std::string, cInputDigital::NUM_INPUT_DIGITAL_MASKINGS>& cUIInputConfigDigital::masking_names =
    INPUT_DIGITAL_MASK_NAMES;

const InputConfigEntry& cUIInputConfigDigital::default_style() {
    static const InputConfigEntry style(0.2f, 64, iUI::default_text_style());
    return style;
}

cUIInputConfigDigital::cUIInputConfigDigital(const UIInternalParam& param, const std::string& title,
                                             const InputConfigEntry& style, const UIFlags& flags)
    : iUI(param, flags, INPUTCONFIGDIGITAL), _style(style) {
    _build_children(title);
}

cUIInputConfigDigital::cUIInputConfigDigital(const UIExternalParam& param)
    : iUI(param, INPUTCONFIGDIGITAL), _style(digital_read_style(param.definition)) {
    _build_children(ui_member(param.definition, "Text", "").to_string());
}

void cUIInputConfigDigital::_build_children(const std::string& title) {
    const float label = _style.label_percent;
    // The masking label is centred in the space right of the title, and the fields take what is
    // left on both sides. With the default style and a width of 1000 the title ends at 200, the
    // label covers 568 to 632, and the fields cover 200 to 568 and 632 to 1000.
    const float middle = label + (1 - label) / 2;
    const float half = static_cast<float>(_style.masker_width) / 2;
    _title = std::make_shared<cUILabel>(
        UIInternalParam(_owner, "Title", row_layout(AxisDefinition::from_fractions(0, label)), *this), title,
        TextLine(_style.font, 1, ""));
    add_child(_title);
    const AxisDefinition masker_x(cInterfaceConstraint::make_edge(0.5f, middle, 0, false),
                                  cInterfaceConstraint::make_size(0.5f, _style.masker_width, false));
    _masker = std::make_shared<cUILabel>(UIInternalParam(_owner, "Masker", row_layout(masker_x), *this), "",
                                         masker_line());
    add_child(_masker);
    const AxisDefinition first_x(cInterfaceConstraint::make_edge(0, label, 0, false),
                                 cInterfaceConstraint::make_edge(1, middle, -half, false));
    _button1 = std::make_shared<cUITextField>(UIInternalParam(_owner, "Button1", row_layout(first_x), *this), "",
                                              cUITextField::default_style(), UIFlags{true, false});
    add_child(_button1);
    const AxisDefinition second_x(cInterfaceConstraint::make_edge(0, middle, half, false),
                                  cInterfaceConstraint::make_edge(1, 1, 0, false));
    _button2 = std::make_shared<cUITextField>(UIInternalParam(_owner, "Button2", row_layout(second_x), *this), "",
                                              cUITextField::default_style(), UIFlags{true, false});
    add_child(_button2);
    refresh();
}

void cUIInputConfigDigital::set_binding(const cInputDigital& binding) {
    _binding = binding;
    refresh();
}

void cUIInputConfigDigital::refresh() {
    iUI::refresh();
    // A refresh before the children are built stops here.
    if (!_masker) return;
    const auto masking = static_cast<std::size_t>(_binding.masking);
    // The cast turns a negative masking into a huge index, so one test catches both ends; a value
    // out of range shows an empty text.
    _masker->set_text(masking < masking_names.size() ? masking_names[masking] : std::string());
    _button1->set_text(_binding.get_primary_name());
    _button2->set_text(_binding.get_secondary_name());
}

void cUIInputConfigDigital::_step_masking(int by) {
    // The remainder wraps the step past the last mode back to 0. The step is positive in both
    // directions, which keeps the result from going negative.
    _binding.masking = (_binding.masking + by) % cInputDigital::NUM_INPUT_DIGITAL_MASKINGS;
    refresh();
    trigger();
    _masking_changed.run(_binding.masking);
}

void cUIInputConfigDigital::_press(bool left, const cVector2D<long long>& cursor) {
    if (_masker->hit_test(cursor)) {
        // Adding 2 equals one step back only while there are three modes: 0 goes to 2, and 2 goes
        // to 1. Another number of modes needs another step here.
        _step_masking(left ? 1 : 2);
        return;
    }
    // The fields are disabled, so their zones are asked rather than their hit tests.
    const cVector2D<long long> local = cursor - get_total_offset();
    const bool first = _button1->get_zone().contains(local);
    // A press on the title or between the parts changes nothing and reports nothing.
    if (!first && !_button2->get_zone().contains(local)) return;
    // These are references into _binding, so the capture and the unbinding below write straight to
    // the chosen input, and the callback at the end passes on the values now stored.
    std::int16_t& id = first ? _binding.primary : _binding.secondary;
    std::int16_t& modifier = first ? _binding.primary_pad : _binding.secondary_pad;
    if (left) {
        capture_input(id, modifier);
    } else {
        id = -1;
        modifier = -1;
    }
    refresh();
    trigger();
    (first ? _primary_changed : _secondary_changed).run(id, modifier);
}

void cUIInputConfigDigital::update(const UIUpdateParam& param) {
    iUI::update(param);
    cApiInput* input = _owner->get_input();
    if (!input) return;
    if (param.active && _enabled) {
        // The first button takes precedence: with both down, only the left press is handled.
        if (!param.inputs.empty() && input->is_pressed(param.inputs[0]))
            _press(true, param.cursor);
        else if (param.inputs.size() >= 2 && input->is_pressed(param.inputs[1]))
            _press(false, param.cursor);
    }
    // The timer advances before the reset below, so an update in which the binding fires leaves it
    // at 0 and the flash stays at full strength while that goes on.
    if (_flash_timer < 1) _flash_timer += param.elapsed;
    // This runs for a disabled or inactive row too. The activate callbacks run in each update
    // where either test holds, not once per press.
    if (_binding.is_active(*input) || _binding.is_triggered(*input)) {
        _activated.run();
        _flash_timer = 0;
    }
}

void cUIInputConfigDigital::capture_input(std::int16_t& id, std::int16_t& modifier) {
    cApiInput* input = _owner->get_input();
    if (!input) return;
    const cUICaptureScope scope(*input);
    for (;;) {
        // The caller is blocked during the capture, so the input is polled here, with the interval
        // given in seconds.
        input->update(static_cast<float>(capture_poll_interval.count()) / 1000.0f);
        // Closing the window presses the quit keys: that ends the capture, not binds them.
        if (ui_quit_requested(*_owner, *input)) return;
        for (int i = 0; i < INPUT_DIGITAL_COUNT; ++i) {
            // Ids accepted by is_any_digital_input_id are passed over even when pressed, so the
            // capture never binds one. Of several pressed inputs the lowest index wins.
            if (is_any_digital_input_id(i) || !input->is_pressed(i)) continue;
            const bool pad = is_pad_digital_input_id(i);
            // A pad input is split into its button and its pad number; any other input keeps its
            // index as the id and gets -1 as the modifier.
            id = static_cast<std::int16_t>(pad ? pad_digital_input_button(i) : i);
            modifier = static_cast<std::int16_t>(pad ? pad_digital_input_pad(i) : -1);
            return;
        }
        std::this_thread::sleep_for(capture_poll_interval);
    }
}

void cUIInputConfigDigital::draw(const UIDrawParam& param) {
    // The timer is also the transparency: 0 gives solid red, 0.25 gives an alpha of 0.75, and from
    // 1 on nothing is drawn. The flash comes before the children so that it stays behind them.
    if (param.graphics && _flash_timer < 1) {
        param.graphics->draw2d->draw_clip(get_top_left(), get_size(), untextured_clip(),
                                          cColor(1, 0, 0, std::clamp(1 - _flash_timer, 0.0f, 1.0f)),
                                          cDrawOptions::plain());
    }
    iUI::draw(param);
}

std::shared_ptr<cQuenVar> cUIInputConfigDigital::make_script_value(cQuenContext&) {
    // The row must already be held by a shared_ptr, or shared_from_this fails.
    return make_widget_variable<cQuenVarUIInputConfigDigital>(std::static_pointer_cast<cUIInputConfigDigital>(shared_from_this()));
}

}  // namespace Ivra
