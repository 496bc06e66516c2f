// cUITextField: the editable text box. A held click starts editing and places the caret; while
// editing it polls the keys it knows each frame: characters, Space, Enter (with new lines),
// Backspace, Delete, the caret keys and a shift selection. It sends "TextFieldSelect" when a
// click places the caret and "TextFieldChanged" when an editing pass changed the length.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/widget/ui_image_param.h"
#include "ui/module/ui_text_style.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUITextField : public iUI {
public:
    struct Style {
        cUITextStyle text = default_text_style();
        cUIImageParam background = default_image_style();
        // 0: no limit.
        std::int32_t max_length = 256;
        bool word_wrap = false;
        bool can_new_line = false;
        bool obscure = false;
        bool centered = false;
    };
    // Built once: the default text style, no background image (the default one is drawn), 256.
    static const Style& default_style();

    cUITextField(const UIInternalParam& param, const std::string& text, const Style& style = default_style(),
                 const UIFlags& flags = default_flags);
    // The base's keys, then "Centered", "Obscure", "CanNewLine", "WordWrap", "MaxLength",
    // "Background", "Font" and "Text".
    explicit cUITextField(const UIExternalParam& param);

    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;
    // The editing pass of one frame.
    virtual void handle_keys();

    const std::string& get_text() const { return _text; }
    // Cut to the maximum length when there is one; caret and anchor at the end.
    void set_text(const std::string& text);
    // Removes the bytes between caret and anchor; false when there are none.
    bool delete_selection();

    const Style& get_style() const { return _style; }
    bool is_editing() const { return _editing; }
    void set_editing(bool editing) { _editing = editing; }
    long long get_caret() const { return _caret; }
    long long get_anchor() const { return _anchor; }

private:
    long long _length() const { return static_cast<long long>(_text.size()); }
    long long _advance() const;
    long long _line_height() const;
    long long _columns() const;
    void _place_caret(const cVector2D<long long>& cursor, bool shift);
    void _caret_up();
    void _caret_down();
    void _insert(char c);
    void _draw_caret_and_selection(cApiGraphics& graphics) const;

    Style _style;
    std::string _text;
    bool _editing = false;
    long long _caret = -1;
    long long _anchor = -1;
};

}  // namespace Ivra
