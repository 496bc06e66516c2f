// cUIListBox: a vertical list of text rows over a background; the wheel scrolls it and a click
// selects the row under the cursor ("ListBoxSelect"). cUIItemStyle is its appearance record.
// It is the base of the directory and file boxes, which refuse the three item slots.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/widget/ui_image_param.h"
#include "ui/module/ui_text_style.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

// The rows' text style and the background; an unset background draws the default one.
struct cUIItemStyle {
    cUITextStyle font;
    cUIImageParam background;
};

class cUIListBox : public iUI {
public:
    // Built once: the default text style and an unset background.
    static const cUIItemStyle& default_style();

    // Made in code: the given style, no items; silent_select keeps clicks from reporting.
    cUIListBox(const UIInternalParam& param, const cUIItemStyle& style, const UIFlags& flags = default_flags,
               std::int64_t type = LISTBOX, bool silent_select = false);
    // The base's keys, "Background", "Font", then "Items" through this class's own add_item.
    explicit cUIListBox(const UIExternalParam& param, std::int64_t type = LISTBOX);

    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;

    // Slots 13 to 15: clear empties the items and selects -1 (the scroll stays).
    virtual void clear();
    virtual void add_item(const std::string& text);
    virtual void add_items(const std::vector<std::string>& items);

    std::int16_t get_selected_index() const { return _selected; }
    // Stored as given: no range check, no events.
    void set_selected_index(std::int16_t index) { _selected = index; }
    // Empty when nothing (or no item) is selected.
    std::string get_selected_item() const;
    // Empty for an index that is no item.
    std::string get_item(std::int16_t index) const;
    // 32 bits: a list may hold more items than a 16-bit index reaches.
    std::int32_t get_item_count() const { return static_cast<std::int32_t>(_items.size()); }
    const std::vector<std::string>& get_items() const { return _items; }
    std::int16_t get_scroll() const { return _scroll; }
    void set_scroll(std::int16_t scroll) { _scroll = scroll; }
    const cUIItemStyle& get_style() const { return _style; }
    // What the background draws: an unset one shows the centre of the default background.
    cTextureClip get_background_clip() const;
    // The row height (the text size, at least 1) and the rows the zone holds.
    long long get_row_height() const;
    long long get_row_count() const;

    int add_select_callback(std::function<void(std::int16_t)> callback) {
        return _select_callbacks.add(std::move(callback));
    }
    void run_select_callbacks() { _select_callbacks.run(_selected); }

protected:
    // The box's own item list, for the kinds that fill it from elsewhere.
    void _set_items(std::vector<std::string> items) { _items = std::move(items); }
    // A selection past the items becomes the last (-1 when there is none); -1 stays.
    void _clamp_selection();
    // Active, focused, something selected and a double press of the first input this frame.
    bool _double_clicked(const UIUpdateParam& param);

    cUICallbackMap<void(std::int16_t)> _select_callbacks;
    cUIItemStyle _style;
    std::vector<std::string> _items;
    std::int16_t _selected = -1;
    std::int16_t _scroll = 0;
    bool _silent_select = false;
};

}  // namespace Ivra
