// cUIInputConfigDigital: one row that edits a digital binding: a title, the primary input, the
// masking mode and the secondary input. A click on an input captures the next key or button,
// a right click unbinds it; clicks on the mode step it forward and back. The row flashes red
// while the binding fires. Every edit triggers the widget.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "input/input_digital.h"
#include "ui/module/ui_text_style.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUILabel;
class cUITextField;

class cUIInputConfigDigital : public iUI {
public:
    // Built once: {0.2, 64, the default text style}; a definition's "MaskerWidth" defaults to 96.
    static const InputConfigEntry& default_style();
    static const std::array<std::string, cInputDigital::NUM_INPUT_DIGITAL_MASKINGS> masking_names;

    cUIInputConfigDigital(const UIInternalParam& param, const std::string& title,
                          const InputConfigEntry& style = default_style(), const UIFlags& flags = default_flags);
    // The base's keys, then "MaskerWidth", "LabelPercent", "Font" and "Text" (the title).
    explicit cUIInputConfigDigital(const UIExternalParam& param);

    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;

    void set_binding(const cInputDigital& binding);
    void get_binding(cInputDigital& binding) const { binding = _binding; }
    const cInputDigital& get_binding() const { return _binding; }
    // The masking name and the two input names from the binding.
    void refresh() override;
    // Blocks until a usable key or button is pressed (no cancel key) or the program is asked to
    // quit, which leaves id and modifier as they were. The mouse's lock and hiding come back as they were.
    void capture_input(std::int16_t& id, std::int16_t& modifier);
    const InputConfigEntry& get_style() const { return _style; }
    float get_flash_timer() const { return _flash_timer; }

    int add_primary_change_callback(std::function<void(std::int16_t, std::int16_t)> callback) {
        return _primary_changed.add(std::move(callback));
    }
    int add_secondary_change_callback(std::function<void(std::int16_t, std::int16_t)> callback) {
        return _secondary_changed.add(std::move(callback));
    }
    int add_masking_change_callback(std::function<void(int)> callback) {
        return _masking_changed.add(std::move(callback));
    }
    int add_activate_callback(std::function<void()> callback) { return _activated.add(std::move(callback)); }

private:
    void _build_children(const std::string& title);
    void _step_masking(int by);
    // The press of the click (left) or the other button at the cursor.
    void _press(bool left, const cVector2D<long long>& cursor);

    cUICallbackMap<void(std::int16_t, std::int16_t)> _primary_changed;
    cUICallbackMap<void(std::int16_t, std::int16_t)> _secondary_changed;
    cUICallbackMap<void(int)> _masking_changed;
    cUICallbackMap<void()> _activated;
    cInputDigital _binding;
    InputConfigEntry _style;
    std::shared_ptr<cUILabel> _title;
    std::shared_ptr<cUILabel> _masker;
    std::shared_ptr<cUITextField> _button1;
    std::shared_ptr<cUITextField> _button2;
    float _flash_timer = 1;
};

}  // namespace Ivra
