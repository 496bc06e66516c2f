// cUIDropdown: its entries, the header and list clicks and its draw.
#include "ui/kinds/ui_dropdown.h"

#include <algorithm>

#include "api/quen_var_widget.h"
#include "graphics/graphics_groups.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_dov.h"
#include "ui/widget/ui_widget_text.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Resolves header and list images, keeps the entries, and turns clicks into a selection or an open
// state. hit_test, update and draw share one grid of rows, each get_row_height high: the header is
// row 0 and entry i is row i + 1. A change to that layout must be made in all three. _open decides
// how many rows can be hit and whether the list is drawn, while _selected_index picks the header's
// text.
const cUIImageParam& default_image(int which) {
    static const cUIImageParam images[] = {default_store_image("DROPDOWNUNPRESSED"), default_store_image("DROPDOWNPRESSED"),
                                           default_store_image("DROPDOWNHIGHLIGHT"), default_store_image("DROPDOWN")};
    return images[which];
}

// The index goes into default_image's table unchecked and must be 0 to 3: unpressed, pressed,
// highlight, then the list's background.
const cUIImageParam& or_default(const cUIImageParam& image, int which) {
    return image.is_unset() ? default_image(which) : image;
}

// Dropdown texts are never translated and never tinted.
cUIButton::Style header_style(const cUITextStyle& text, const cUIImageParam& unpressed, const cUIImageParam& pressed,
                              const cUIImageParam& highlight) {
    // The dropdown's defaults are filled in before Style's constructor sees the images; it would
    // otherwise give unset ones the button's store images.
    return cUIButton::Style(text, or_default(unpressed, 0), or_default(pressed, 1), or_default(highlight, 2), "",
                            cColor(1, 1, 1, 1));
}

cUIButton::Style read_header_style(const cDovValue& definition) {
    return header_style(read_text_style(definition, "Font", iUI::default_text_style()),
                        read_image_style(definition, "UnpressedImage", default_image(0)),
                        read_state_image(definition, "PressedImage", default_image(1)),
                        read_state_image(definition, "HighlightImage", default_image(2)));
}

}  // namespace

// The drop image is passed on as it is here; the constructor replaces an unset one with
// default_image(3).
const cUIDropdown::Style& cUIDropdown::default_style() {
    static const Style style{header_style(iUI::default_text_style(), default_image_style(), default_image_style(),
                                          default_image_style()),
                             default_image_style()};
    return style;
}

// Rebuilding the style through header_style drops any localization and text tint the caller's
// button style carries.
cUIDropdown::cUIDropdown(const UIInternalParam& param, const Style& style, const UIFlags& flags)
    : iUI(param, flags, DROPDOWN),
      _button_style(header_style(style.button.text, style.button.unpressed, style.button.pressed, style.button.highlight)),
      _drop_image(or_default(style.drop, 3)) {}

cUIDropdown::cUIDropdown(const UIExternalParam& param)
    : iUI(param, DROPDOWN), _button_style(read_header_style(param.definition)),
      _drop_image(read_image_style(param.definition, "Drop", default_image(3))) {
    const cDovValue items = ui_member(param.definition, "Items", cDovValue());
    // With "Items" missing or not an aggregate the dropdown starts without entries and with
    // selection -1. Otherwise only the values are used, not their keys, and the first one becomes
    // the selection.
    if (!items.is_aggregate()) return;
    for (std::size_t i = 0; i < items.size(); ++i) add_entry(items.entry(i).second.to_string());
}

void cUIDropdown::add_entry(const std::string& text) {
    _items.push_back(text);
    // Only -1 is replaced, so entries added later leave an existing selection alone.
    if (_selected_index == -1) _selected_index = 0;
}

void cUIDropdown::clear_entries() {
    _items.clear();
    _selected_index = -1;
}

std::string cUIDropdown::get_entry_text(std::int32_t index) const {
    // The sign is tested before the cast, since -1 cast to std::size_t would be a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= _items.size()) return {};
    return _items[static_cast<std::size_t>(index)];
}

void cUIDropdown::set_selected_index(std::int16_t index) {
    // The count itself is kept: it selects no entry and the header shows nothing.
    const long long count = static_cast<long long>(std::min<std::size_t>(_items.size(), 32767));
    _selected_index = static_cast<std::int16_t>(std::clamp<long long>(index, 0, count));
}

// update divides by this height, so it must stay above 0.
long long cUIDropdown::get_row_height() const { return text_divisor(_button_style.text.size); }

// The widget's zone still bounds the list: a row drawn beyond it can't be hit. With rows of 20 and
// three entries, the reachable height is 80 when open and 20 when closed.
bool cUIDropdown::hit_test(const cVector2D<long long>& cursor) const {
    if (!iUI::hit_test(cursor)) return false;
    const long long s = get_row_height();
    const long long rows = _open ? 1 + static_cast<long long>(_items.size()) : 1;
    return cursor.y < get_top_left().y + s * rows;
}

void cUIDropdown::update(const UIUpdateParam& param) {
    iUI::update(param);
    if (!param.active || !has_focus() || !_enabled || !ui_click_pressed(*_owner, param.inputs)) return;
    const long long s = get_row_height();
    const long long rel = param.cursor.y - get_top_left().y;
    // Below the header the click picks an entry. With rows of 20, a click 45 below the top gives
    // 45 / 20 - 1 = 1, the second entry.
    if (rel >= s) {
        static const std::uint64_t select_id = hash64("DropdownSelect");
        // The list is closed and the selection stored before the event and callbacks, so listeners
        // read the new state. This path sends no "DropdownClosed" and runs no open callbacks.
        _open = false;
        const auto index = static_cast<std::int16_t>(rel / s - 1);
        set_selected_index(index);
        send_ui_event(select_id, *this, &index);
        trigger();
        run_select_callbacks(index);
        return;
    }
    static const std::uint64_t opened_id = hash64("DropdownOpened");
    static const std::uint64_t closed_id = hash64("DropdownClosed");
    // Flipped first, so the event chosen below names the new state. The open callbacks run on
    // closing as well; listeners tell the two apart with is_open.
    _open = !_open;
    send_ui_event(_open ? opened_id : closed_id, *this);
    run_open_callbacks();
}

void cUIDropdown::draw(const UIDrawParam& param) {
    if (param.graphics) {
        cApiGraphics& graphics = *param.graphics;
        const cVector2D<long long> origin = get_top_left();
        const long long s = get_row_height();
        const long long width = get_width();
        // An open list takes the pressed image whether or not the cursor is over it.
        const cUIImageParam& header =
            _open ? _button_style.pressed : hit_test(param.cursor) ? _button_style.highlight : _button_style.unpressed;
        graphics.draw2d->draw_clip(origin, {width, s}, header.to_clip(*_owner), cColor(1, 1, 1, 1),
                                   cDrawOptions::plain());
        const cUIFontScope font(graphics, _button_style.text, *_owner);
        cColor colour = _button_style.text.shown_tint(_enabled);
        const long long advance = text_advance(static_cast<std::int16_t>(s));
        // The middle of the header row, from which the entries are also placed. The one-pixel
        // shift of an open header is added only to its own text.
        const cVector2D<long long> centre = origin + cVector2D<long long>(width, s) / 2LL;
        const long long shift = _open ? 1 : 0;
        graphics.draw2d->draw_text(centre + cVector2D<long long>(shift, shift), s, advance, get_selected_text(), colour,
                                   cTextStyle::centred(), static_cast<std::uint16_t>(-1));
        // Drawn after the header, and skipped without entries, when the background would have no
        // height.
        if (_open && !_items.empty()) {
            const long long count = static_cast<long long>(_items.size());
            graphics.draw2d->draw_clip(origin + cVector2D<long long>(0, s), {width, s * count},
                                       _drop_image.to_clip(*_owner), cColor(1, 1, 1, 1), cDrawOptions::plain());
            // Entry i sits i + 1 rows under the header's centre: with rows of 20, entry 0 is
            // centred 30 below the top.
            for (long long i = 0; i < count; ++i)
                graphics.draw2d->draw_text(centre + cVector2D<long long>(0, (i + 1) * s), s, advance,
                                           _items[static_cast<std::size_t>(i)], colour, cTextStyle::centred(),
                                           static_cast<std::uint16_t>(-1));
        }
    }
    iUI::draw(param);
}

std::shared_ptr<cQuenVar> cUIDropdown::make_script_value(cQuenContext&) {
    return make_widget_variable<cQuenVarUIDropdown>(std::static_pointer_cast<cUIDropdown>(shared_from_this()));
}

}  // namespace Ivra
