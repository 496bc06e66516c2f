// cUIButton: its style, the requests it holds, the press and release rules and its draw.
#include "ui/kinds/ui_button.h"

#include "api/quen_var_widget.h"
#include <glog/logging.h>

#include "graphics/graphics_groups.h"
#include "services/api_input.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_dov.h"
#include "ui/kinds/ui_image.h"
#include "ui/widget/ui_widget_text.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Resolves button images and text settings into a Style, then runs the widget that uses it. Both
// constructors finish in _request_all, which takes the localization asset and three textures, and
// the destructor gives the same four back, so the images in _style must stay as they were
// requested. update turns the first input into _pressed, callbacks and events, and draw reads
// _pressed, _selected and the cursor to choose image, colour and text position.
const cUIImageParam& or_default(const cUIImageParam& image, const cUIImageParam& fallback) {
    return image.is_unset() ? fallback : image;
}

// The static is built on the first call and kept, so or_default can pass the reference on without
// it dangling.
const cUIImageParam& default_unpressed() {
    static const cUIImageParam image = default_store_image("BUTTONUNPRESSED");
    return image;
}
const cUIImageParam& default_pressed() {
    static const cUIImageParam image = default_store_image("BUTTONPRESSED");
    return image;
}
const cUIImageParam& default_highlight() {
    static const cUIImageParam image = default_store_image("BUTTONHIGHLIGHT");
    return image;
}

}  // namespace

// The nil test comes before the value is asked for keys. A definition with only "UnpressedImage"
// gives that image for "PressedImage" and "HighlightImage" alike; the fallback is used only when
// both keys are missing.
cUIImageParam read_state_image(const cDovValue& definition, const char* key, const cUIImageParam& fallback) {
    if (definition.is_nil()) return fallback;
    if (definition.has_key(key)) return cUIImageParam(definition.at(key));
    if (definition.has_key("UnpressedImage")) return cUIImageParam(definition.at("UnpressedImage"));
    return fallback;
}

cUIButton::Style::Style(const cUITextStyle& text, const cUIImageParam& unpressed, const cUIImageParam& pressed,
                        const cUIImageParam& highlight, std::string localization, const cColor& nonhighlighted_tint)
    : text(text),
      unpressed(or_default(unpressed, default_unpressed())),
      pressed(or_default(pressed, default_pressed())),
      highlight(or_default(highlight, default_highlight())),
      localization(std::move(localization)),
      nonhighlighted_tint(nonhighlighted_tint) {}

// One "UnpressedImage" is enough to restyle all three states, because the other two images are
// read through read_state_image. Without "NonhighlightedTint" a nil value goes to read_dov_color
// together with white as its default.
cUIButton::Style::Style(const cDovValue& definition)
    : text(read_text_style(definition, "Font", iUI::default_text_style())),
      unpressed(read_image_style(definition, "UnpressedImage", default_unpressed())),
      pressed(read_state_image(definition, "PressedImage", default_pressed())),
      highlight(read_state_image(definition, "HighlightImage", default_highlight())),
      localization(ui_member(definition, "Localization", "").to_string()),
      nonhighlighted_tint(*read_dov_color(ui_member(definition, "NonhighlightedTint", cDovValue()), 0, cColor(1, 1, 1, 1))) {}

// Active wins over hovered: (true, true) gives the pressed image, (false, true) the highlight.
const cUIImageParam& cUIButton::Style::get_image(bool active, bool hovered) const {
    if (active) return pressed;
    return hovered ? highlight : unpressed;
}

cTextureClip cUIButton::Style::get_clip(cModuleUI& owner, bool active, bool hovered) const {
    return get_image(active, hovered).to_clip(owner);
}

const cUIButton::Style& cUIButton::default_style() {
    static const Style style(iUI::default_text_style(), default_image_style(), default_image_style(), default_image_style(),
                             "", cColor(1, 1, 1, 1));
    return style;
}

// A member that is present is built from its own keys alone. Entries it leaves out take the
// defaults of Style, not the values of the fallback.
cUIButton::Style read_button_style(const cDovValue& definition, const char* key, const cUIButton::Style& fallback) {
    if (definition.is_nil() || !definition.has_key(key)) return fallback;
    return cUIButton::Style(definition.at(key));
}

// The style is copied, so the caller's may go away. The requests come last because they read the
// images in _style and need _owner.
cUIButton::cUIButton(const UIInternalParam& param, std::string text, const Style& style, const UIFlags& flags)
    : iUI(param, flags, BUTTON), cLocalizedWidget(*param._owner), _text(std::move(text)), _style(style) {
    _request_all();
}

// The style reads the widget's own definition, so "Font" and the image keys stand beside "Text"
// and not in a nested member.
cUIButton::cUIButton(const UIExternalParam& param)
    : iUI(param, BUTTON), cLocalizedWidget(*param._owner), _text(ui_member(param.definition, "Text", "").to_string()),
      _style(param.definition) {
    _request_all();
}

void cUIButton::_request_all() {
    // Stands before the try block: when this throws, no texture has been requested and the catch
    // has nothing to undo.
    request_asset();
    const cUIImageParam* images[] = {&_style.unpressed, &_style.pressed, &_style.highlight};
    int requested = 0;
    try {
        // The count rises only after a request returns. If the second image throws, requested is 1
        // and the catch releases just the first image, then the asset.
        for (; requested < 3; ++requested) images[requested]->request_texture(*_owner);
    } catch (...) {
        // No destructor runs for a button that was never built.
        while (requested > 0) release_texture_quietly(*images[--requested], *_owner);
        release_asset();
        throw;
    }
}

// The asset is released here, while _style and this class's get_localization_name still exist; in
// a base destructor both would already be gone.
cUIButton::~cUIButton() {
    release_asset();
    for (const cUIImageParam* image : {&_style.unpressed, &_style.pressed, &_style.highlight})
        release_texture_quietly(*image, *_owner);
}

void cUIButton::set_text(const std::string& text) {
    _text = text;
    set_stale();
}

// The text is brought up to date before any early return, so a disabled or unfocused button still
// follows set_text.
void cUIButton::update(const UIUpdateParam& param) {
    iUI::update(param);
    update_text(_text);
    cApiInput* input = _owner->get_input();
    // Losing focus, activity or input in mid-press drops the press silently: no release callback
    // runs and no "ButtonReleased" is sent. The empty test also guards inputs[0] below.
    if (!param.active || !has_focus() || !_enabled || !input || param.inputs.empty()) {
        _pressed = false;
        return;
    }
    const int click = param.inputs[0];
    if (input->is_pressed(click)) {
        static const std::uint64_t pressed_id = hash64("ButtonPressed");
        trigger();
        // Set before the callbacks and the event, so listeners that ask is_pressed see true.
        _pressed = true;
        _press_callbacks.run();
        send_ui_event(pressed_id, *this);
    }
    // Tested after the press, so an input that goes down and up within one update reports both, in
    // that order. Needing _pressed keeps a release from being reported when no press was recorded
    // here.
    if (!input->hold(click) && _pressed) {
        static const std::uint64_t released_id = hash64("ButtonReleased");
        _pressed = false;
        _release_callbacks.run();
        send_ui_event(released_id, *this);
    }
}

void cUIButton::draw(const UIDrawParam& param) {
    if (param.graphics) {
        cApiGraphics& graphics = *param.graphics;
        const bool hovered = hit_test(param.cursor);
        // A selected button shows the pressed image too, but its text moves only for _pressed.
        const bool active = _pressed || _selected;
        const cUIImageParam& image = _style.get_image(active, hovered);
        graphics.draw2d->draw_clip(get_top_left(), get_size(), image.to_clip(*_owner), image.tint,
                                   cDrawOptions::plain());
        const std::string& shown = get_localized_text();
        if (!shown.empty()) {
            // The scope must stay alive until draw_text has run, so both sit in the same block.
            const cUIFontScope font(graphics, _style.text, *_owner);
            cColor colour = _style.text.shown_tint(_enabled);
            if (!hovered) colour *= _style.nonhighlighted_tint;
            const long long shift = _pressed ? 1 : 0;
            // The text is centred on the widget: at (10, 20) with size 100 by 30 the anchor is
            // (60, 35), and (61, 36) while pressed.
            const cVector2D<long long> anchor = get_top_left() + get_size() / 2LL + cVector2D<long long>(shift, shift);
            const std::int16_t size = _style.text.size;
            graphics.draw2d->draw_text(anchor, size, text_advance(size), shown, colour, cTextStyle::centred(),
                                       static_cast<std::uint16_t>(-1));
        }
    }
    iUI::draw(param);
}

// shared_from_this needs a button already owned by a shared_ptr, so this can't be called from a
// constructor.
std::shared_ptr<cQuenVar> cUIButton::make_script_value(cQuenContext&) {
    return make_widget_variable<cQuenVarUIButton>(std::static_pointer_cast<cUIButton>(shared_from_this()));
}

}  // namespace Ivra
