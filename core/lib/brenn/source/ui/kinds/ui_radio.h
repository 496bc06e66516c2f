// cUIRadio: a vertical group of options, one text line each, at most one selected. A press on
// a row selects it, on the selected row clears the selection; "RadioPressed" comes before the
// change and "RadioSelect" (the row pressed) after the select callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/module/ui_text_style.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUIRadio : public iUI {
public:
    cUIRadio(const UIInternalParam& param, const cUITextStyle& style, const UIFlags& flags = default_flags);
    // A non-empty first becomes the first option.
    cUIRadio(const UIInternalParam& param, const std::string& first, const cUITextStyle& style,
             const UIFlags& flags = default_flags);
    // The base's keys, "Font" and "Items" (every value, as text, in file order).
    explicit cUIRadio(const UIExternalParam& param);

    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;

    void add_item(const std::string& text) { _options.push_back(text); }
    void add_option(const std::string& text) { add_item(text); }
    void clear_options() { _options.clear(); }
    std::int16_t get_option_count() const { return static_cast<std::int16_t>(_options.size()); }
    // Empty for an index that is no option.
    std::string get_option_text(std::int16_t index) const;
    std::int16_t get_selected_index() const { return _selected; }
    // Stored as given: no range check, no events.
    void set_selected_index(std::int16_t index) { _selected = index; }
    const cUITextStyle& get_text_style() const { return _style; }

    int add_radio_select_callback(std::function<void(std::int16_t)> callback) {
        return _select_callbacks.add(std::move(callback));
    }
    void run_select_callbacks() { _select_callbacks.run(_selected); }

private:
    std::int16_t _selected = -1;
    cUICallbackMap<void(std::int16_t)> _select_callbacks;
    cUITextStyle _style;
    std::vector<std::string> _options;
};

}  // namespace Ivra
