// cUIButton: the clickable widget: three images by state, a centred text that a localization
// asset may translate, press and release callbacks and the messages "ButtonPressed" and
// "ButtonReleased". Its style is also the dropdown's and the tab buttons'.
// Elsewhere named: is_held/set_held for is_pressed/set_pressed, clip_for_state for get_clip.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/module/localized_widget.h"
#include "ui/widget/ui_image_param.h"
#include "ui/module/ui_text_style.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUIButton : public iUI, public cLocalizedWidget {
public:
    struct Style {
        // An unset image takes the default store image of its state.
        Style(const cUITextStyle& text, const cUIImageParam& unpressed, const cUIImageParam& pressed,
              const cUIImageParam& highlight, std::string localization, const cColor& nonhighlighted_tint);
        // "Font", "UnpressedImage", "PressedImage", "HighlightImage", "Localization",
        // "NonhighlightedTint"; the pressed and highlight images default to the unpressed one when given.
        explicit Style(const cDovValue& definition);

        // Pressed while active, else highlight while hovered, else unpressed.
        const cUIImageParam& get_image(bool active, bool hovered) const;
        cTextureClip get_clip(cModuleUI& owner, bool active, bool hovered) const;
        const cColor& get_tint(bool active, bool hovered) const { return get_image(active, hovered).tint; }

        cUITextStyle text;
        cUIImageParam unpressed;
        cUIImageParam pressed;
        cUIImageParam highlight;
        std::string localization;
        cColor nonhighlighted_tint{1, 1, 1, 1};
    };
    // Built once: the default text style and the three default images.
    static const Style& default_style();

    cUIButton(const UIInternalParam& param, std::string text, const Style& style, const UIFlags& flags = default_flags);
    // The base's keys, "Text" and the style's keys of the same definition.
    explicit cUIButton(const UIExternalParam& param);
    // Releases the localization, then the images; failures are logged.
    ~cUIButton() override;

    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;
    const std::string& get_localization_name() const override { return _style.localization; }

    const std::string& get_text() const { return _text; }
    void set_text(const std::string& text);
    // A reference: the script property "pressed" views the field.
    const bool& is_pressed() const { return _pressed; }
    void set_pressed(bool pressed) { _pressed = pressed; }
    bool is_held() const { return _pressed; }
    void set_held(bool held) { _pressed = held; }
    bool is_selected() const { return _selected; }
    void set_selected(bool selected) { _selected = selected; }
    const Style& get_style() const { return _style; }

    int add_button_press_callback(std::function<void()> callback) { return _press_callbacks.add(std::move(callback)); }
    int add_button_release_callback(std::function<void()> callback) {
        return _release_callbacks.add(std::move(callback));
    }
    void run_press_callbacks() { _press_callbacks.run(); }
    void run_release_callbacks() { _release_callbacks.run(); }

private:
    // The localization and the three images; what was requested is released when one fails.
    void _request_all();

    std::string _text;
    bool _pressed = false;
    bool _selected = false;
    cUICallbackMap<void()> _press_callbacks;
    cUICallbackMap<void()> _release_callbacks;
    Style _style;
};

// A pressed or highlight image of a definition: the key's entry, else the "UnpressedImage"
// entry, else the fallback.
cUIImageParam read_state_image(const cDovValue& definition, const char* key, const cUIImageParam& fallback);

// The member under key as a button style, or a copy of the fallback when absent.
cUIButton::Style read_button_style(const cDovValue& definition, const char* key, const cUIButton::Style& fallback);

}  // namespace Ivra
