// cConfigurableInputController: reading and writing control schemes, evaluating the bindings
// and the rebinding rows.
#include "scene/configurable_input_controller.h"

#include <glog/logging.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "dov_aggregate.h"
#include "dov_formatter.h"
#include "dov_reader.h"
#include "input/input_names.h"
#include "services/api_input.h"
#include "ui/input/ui_input_config_analog.h"
#include "ui/input/ui_input_config_digital.h"
#include "util/files.h"
#include "util/numeric.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Written to the file in place of a name when an id is negative.
const char* const unbound_name = "***";

std::string replaced(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// A file name: spaces as underscores, "***" for an input outside the tables.
std::string file_name(int id, const std::string& (*table)(int)) {
    return id < 0 ? std::string(unbound_name) : replaced(table(id), ' ', '_');
}

// Undoes the underscores of file_name before the lookup, so that A_B in a file finds the input
// called "A B".
std::int16_t read_digital(const cDovValue& name) { return find_digital_input_id(replaced(name.to_string(), '_', ' ')); }
std::int16_t read_analog(const cDovValue& name) { return find_analog_input_id(replaced(name.to_string(), '_', ' ')); }

// A mode the bindings do not know would make every query of the binding fail.
std::int32_t read_masking(const cDovValue& mode) {
    const std::int32_t m = mode.to_int();
    return m >= 0 && m < cInputDigital::NUM_INPUT_DIGITAL_MASKINGS ? m : cInputDigital::INPUT_DIGITAL_MASKING_OR;
}

// The float's shortest decimal as a double, so that the file shows 0.15 rather than 0.150000006.
cDovValue real_value(float value) {
    // For a float, to_chars writes the shortest text that reads back as the same float, and
    // parsing that text as a double gives the short decimal. The text has no terminating zero, so
    // its end is carried along. real starts as the plain widened value and so is defined whatever
    // the parse does.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double real = value;
    std::from_chars(text, end, real);
    return cDovValue(real);
}

// An entry of the data is a key and value pair; for a list the value is what counts.
const cDovValue& element(const cDovValue& list, std::size_t index) { return list.entry(index).second; }

// Primary, secondary, masking: the same three elements that _read_button takes, and that a
// ten-element axis holds once for each direction.
cDovValue digital_names(const cInputDigital& binding) {
    return cDovValue{file_name(binding.get_primary_id(), digital_input_name),
                     file_name(binding.get_secondary_id(), digital_input_name),
                     static_cast<long long>(binding.masking)};
}

// Compares with the table's own names, which have spaces and not underscores. Unbound ids are
// skipped, so they match no name.
bool digital_uses(const cInputDigital& binding, const std::string& name) {
    for (const int id : {binding.get_primary_id(), binding.get_secondary_id()})
        if (id >= 0 && digital_input_name(id) == name) return true;
    return false;
}

}  // namespace

// Keeps the address of the input service, which therefore has to outlive the controller.
cConfigurableInputController::cConfigurableInputController(cApiInput& input) : _input(&input) {}

// The path is remembered even when the default scheme is applied, so that a later save_scheme
// creates the file for this name. An empty name selects the default without looking for a file.
void cConfigurableInputController::load_scheme(const cDovValue& default_scheme, const std::string& name) {
    _scheme_path = build_string("local/", name, ".ctr");
    if (name.empty() || !file_exists(_scheme_path))
        apply_scheme(default_scheme);
    else
        apply_scheme(dov_read_file(_scheme_path));
}

// An error from creating the folder is not reported by itself: the write that follows then fails
// and logs the warning. The controller carries on with its bindings in either case.
void cConfigurableInputController::save_scheme() const {
    const std::filesystem::path folder = std::filesystem::path(_scheme_path).parent_path();
    std::error_code error;
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    std::ostringstream text;
    // Nine digits give back every float; real_value keeps the short ones short.
    text.precision(9);
    cDovFormatter().write(text, make_scheme());
    if (!write_file_atomic(_scheme_path, text.str()))
        LOG(WARNING) << "Could not write the control scheme '" << _scheme_path << "'";
}

// Replaces the bindings instead of merging them. The maps are cleared first, so if an entry
// throws, the controller is left with the entries read before it. Rows made earlier hold the old
// records and no longer affect the controller.
void cConfigurableInputController::apply_scheme(const cDovValue& scheme) {
    _buttons.clear();
    _axes.clear();
    for (const auto& [key, entry] : scheme) {
        const std::string name = key.to_string();
        try {
            // The number of elements alone tells the kinds apart: up to three make a button, four
            // or more an axis.
            if (entry.size() <= 3)
                _read_button(name, entry);
            else
                _read_axis(name, entry);
        } catch (const std::exception& error) {
            // The data format's error passes on; the log says which entry it was.
            LOG(ERROR) << "Could not read the control scheme entry '" << name << "'"
                       << (key.get_source() ? " at " + key.source_info() : std::string()) << ": " << error.what();
            throw;
        }
    }
}

// Reads two layouts. Ten elements: sign, analog input, sensitivity, dead zone, then primary,
// secondary and masking for the negative and for the positive direction. Otherwise: sign, analog
// input, one negative and one positive input, then optionally sensitivity and dead zone.
void cConfigurableInputController::_read_axis(const std::string& name, const cDovValue& entry) {
    const std::size_t n = entry.size();
    auto axis = std::make_shared<_Axis>();
    // Just "-" inverts; other text counts as not inverted.
    const bool invert = element(entry, 0).to_string() == "-";
    const std::int16_t analog = read_analog(element(entry, 1));
    if (n == 10) {
        // The file has sensitivity before dead zone, while the constructor takes the dead zone
        // first, hence element 3 ahead of element 2.
        axis->analog = cInputAnalog(analog, -1, element(entry, 3).to_float(), element(entry, 2).to_float(), invert);
        axis->negative = cInputDigital(read_digital(element(entry, 4)), read_digital(element(entry, 5)),
                                       read_masking(element(entry, 6)));
        axis->positive = cInputDigital(read_digital(element(entry, 7)), read_digital(element(entry, 8)),
                                       read_masking(element(entry, 9)));
    } else {
        // Four elements give a dead zone of 0.15 and a sensitivity of 0. A fifth element sets the
        // sensitivity and leaves the dead zone at 0.15.
        const float dead_zone = n < 6 ? 0.15f : element(entry, 5).to_float();
        const float sensitivity = n < 5 ? 0.0f : element(entry, 4).to_float();
        axis->analog = cInputAnalog(analog, -1, dead_zone, sensitivity, invert);
        axis->negative = cInputDigital(read_digital(element(entry, 2)), -1, cInputDigital::INPUT_DIGITAL_MASKING_OR);
        axis->positive = cInputDigital(read_digital(element(entry, 3)), -1, cInputDigital::INPUT_DIGITAL_MASKING_OR);
    }
    // Stored after the whole entry has been read, so a malformed one leaves no half-filled axis in
    // the map.
    _axes[name] = std::move(axis);
}

// A single element binds the primary input alone: the secondary id is -1 and the masking 0.
void cConfigurableInputController::_read_button(const std::string& name, const cDovValue& entry) {
    const std::size_t n = entry.size();
    const std::int16_t primary = read_digital(element(entry, 0));
    const std::int16_t secondary = n < 2 ? std::int16_t{-1} : read_digital(element(entry, 1));
    const std::int32_t masking = n < 3 ? std::int32_t{0} : read_masking(element(entry, 2));
    _buttons[name] = std::make_shared<cInputDigital>(primary, secondary, masking);
}

// Axes are written in the ten-element layout whichever layout they were read from, and buttons
// with three elements, so apply_scheme can tell them apart by size when the file is loaded again.
cDovValue cConfigurableInputController::make_scheme() const {
    cDovAggregate scheme;
    for (const auto& [name, axis] : _axes) {
        const cDovValue negative = digital_names(axis->negative);
        const cDovValue positive = digital_names(axis->positive);
        const cDovValue elements[] = {
            cDovValue(axis->analog.invert ? "-" : "+"),
            cDovValue(file_name(axis->analog.get_resolved_id(), analog_input_name)),
            real_value(axis->analog.saturation),
            real_value(axis->analog.dead_zone),
            element(negative, 0), element(negative, 1), element(negative, 2),
            element(positive, 0), element(positive, 1), element(positive, 2),
        };
        scheme.insert(cDovValue(name), cDovAggregate::list_of(elements));
    }
    for (const auto& [name, button] : _buttons) scheme.insert(cDovValue(name), digital_names(*button));
    return scheme.to_value();
}

// The digital directions are added to the analog value and the sum is clamped. An analog value of
// 0.5 with the positive input held gives 1.5 and so returns 1; with both directions held they
// cancel out and 0.5 remains. An unknown name reads as 0.
float cConfigurableInputController::get_axis(const std::string& name) const {
    const _Axis* axis = find_axis(name);
    if (!axis) return 0.0f;
    float v = axis->analog.get_value(*_input);
    if (axis->negative.is_active(*_input)) v -= 1;
    if (axis->positive.is_active(*_input)) v += 1;
    return clamp<float>(v, -1.0f, 1.0f);
}

// An unknown name counts as not held, so callers need not check that the scheme defines the
// button.
bool cConfigurableInputController::is_button_held(const std::string& name) const {
    const cInputDigital* button = find_button(name);
    return button && button->is_active(*_input);
}

// Asks the binding whether it was triggered, where is_button_held asks whether it is active.
bool cConfigurableInputController::is_button_pressed(const std::string& name) const {
    const cInputDigital* button = find_button(name);
    return button && button->is_triggered(*_input);
}

// False both for a button that the scheme lacks and for one that has no input bound.
bool cConfigurableInputController::has_button_binding(const std::string& name) const {
    const cInputDigital* button = find_button(name);
    return button && button->is_bound();
}

// Expects the name as the input tables spell it, with spaces. It looks at the analog input of the
// axes and at the primary and secondary inputs of both directions and of the buttons.
bool cConfigurableInputController::uses_input(const std::string& input_name) const {
    for (const auto& [name, axis] : _axes) {
        const int analog = axis->analog.get_resolved_id();
        if (analog >= 0 && analog_input_name(analog) == input_name) return true;
        if (digital_uses(axis->positive, input_name) || digital_uses(axis->negative, input_name)) return true;
    }
    for (const auto& [name, button] : _buttons)
        if (digital_uses(*button, input_name)) return true;
    return false;
}

// An axis wins over a button of the same name. Its analog input is shown if it has one, otherwise
// the two directions as negative/positive. An unknown name gets the text that the table gives for
// id -1.
std::string cConfigurableInputController::get_binding_text(const std::string& name) const {
    if (const _Axis* axis = find_axis(name)) {
        if (axis->analog.get_resolved_id() >= 0) return axis->analog.get_name();
        return axis->negative.get_description() + "/" + axis->positive.get_description();
    }
    if (const cInputDigital* button = find_button(name)) return button->get_description();
    return digital_input_name(-1);
}

// The pointer belongs to the map and is good until the scheme is applied again; use it at once and
// do not store it.
const cConfigurableInputController::_Axis* cConfigurableInputController::find_axis(const std::string& name) const {
    const auto found = _axes.find(name);
    return found == _axes.end() ? nullptr : found->second.get();
}

const cInputDigital* cConfigurableInputController::find_button(const std::string& name) const {
    const auto found = _buttons.find(name);
    return found == _buttons.end() ? nullptr : found->second.get();
}

// For the widget makers: shares ownership of the record, so that it can outlast the map entry, and
// throws where find_axis would return null.
std::shared_ptr<cConfigurableInputController::_Axis> cConfigurableInputController::_require_axis(
    const std::string& name) const {
    const auto found = _axes.find(name);
    if (found == _axes.end()) throw std::runtime_error("Could not find axis with key: " + name);
    return found->second;
}

namespace {

// Each edit in the row is copied into target. The callback is the widget's own, so it holds
// the widget weakly: a strong hold would keep the widget alive through itself.
template <class tWidget, class tBinding>
void copy_edits(const std::shared_ptr<tWidget>& widget, std::shared_ptr<tBinding> target) {
    // The row first takes over the current binding; this has to happen before target is moved into
    // the callback below.
    widget->set_binding(*target);
    // The callback owns the target strongly, so a row that outlives a reload of the scheme still
    // writes to a live record.
    widget->add_trigger_callback([weak = std::weak_ptr<tWidget>(widget), target = std::move(target)] {
        if (const auto row = weak.lock()) row->get_binding(*target);
    });
}

// Built on the first call; the digital rows then share this one object.
const InputConfigEntry& direction_entry() {
    static const InputConfigEntry entry(0.35f, 64, iUI::default_text_style());
    return entry;
}

std::shared_ptr<cUIInputConfigDigital> make_digital_row(const iUI::UIInternalParam& param,
                                                        std::shared_ptr<cInputDigital> target) {
    auto widget = std::make_shared<cUIInputConfigDigital>(param, param.name, direction_entry(), iUI::default_flags);
    copy_edits(widget, std::move(target));
    return widget;
}

}  // namespace

// Edits the analog part alone; the two digital directions get rows of their own from
// make_axis_direction_widget.
std::shared_ptr<cUIInputConfigAnalog> cConfigurableInputController::make_axis_widget(
    const std::string& name, const iUI::UIInternalParam& param) {
    const std::shared_ptr<_Axis> axis = _require_axis(name);
    auto widget = std::make_shared<cUIInputConfigAnalog>(param, param.name, cUIInputConfigAnalog::default_style(),
                                                         iUI::default_flags);
    // Aliases of the record: the widget keeps the whole axis alive, as the record it was made for.
    copy_edits(widget, std::shared_ptr<cInputAnalog>(axis, &axis->analog));
    return widget;
}

std::shared_ptr<cUIInputConfigDigital> cConfigurableInputController::make_axis_direction_widget(
    const std::string& name, const iUI::UIInternalParam& param, bool positive) {
    const std::shared_ptr<_Axis> axis = _require_axis(name);
    // Points at one direction but shares ownership of the whole axis, since the direction is a
    // member and cannot be freed separately.
    return make_digital_row(param, std::shared_ptr<cInputDigital>(axis, positive ? &axis->positive : &axis->negative));
}

std::shared_ptr<cUIInputConfigDigital> cConfigurableInputController::make_button_widget(
    const std::string& name, const iUI::UIInternalParam& param) {
    const auto found = _buttons.find(name);
    if (found == _buttons.end()) throw std::runtime_error("Could not find button with key: " + name);
    // A button is a shared record by itself, so it needs no alias. The map and the row hold the
    // same object, and an edit shows in the next is_button_held.
    return make_digital_row(param, found->second);
}

}  // namespace Ivra
