// cUILabel: one text, its own or a localization asset's entry for it, wrapped to the widget's
// width and drawn from the corner or centred; a press sends "LabelPressed".
#pragma once

#include <memory>
#include <string>

#include "ui/module/localized_widget.h"
#include "ui/module/ui_text_style.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUILabel : public iUI, public cLocalizedWidget {
public:
    // line: the text style, centred (the flag) and the localization asset's id (the text).
    cUILabel(const UIInternalParam& param, std::string text, const TextLine& line, const UIFlags& flags = default_flags);
    // The base's keys, "Text", "Localization", "Centered" (true) and "Font".
    explicit cUILabel(const UIExternalParam& param);
    ~cUILabel() override;

    void update(const UIUpdateParam& param) override;
    void draw(const UIDrawParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;
    const std::string& get_localization_name() const override { return _line.text; }

    const std::string& get_text() const { return _text; }
    // The text shown follows at the next update, wrapped to the width of that moment.
    void set_text(const std::string& text);
    const TextLine& get_line() const { return _line; }

    // Breaks every line of text after each run of columns characters; nothing for columns <= 1.
    static void wrap(std::string& text, long long columns);

private:
    std::string _text;
    TextLine _line;
};

}  // namespace Ivra
