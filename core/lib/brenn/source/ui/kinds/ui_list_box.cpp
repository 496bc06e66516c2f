// cUIListBox: its items, the wheel and the selecting click, and the draw of the visible rows.
#include "ui/kinds/ui_list_box.h"

#include <algorithm>

#include "api/quen_var_widget.h"
#include "graphics/graphics_groups.h"
#include "services/api_input.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_dov.h"
#include "ui/widget/ui_widget_text.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// The whole default background: what a definition without "Background" shows.
cUIImageParam whole_default_background() {
    // Named outright and not left unset, because get_background_clip cuts an unset background down
    // to its centre, 0.3 to 0.7. The slicing of 0 to 1 keeps the whole picture.
    return cUIImageParam("TEXTFIELDBACKGROUND", cColor(1, 1, 1, 1), {1, 1}, {0, 0},
                         cZone2D<double>(cVector2D<double>(0, 0), cVector2D<double>(1, 1)));
}

cUIItemStyle read_item_style(const cDovValue& definition) {
    return {read_text_style(definition, "Font", iUI::default_text_style()),
            read_image_style(definition, "Background", whole_default_background())};
}

}  // namespace

const cUIItemStyle& cUIListBox::default_style() {
    // The unset background is what sends get_background_clip to the default store, unlike the
    // definition's fallback, which names the texture.
    static const cUIItemStyle style{iUI::default_text_style(), default_image_style()};
    return style;
}

cUIListBox::cUIListBox(const UIInternalParam& param, const cUIItemStyle& style, const UIFlags& flags,
                       std::int64_t type, bool silent_select)
    : iUI(param, flags, type), _style(style), _silent_select(silent_select) {}

cUIListBox::cUIListBox(const UIExternalParam& param, std::int64_t type)
    : iUI(param, type), _style(read_item_style(param.definition)) {
    const cDovValue items = ui_member(param.definition, "Items", cDovValue());
    if (!items.is_aggregate()) return;
    // The list box's own adder: the boxes built on it refuse theirs.
    for (std::size_t i = 0; i < items.size(); ++i) cUIListBox::add_item(items.entry(i).second.to_string());
}

void cUIListBox::clear() {
    // _scroll may now lie past the end; the next update that is active and focused brings it back
    // to 0.
    _items.clear();
    _selected = -1;
}

void cUIListBox::add_item(const std::string& text) { _items.push_back(text); }

void cUIListBox::add_items(const std::vector<std::string>& items) { _items.insert(_items.end(), items.begin(), items.end()); }

std::string cUIListBox::get_selected_item() const { return get_item(_selected); }

std::string cUIListBox::get_item(std::int16_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _items.size()) return {};
    return _items[static_cast<std::size_t>(index)];
}

long long cUIListBox::get_row_height() const { return text_divisor(_style.font.size); }

// Whole rows only: a height of 205 with rows of 20 gives 10. The division relies on get_row_height
// being at least 1.
long long cUIListBox::get_row_count() const { return get_height() / get_row_height(); }

void cUIListBox::_clamp_selection() {
    // With 3 items a selection of 5 becomes 2, and with none it becomes -1, since size - 1 is then
    // -1.
    if (_selected >= 0 && static_cast<std::size_t>(_selected) >= _items.size())
        _selected = static_cast<std::int16_t>(static_cast<long long>(_items.size()) - 1);
}

bool cUIListBox::_double_clicked(const UIUpdateParam& param) {
    const cApiInput* input = _owner->get_input();
    // Tests the selection as it stands at the call, so a derived box that calls this after
    // cUIListBox::update sees the row that the same press selected.
    return param.active && has_focus() && _selected != -1 && input && !param.inputs.empty() &&
           input->double_press(param.inputs[0]);
}

void cUIListBox::update(const UIUpdateParam& param) {
    iUI::update(param);
    cApiInput* input = _owner->get_input();
    // Without focus, activity or input the scroll is not clamped either, so a value from
    // set_scroll stays as given until then.
    if (!param.active || !has_focus() || !input) return;
    const std::span<const int> inputs = param.inputs;
    // Worked on in 64 bits, so a step past either end of the 16-bit range cannot wrap before the
    // clamp below.
    long long scroll = _scroll;
    if (inputs.size() > 4) {
        if (input->is_pressed(inputs[4])) --scroll;
        if (input->is_pressed(inputs[3])) ++scroll;
    }
    if (!inputs.empty() && input->is_pressed(inputs[0])) {
        // An empty list keeps its selection as it was, yet the press is still reported below.
        if (!_items.empty()) {
            // Uses _scroll and not the stepped copy, so the click refers to the rows as they stood
            // before this frame's wheel movement. With the list's top at 100, the cursor at 145,
            // rows of 20 and _scroll 3, the row is 45 / 20 + 3 = 5.
            const long long row = (param.cursor.y - get_top_left().y) / get_row_height() + _scroll;
            const long long count = static_cast<long long>(_items.size());
            // A click below the last item deselects, and so does a row that a 16-bit index cannot
            // hold.
            _selected = row < 0 || row >= count || row > 32767 ? std::int16_t{-1} : static_cast<std::int16_t>(row);
        }
        if (!_silent_select) {
            static const std::uint64_t select_id = hash64("ListBoxSelect");
            // Callbacks run before the event, which carries a pointer to _selected itself, so a
            // callback that changes the selection also changes what the event's receivers read.
            run_select_callbacks();
            send_ui_event(select_id, *this, &_selected);
            trigger();
        }
    }
    // Two rows past the last item may show.
    const long long max_scroll = static_cast<long long>(_items.size()) - get_row_count() + 2;
    // 30 items and 10 visible rows allow a scroll of up to 22, which shows rows 22 to 31, the last
    // two blank. A list shorter than the box gives a negative maximum, which the outer max turns
    // into 0. The limit of 32767 makes the cast below fit.
    scroll = std::max(0LL, std::min({scroll, max_scroll, 32767LL}));
    _scroll = static_cast<std::int16_t>(scroll);
}

cTextureClip cUIListBox::get_background_clip() const {
    if (!_style.background.is_unset()) return _style.background.to_clip(*_owner);
    return cTextureClip(_owner->get_store().get(cAssetsUIDefaultStore::TEXTFIELDBACKGROUND), 0, 0, 1, 1,
                        cZone2D<double>(cVector2D<double>(0.3, 0.3), cVector2D<double>(0.7, 0.7)), 0);
}

void cUIListBox::draw(const UIDrawParam& param) {
    if (param.graphics) {
        cApiGraphics& graphics = *param.graphics;
        const cVector2D<long long> origin = get_top_left();
        graphics.draw2d->draw_clip(origin, get_size(), get_background_clip(), cColor(1, 1, 1, 1),
                                   cDrawOptions::plain());
        const cUIFontScope font(graphics, _style.font, *_owner);
        const long long row_height = get_row_height();
        // Taken from the row height and not from the raw font size, so the spacing follows the
        // same lower limit of 1.
        const long long advance = text_advance(static_cast<std::int16_t>(row_height));
        const cTextStyle text_style(0, 0, 0, 1, 0, 0);
        const cTextureClip plain(0, -1, 0, 0, 1, 1, cTextureClip::default_sub_zone(), 0);
        // Only the rows the zone holds: the cost does not grow with the item count.
        const long long rows = get_row_count();
        for (long long i = 0; i < rows; ++i) {
            const long long index = _scroll + i;
            // Blank rows occur when the list is scrolled past its end, and a negative index when
            // set_scroll stored a negative value.
            if (index < 0 || index >= static_cast<long long>(_items.size())) continue;
            const cVector2D<long long> row = origin + cVector2D<long long>(0, row_height * i);
            // The bar is drawn before the row's text, which would otherwise be covered.
            if (index == _selected)
                graphics.draw2d->draw_clip(row, {get_width(), row_height}, plain, cColor(0.5f, 0.5f, 0.5f, 1),
                                           cDrawOptions::plain());
            graphics.draw2d->draw_text_ex(row, row_height, advance, _items[static_cast<std::size_t>(index)],
                                          _style.font.tint, text_style, static_cast<std::uint16_t>(-1));
        }
    }
    iUI::draw(param);
}

std::shared_ptr<cQuenVar> cUIListBox::make_script_value(cQuenContext&) {
    return make_widget_variable<cQuenVarUIListBox>(std::static_pointer_cast<cUIListBox>(shared_from_this()));
}

}  // namespace Ivra
