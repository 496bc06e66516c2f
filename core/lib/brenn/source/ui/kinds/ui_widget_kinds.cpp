// The factories of the image, label, button, text field and radio kinds.
#include "ui/kinds/ui_widget_kinds.h"

#include "ui/kinds/ui_button.h"
#include "ui/kinds/ui_image.h"
#include "ui/kinds/ui_label.h"
#include "ui/kinds/ui_radio.h"
#include "ui/kinds/ui_text_field.h"
#include "ui/module/widget_builder.h"

namespace Ivra {

void register_ui_widget_kinds() {
    // Function-local, so no linker can drop them; they live for the whole run.
    static const cFactory<iUI, cUIButton, iUI::UIExternalParam> button(iUI::BUTTON);
    static const cFactory<iUI, cUIImage, iUI::UIExternalParam> image(iUI::IMAGE);
    static const cFactory<iUI, cUILabel, iUI::UIExternalParam> label(iUI::LABEL);
    static const cFactory<iUI, cUIRadio, iUI::UIExternalParam> radio(iUI::RADIO);
    static const cFactory<iUI, cUITextField, iUI::UIExternalParam> text_field(iUI::TEXTFIELD);
}

}  // namespace Ivra
