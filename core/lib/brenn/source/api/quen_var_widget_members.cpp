// The member tables of the widget script values.
#include "api/quen_var_widget.h"
#include "api/ui_members.h"

#include "context/quen_function.h"
#include "ui/ui_button.h"
#include "ui/ui_frame.h"
#include "ui/ui_image.h"
#include "ui/ui_label.h"
#include "ui/ui_radio.h"
#include "ui/ui_text_field.h"

namespace Ivra {

// The seven common members, then the kind's own (ui_members_<kind>.cpp).
template <class Derived, class tWidget>
cQuenFunctionTable _cQuenVarWidget<Derived, tWidget>::register_members(cQuenContextStated& context) {
    cQuenFunctionTable table;
    register_widget_members<Derived>(table, context);
    register_own_members(table, context, static_cast<Derived*>(nullptr));
    return table;
}

template cQuenFunctionTable _cQuenVarWidget<cQuenVarUIButton, cUIButton>::register_members(cQuenContextStated&);
template cQuenFunctionTable _cQuenVarWidget<cQuenVarUIFrame, cUIFrame>::register_members(cQuenContextStated&);
template cQuenFunctionTable _cQuenVarWidget<cQuenVarUIImage, cUIImage>::register_members(cQuenContextStated&);
template cQuenFunctionTable _cQuenVarWidget<cQuenVarUILabel, cUILabel>::register_members(cQuenContextStated&);
template cQuenFunctionTable _cQuenVarWidget<cQuenVarUIRadio, cUIRadio>::register_members(cQuenContextStated&);
template cQuenFunctionTable _cQuenVarWidget<cQuenVarUITextField, cUITextField>::register_members(cQuenContextStated&);

}  // namespace Ivra
