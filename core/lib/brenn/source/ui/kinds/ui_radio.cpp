// cUIRadio: its options, the press that selects a row and its draw.
#include "ui/kinds/ui_radio.h"

#include "api/quen_var_widget.h"
#include "graphics/graphics_groups.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_dov.h"
#include "ui/widget/ui_widget_text.h"
#include "util/strings.h"

namespace Ivra {

// Starts with no options and nothing selected; both the constructor taking a first option and that
// one's callers rely on this state.
cUIRadio::cUIRadio(const UIInternalParam& param, const cUITextStyle& style, const UIFlags& flags)
    : iUI(param, flags, RADIO), _style(style) {}

cUIRadio::cUIRadio(const UIInternalParam& param, const std::string& first, const cUITextStyle& style,
                   const UIFlags& flags)
    : cUIRadio(param, style, flags) {
    if (!first.empty()) add_item(first);
}

cUIRadio::cUIRadio(const UIExternalParam& param)
    : iUI(param, RADIO), _style(read_text_style(param.definition, "Font", iUI::default_text_style())) {
    // Without an aggregate "Items" the radio simply starts with no options.
    const cDovValue items = ui_member(param.definition, "Items", cDovValue());
    if (!items.is_aggregate()) return;
    for (std::size_t i = 0; i < items.size(); ++i) add_item(items.entry(i).second.to_string());
}

std::string cUIRadio::get_option_text(std::int16_t index) const {
    // The -1 that stands for no selection is caught here too, so asking for the text of
    // get_selected_index() needs no check by the caller.
    if (index < 0 || static_cast<std::size_t>(index) >= _options.size()) return {};
    return _options[static_cast<std::size_t>(index)];
}

void cUIRadio::update(const UIUpdateParam& param) {
    iUI::update(param);
    if (!param.active || !has_focus() || !ui_click_pressed(*_owner, param.inputs)) return;
    static const std::uint64_t pressed_id = hash64("RadioPressed");
    static const std::uint64_t select_id = hash64("RadioSelect");
    // The event and trigger() both come while _selected still holds the old choice, so a reader at
    // this point sees the index from before the press.
    send_ui_event(pressed_id, *this);
    trigger();
    // Whole text sizes between the top of the widget and the cursor: with a divisor of 20, a
    // cursor 45 pixels down gives 45 / 20 = 2, the third option.
    auto row = static_cast<std::int16_t>((param.cursor.y - get_top_left().y) / text_divisor(_style.size));
    // Below the last row (or with no options) the last row is meant.
    if (static_cast<std::uint16_t>(row) >= _options.size()) row = static_cast<std::int16_t>(_options.size() - 1);
    // Pressing row 2 while 2 is selected gives -1. With no options row is already -1, since size()
    // - 1 narrows to it, and the result is -1 on both branches.
    _selected = row == _selected ? std::int16_t{-1} : row;
    // The callbacks receive _selected, which is -1 after a clear, while the event below still
    // carries the row that was pressed.
    run_select_callbacks();
    send_ui_event(select_id, *this, &row);
}

void cUIRadio::draw(const UIDrawParam& param) {
    if (param.graphics) {
        cApiGraphics& graphics = *param.graphics;
        const cUIFontScope font(graphics, _style, *_owner);
        const cVector2D<long long> origin = get_top_left();
        const long long s = _style.size;
        const long long advance = text_advance(_style.size);
        const cTextureClip box(0, -1, 0, 0, 1, 1, cTextureClip::default_sub_zone(), 0);
        const cTextStyle text_style(0, 1, 0, 1, 0, 0);
        static const std::string mark = "X";
        for (std::size_t i = 0; i < _options.size(); ++i) {
            // Rows lie one text size apart, the same size update() divides the cursor offset by;
            // the two must change together or presses land on the wrong row.
            const cVector2D<long long> row = origin + cVector2D<long long>(0, s * static_cast<long long>(i));
            // A white square with a black one inset by a pixel leaves a one-pixel frame: for s =
            // 20, 20 white and 18 black.
            graphics.draw2d->draw_clip(row, {s, s}, box, cColor(1, 1, 1, 1), cDrawOptions::plain());
            graphics.draw2d->draw_clip(row + cVector2D<long long>(1, 1), {s - 2, s - 2}, box, cColor(0, 0, 0, 1),
                                       cDrawOptions::plain());
            // An index set beyond the last option matches no row, so no mark is drawn.
            if (static_cast<std::size_t>(_selected) == i && _selected >= 0)
                graphics.draw2d->draw_text(row, s, advance, mark, _style.tint, text_style,
                                           static_cast<std::uint16_t>(-1));
            graphics.draw2d->draw_text(row + cVector2D<long long>(s, 0), s, advance, _options[i], _style.tint,
                                       text_style, static_cast<std::uint16_t>(-1));
        }
    }
    iUI::draw(param);
}

std::shared_ptr<cQuenVar> cUIRadio::make_script_value(cQuenContext&) {
    return make_widget_variable<cQuenVarUIRadio>(std::static_pointer_cast<cUIRadio>(shared_from_this()));
}

}  // namespace Ivra
