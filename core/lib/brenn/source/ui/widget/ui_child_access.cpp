// The named-child accessors of iUI: a direct child found by name, read or set by its kind.
#include <memory>
#include <string>

#include "ui/kinds/ui_button.h"
#include "ui/kinds/ui_dir_box.h"
#include "ui/kinds/ui_dropdown.h"
#include "ui/module/ui_exception.h"
#include "ui/kinds/ui_file_box.h"
#include "ui/frame/ui_frame_tabs.h"
#include "ui/kinds/ui_label.h"
#include "ui/kinds/ui_list_box.h"
#include "ui/kinds/ui_progress_bar.h"
#include "ui/kinds/ui_radio.h"
#include "ui/kinds/ui_slider.h"
#include "ui/kinds/ui_text_field.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

namespace {

// A missing name, an unsuitable kind and a mismatched class all end here with the same message.
// Being noreturn, it lets the default branches below close functions that must return a value.
[[noreturn]] void no_valid_child(const std::string& name) {
    throw exUiException("Could not find valid child " + name);
}

// Returns an owning pointer, which callers hold while they use the plain reference that as() gives
// them.
std::shared_ptr<iUI> require_child(const iUI& parent, const std::string& name) {
    std::shared_ptr<iUI> child = parent.get_child(name);
    if (!child) no_valid_child(name);
    return child;
}

// The child as T when its code says so and its class agrees; a widget of another class that
// carries the code is no valid child either.
template <class T>
T& as(const std::shared_ptr<iUI>& child, const std::string& name) {
    // The type code is just a value handed to a widget's constructor, so it does not prove the
    // class. The checked cast turns a disagreement into the exception instead of a reference to
    // the wrong type.
    T* widget = dynamic_cast<T*>(child.get());
    if (!widget) no_valid_child(name);
    return *widget;
}

}  // namespace

// Works for a child of any kind, since the triggered state is read through iUI without a look at
// the type code.
bool iUI::child_triggered(const std::string& name) const { return require_child(*this, name)->is_triggered(); }

// What counts as text depends on the kind: the widget's own text for buttons, labels and text
// fields, the current selection for radios, lists and dropdowns, and the selected tab's button
// text for tab frames.
std::string iUI::get_child_text(const std::string& name) const {
    const std::shared_ptr<iUI> child = require_child(*this, name);
    switch (child->get_type()) {
    case BUTTON: return as<cUIButton>(child, name).get_text();
    case LABEL: return as<cUILabel>(child, name).get_text();
    case TEXTFIELD: return as<cUITextField>(child, name).get_text();
    case RADIO: {
        const cUIRadio& radio = as<cUIRadio>(child, name);
        return radio.get_option_text(radio.get_selected_index());
    }
    // File and folder boxes derive from the list box, so one cast to the base serves the three
    // codes.
    case LISTBOX:
    case FILEBOX:
    case DIRBOX: return as<cUIListBox>(child, name).get_selected_item();
    case DROPDOWN: return as<cUIDropdown>(child, name).get_selected_text();
    case FRAMETABS: {
        const cUIFrameTabs& tabs = as<cUIFrameTabs>(child, name);
        const std::shared_ptr<cUIButton> button = tabs.get_tab_button(tabs.get_selected_tab());
        // A tab frame that hands back no button for its selected tab gives an empty text, not the
        // exception.
        return button ? button->get_text() : std::string();
    }
    default: no_valid_child(name);
    }
}

// Accepts the kinds that have a selection. The selected index is passed on as the widget reports
// it, including whatever value it uses for no selection.
std::int16_t iUI::get_child_index(const std::string& name) const {
    const std::shared_ptr<iUI> child = require_child(*this, name);
    switch (child->get_type()) {
    case RADIO: return as<cUIRadio>(child, name).get_selected_index();
    case LISTBOX:
    case FILEBOX:
    case DIRBOX: return as<cUIListBox>(child, name).get_selected_index();
    case DROPDOWN: return as<cUIDropdown>(child, name).get_selected_index();
    case FRAMETABS: return as<cUIFrameTabs>(child, name).get_selected_tab();
    default: no_valid_child(name);
    }
}

// Gives the folder the box is showing, not the selected entry. The two kinds need separate casts
// because the path belongs to each box class and not to their common list box base.
std::string iUI::get_child_path(const std::string& name) const {
    const std::shared_ptr<iUI> child = require_child(*this, name);
    switch (child->get_type()) {
    case FILEBOX: return as<cUIFileBox>(child, name).get_path();
    case DIRBOX: return as<cUIDirBox>(child, name).get_path();
    default: no_valid_child(name);
    }
}

float iUI::get_child_value(const std::string& name) const {
    const std::shared_ptr<iUI> child = require_child(*this, name);
    switch (child->get_type()) {
    case PROGRESSBAR: return as<cUIProgressBar>(child, name).get_value();
    case SLIDER: return as<cUISlider>(child, name).get_value();
    default: no_valid_child(name);
    }
}

// Takes fewer kinds than get_child_text: where the text comes from a selection, as in a radio,
// list, dropdown or tab frame, the change goes through set_child_index instead.
void iUI::set_child_text(const std::string& name, const std::string& text) {
    const std::shared_ptr<iUI> child = require_child(*this, name);
    switch (child->get_type()) {
    case BUTTON: return as<cUIButton>(child, name).set_text(text);
    case LABEL: return as<cUILabel>(child, name).set_text(text);
    case TEXTFIELD: return as<cUITextField>(child, name).set_text(text);
    default: no_valid_child(name);
    }
}

// The index is handed over unchecked, so how an out-of-range value is treated is up to each
// widget. Tab frames switch through select_tab.
void iUI::set_child_index(const std::string& name, std::int16_t index) {
    const std::shared_ptr<iUI> child = require_child(*this, name);
    switch (child->get_type()) {
    case RADIO: return as<cUIRadio>(child, name).set_selected_index(index);
    case LISTBOX:
    case FILEBOX:
    case DIRBOX: return as<cUIListBox>(child, name).set_selected_index(index);
    case DROPDOWN: return as<cUIDropdown>(child, name).set_selected_index(index);
    case FRAMETABS: return as<cUIFrameTabs>(child, name).select_tab(index);
    default: no_valid_child(name);
    }
}

// More than a plain setter: change_path also runs the box's path callbacks, sends its event and
// reads the folder again. The local shared pointer keeps the box alive through those callbacks,
// even if one of them detaches it from its parent.
void iUI::set_child_path(const std::string& name, const std::string& path) {
    const std::shared_ptr<iUI> child = require_child(*this, name);
    switch (child->get_type()) {
    case FILEBOX: return as<cUIFileBox>(child, name).change_path(path);
    case DIRBOX: return as<cUIDirBox>(child, name).change_path(path);
    default: no_valid_child(name);
    }
}

// Mirrors get_child_value for progress bars and sliders. The value is forwarded as given, so any
// limiting to a range is left to the widget.
void iUI::set_child_value(const std::string& name, float value) {
    const std::shared_ptr<iUI> child = require_child(*this, name);
    switch (child->get_type()) {
    case PROGRESSBAR: return as<cUIProgressBar>(child, name).set_value(value);
    case SLIDER: return as<cUISlider>(child, name).set_value(value);
    default: no_valid_child(name);
    }
}

}  // namespace Ivra
