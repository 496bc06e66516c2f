// cConfigurableInputController: named axes and buttons bound to inputs, their control scheme
// in "local/<name>.ctr", and the rows that let a player rebind them.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "dov_value.h"
#include "input/input_analog.h"
#include "input/input_digital.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cApiInput;
class cUIInputConfigAnalog;
class cUIInputConfigDigital;

class cConfigurableInputController {
public:
    // An axis: the analog input plus a digital binding for each direction.
    struct _Axis {
        cInputAnalog analog;
        cInputDigital positive;
        cInputDigital negative;
    };

    explicit cConfigurableInputController(cApiInput& input);

    // The scheme of the file "local/" + name + ".ctr", or default_scheme when the name is
    // empty or the file does not exist; that file is where save_scheme writes.
    void load_scheme(const cDovValue& default_scheme, const std::string& name);
    // Creates the folder when missing and replaces the file atomically; a failure is logged.
    void save_scheme() const;
    // Replaces every binding by those of the document, member by member in file order.
    void apply_scheme(const cDovValue& scheme);
    // Every axis in the full form, then every button, each in name order.
    cDovValue make_scheme() const;

    // From -1 to 1: the analog value, less 1 while the negative binding is held, plus 1
    // while the positive one is; 0 for a name that is no axis.
    float get_axis(const std::string& name) const;
    bool is_button_held(const std::string& name) const;
    bool is_button_pressed(const std::string& name) const;
    bool has_button_binding(const std::string& name) const;
    // Whether any binding is bound to the input of exactly that table name.
    bool uses_input(const std::string& input_name) const;
    // The analog binding's name, else "negative/positive"; the button's; else "[NONE]".
    std::string get_binding_text(const std::string& name) const;

    // Rows titled with the record's name; the player's edits are copied into the binding
    // record they were made for. An unknown name throws std::runtime_error.
    std::shared_ptr<cUIInputConfigAnalog> make_axis_widget(const std::string& name,
                                                           const iUI::UIInternalParam& param);
    std::shared_ptr<cUIInputConfigDigital> make_axis_direction_widget(const std::string& name,
                                                                      const iUI::UIInternalParam& param,
                                                                      bool positive);
    std::shared_ptr<cUIInputConfigDigital> make_button_widget(const std::string& name,
                                                              const iUI::UIInternalParam& param);

    const std::string& get_scheme_path() const { return _scheme_path; }
    // The records, or null for an unknown name.
    const _Axis* find_axis(const std::string& name) const;
    const cInputDigital* find_button(const std::string& name) const;

private:
    std::shared_ptr<_Axis> _require_axis(const std::string& name) const;
    void _read_axis(const std::string& name, const cDovValue& entry);
    void _read_button(const std::string& name, const cDovValue& entry);

    cApiInput* _input;
    std::string _scheme_path;
    std::map<std::string, std::shared_ptr<_Axis>> _axes;
    std::map<std::string, std::shared_ptr<cInputDigital>> _buttons;
};

}  // namespace Ivra
