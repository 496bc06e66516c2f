// cUILabel: the text it shows, its wrapping and its draw.
#include "ui/kinds/ui_label.h"

#include "api/quen_var_widget.h"
#include "graphics/graphics_groups.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_dov.h"
#include "ui/widget/ui_widget_text.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Shows a text that is refreshed lazily. set_text and the base's stale state mark it as outdated,
// update then has the localization base produce _localized_text from _text and wraps that to the
// widget's width, and draw shows the result without recomputing it. _line carries the style, the
// centring flag and the localization name for all of these steps. The asset is requested in the
// constructors and released in the destructor.
TextLine read_line(const cDovValue& definition) {
    return TextLine(read_text_style(definition, "Font", iUI::default_text_style()),
                    ui_member(definition, "Centered", true).to_bool() ? 1 : 0,
                    ui_member(definition, "Localization", "").to_string());
}

}  // namespace

cUILabel::cUILabel(const UIInternalParam& param, std::string text, const TextLine& line, const UIFlags& flags)
    : iUI(param, flags, LABEL), cLocalizedWidget(*param._owner), _text(std::move(text)), _line(line) {
    // Called from the body, when _line is already set, since get_localization_name answers from
    // it.
    request_asset();
}

cUILabel::cUILabel(const UIExternalParam& param)
    : iUI(param, LABEL), cLocalizedWidget(*param._owner), _text(ui_member(param.definition, "Text", "").to_string()),
      _line(read_line(param.definition)) {
    request_asset();
}

// Released here, while _line and this class's get_localization_name still exist; inside a base
// destructor the override would no longer be reached.
cUILabel::~cUILabel() { release_asset(); }

void cUILabel::set_text(const std::string& text) {
    _text = text;
    // _localized_text is untouched until the next update, so a draw before that shows the former
    // text.
    set_stale();
}

void cUILabel::wrap(std::string& text, long long columns) {
    if (columns <= 1) return;
    long long run = 0;
    // With columns 3, "abcdef" becomes "abc\ndef": at index 3 the run is full, the break goes in
    // before 'd', and the next pass starts counting at 'd'. A break goes in when a further
    // character follows, so "abc" gains none.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Tested before the full run, so a line of exactly columns characters that already ends in
        // a break does not get a second one.
        if (text[i] == '\n') {
            run = 0;
        } else if (run == columns) {
            text.insert(i, 1, '\n');
            run = 0;
        } else {
            ++run;
        }
    }
}

void cUILabel::update(const UIUpdateParam& param) {
    iUI::update(param);
    if (is_stale()) {
        // Runs again on each update while the text remains stale.
        update_text(_text);
        // Wrapped once per new text; a text still waiting for its asset is left as it is.
        const long long advance = text_advance(_line.style.size);
        if (!is_stale() && advance > 0) wrap(_localized_text, get_width() / advance);
    }
    if (param.active && has_focus() && ui_click_pressed(*_owner, param.inputs)) {
        static const std::uint64_t pressed_id = hash64("LabelPressed");
        send_ui_event(pressed_id, *this);
        trigger();
    }
}

void cUILabel::draw(const UIDrawParam& param) {
    if (param.graphics) {
        cApiGraphics& graphics = *param.graphics;
        // Lives to the end of this block, so it spans the draw_text call that uses the style.
        const cUIFontScope font(graphics, _line.style, *_owner);
        const bool centred = _line.flag != 0;
        // Centred text is anchored at the middle of the widget, other text at its top left corner.
        // The flag must also reach cTextStyle below, so that anchor and alignment agree.
        const cVector2D<long long> position = centred ? get_top_left() + get_size() / 2LL : get_top_left();
        const std::int16_t size = _line.style.size;
        graphics.draw2d->draw_text(position, size, text_advance(size), _localized_text, _line.style.tint,
                                   cTextStyle(centred ? 1 : 0, 0, 0, 1, 0, 0), static_cast<std::uint16_t>(-1));
    }
    iUI::draw(param);
}

std::shared_ptr<cQuenVar> cUILabel::make_script_value(cQuenContext&) {
    return make_widget_variable<cQuenVarUILabel>(std::static_pointer_cast<cUILabel>(shared_from_this()));
}

}  // namespace Ivra
