// cUIInputConfigAnalog: one row that edits an analog binding: a title, the bound axis (a click
// captures a new one, a right click unbinds it), an invert switch, dead-zone and sensitivity
// bars, and the binding's live output in percent. Every edit triggers the widget.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "input/input_analog.h"
#include "ui/module/ui_text_style.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUILabel;
class cUIRadio;
class cUITextField;

class cUIInputConfigAnalog : public iUI {
public:
    struct Style {
        float label_percent = 0.2f;
        float axis_percent = 0.2f;
        float output_percent = 0.08f;
        std::int16_t invert_width = 96;
        std::string invert_text = "Invert";
        std::string deadzone_text = "Deadzone";
        std::string sensitivity_text = "Sensitivity";
        cUITextStyle font = iUI::default_text_style();
    };
    // Built once: {0.2, 0.2, 0.08, 96, "Invert", "Deadzone", "Sensitivity", the default text style}.
    static const Style& default_style();

    // The row's parts, in pixels from the widget's left edge, for the width of the moment.
    struct Geometry {
        long long label_w;
        long long axis_w;
        long long output_w;
        long long bar_w;
        long long bars_x;
    };
    Geometry get_geometry() const;

    cUIInputConfigAnalog(const UIInternalParam& param, const std::string& title, const Style& style = default_style(),
                         const UIFlags& flags = default_flags);
    // The base's keys, then "LabelPercent", "AxisPercent", "OutputPercent", "InvertWidth",
    // "InvertText", "DeadzoneText", "SensitivityText", "Font" and "Text" (the title).
    explicit cUIInputConfigAnalog(const UIExternalParam& param);

    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;

    void set_binding(const cInputAnalog& binding);
    void get_binding(cInputAnalog& binding) const { binding = _binding; }
    const cInputAnalog& get_binding() const { return _binding; }
    // The axis name and the invert switch from the binding.
    void refresh() override;
    // Blocks until an axis moves past its threshold, Escape is pressed or the program is asked
    // to quit; only a moved axis changes the binding. The mouse's lock and hiding come back as they were.
    void capture_axis();
    const Style& get_style() const { return _style; }

    int add_axis_change_callback(std::function<void(std::int16_t, std::int16_t)> callback) {
        return _axis_changed.add(std::move(callback));
    }
    int add_deadzone_change_callback(std::function<void(float)> callback) {
        return _deadzone_changed.add(std::move(callback));
    }
    int add_sensitivity_change_callback(std::function<void(float)> callback) {
        return _sensitivity_changed.add(std::move(callback));
    }
    int add_invert_change_callback(std::function<void(bool)> callback) {
        return _invert_changed.add(std::move(callback));
    }

private:
    void _build_children(const std::string& title);
    void _report_axis();
    // The press on the two bars at x from the widget's left edge.
    void _press_bars(long long x, const Geometry& geometry);

    cUICallbackMap<void(std::int16_t, std::int16_t)> _axis_changed;
    cUICallbackMap<void(float)> _deadzone_changed;
    cUICallbackMap<void(float)> _sensitivity_changed;
    cUICallbackMap<void(bool)> _invert_changed;
    cInputAnalog _binding;
    Style _style;
    std::shared_ptr<cUILabel> _title;
    std::shared_ptr<cUITextField> _axis_field;
    std::shared_ptr<cUIRadio> _invert_radio;
    float _last_value = 0;
    float _change_timer = 1;
};

}  // namespace Ivra
