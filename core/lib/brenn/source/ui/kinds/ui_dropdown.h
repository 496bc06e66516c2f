// cUIDropdown: a header showing the selected entry of a list of texts; a click on the header
// opens or closes the list below it ("DropdownOpened", "DropdownClosed"), a click on an entry
// of the open list selects it and closes the list ("DropdownSelect").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/kinds/ui_button.h"
#include "ui/widget/ui_image_param.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUIDropdown : public iUI {
public:
    struct Style {
        cUIButton::Style button;
        cUIImageParam drop;
    };
    // Built once: the button's default style and an unset drop image.
    static const Style& default_style();

    // Unset images take the store's DROPDOWNUNPRESSED, DROPDOWNPRESSED, DROPDOWNHIGHLIGHT and DROPDOWN.
    cUIDropdown(const UIInternalParam& param, const Style& style, const UIFlags& flags = default_flags);
    // The base's keys, "Font", "UnpressedImage", "PressedImage", "HighlightImage", "Drop", "Items".
    explicit cUIDropdown(const UIExternalParam& param);

    // Inside the zone and on the header, or on the open list's rows.
    bool hit_test(const cVector2D<long long>& cursor) const override;
    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;

    // Appends; a selection of -1 becomes 0. Nothing is reported.
    void add_entry(const std::string& text);
    // No entries, selection -1.
    void clear_entries();
    std::uint32_t get_entry_count() const { return static_cast<std::uint32_t>(_items.size()); }
    // Empty for an index that is no entry.
    std::string get_entry_text(std::int32_t index) const;
    std::int16_t get_selected_index() const { return _selected_index; }
    // Clamped to 0 .. the entry count (the count itself shows an empty header). Nothing is reported.
    void set_selected_index(std::int16_t index);
    // Empty when the selection is no entry.
    std::string get_selected_text() const { return get_entry_text(_selected_index); }
    bool is_open() const { return _open; }
    void set_open(bool open) { _open = open; }
    const cUIButton::Style& get_button_style() const { return _button_style; }
    const cUIImageParam& get_drop_image() const { return _drop_image; }
    // The row height: the text size, at least 1.
    long long get_row_height() const;

    int add_dropdown_select_callback(std::function<void(std::int16_t)> callback) {
        return _select_callbacks.add(std::move(callback));
    }
    int add_dropdown_open_callback(std::function<void()> callback) { return _open_callbacks.add(std::move(callback)); }
    void run_select_callbacks(std::int16_t index) { _select_callbacks.run(index); }
    void run_open_callbacks() { _open_callbacks.run(); }

private:
    std::int16_t _selected_index = -1;
    cUICallbackMap<void(std::int16_t)> _select_callbacks;
    cUICallbackMap<void()> _open_callbacks;
    cUIButton::Style _button_style;
    cUIImageParam _drop_image;
    bool _open = false;
    std::vector<std::string> _items;
};

}  // namespace Ivra
