// The widget script values: the text and Dov forms, the stream refusal, the property tables of
// the six kinds that have properties, make_ui_frame_variable and the kinds' type names.
#include "api/quen_var_widget.h"

#include "api/quen_var_widget_kinds.h"
#include "dov_value.h"
#include "engine/quen_var_color.h"
#include "ui/module/module_ui.h"
#include "values/quen_exception.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

// Gives widget script values their names, text form and property tables, and instantiates their
// shared class template. Text runs from to_dov through to_string to quen_widget_text, which reads
// the live widget on each call. Properties are chosen by type id, and each entry carries an
// accessor that finds the field in the host's widget when it is called, so a table holds no widget
// of its own.
#define IVRA_QUEN_WIDGET_NAMES(NAME, TYPE_NAME, TAG) \
    const std::string NAME::TypeName = TYPE_NAME;    \
    const std::string NAME::Tag = TAG;

// TypeName is what get_type_name returns, Tag is the prefix of the text form. Both are built
// during static initialization, so static objects in other source files must not rely on them.
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIButton, "UIButton", "BUTTON")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIDirBox, "UIDirBox", "DIRBOX")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIDropdown, "UIDropdown", "DROPDOWN")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIFileBox, "UIFileBox", "FILEBOX")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIFrame, "UIFrame", "FRAME")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIFrameGrid, "UIFrameGrid", "FRAMEGRID")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIFrameTabs, "UIFrameTabs", "FRAMETABS")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIImage, "UIImage", "IMAGE")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIImageSampler, "UIImageSampler", "IMAGESAMPLER")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIInputConfigAnalog, "UIInputConfigAnalog", "INPUTCONFIGANALOG")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIInputConfigDigital, "UIInputConfigDigital", "INPUTCONFIGDIGITAL")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUILabel, "UILabel", "LABEL")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIListBox, "UIListBox", "LISTBOX")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIProgressBar, "UIProgressBar", "PROGRESSBAR")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIRadio, "UIRadio", "RADIO")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUIScrollbar, "UIScrollbar", "SCROLLBAR")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUISlider, "UISlider", "SLIDER")
IVRA_QUEN_WIDGET_NAMES(cQuenVarUITextField, "UITextField", "TEXTFIELD")

#undef IVRA_QUEN_WIDGET_NAMES

namespace {

// The field of the host value's widget; null when it refers to none.
template <class tWidget, class tField, const tField& (tWidget::*read)() const>
void* widget_field(cQuenVar& host) {
    // The cast is not checked at run time: tWidget must be the widget class of the kind whose
    // table holds this accessor, such as cUIButton for quen_type_ui_button.
    auto* widget = static_cast<tWidget*>(host.get_pvalue());
    // The widget itself is not const: the view may write where its definition allows.
    return widget ? const_cast<tField*>(&(widget->*read)()) : nullptr;
}

template <class tWidget, class tField, const tField& (tWidget::*read)() const>
cQuenVar::InternalPropertyDef view(uint32_t type_id, bool writable) {
    // The getter is a template argument, so each property gets its own plain function. As that
    // function returns an untyped pointer, type_id must match tField: bool goes with
    // quen_type_boolean, std::string with quen_type_string.
    return cQuenVar::InternalPropertyDef(type_id, &widget_field<tWidget, tField, read>, writable);
}

}  // namespace

std::string quen_widget_text(const iUI* widget, const std::string& tag) {
    std::string text = "[" + tag;
    if (widget) {
        // The first child follows a space and later ones a comma: children a and b of types named
        // LABEL and BUTTON, under tag FRAME, could give "[FRAME LABEL:a, BUTTON:b]".
        const char* separator = " ";
        // The children map is ordered by the hash of the names.
        for (const auto& [key, child] : widget->get_children()) {
            const auto type = child->get_type();
            text += separator;
            // The range test keeps an unlisted type from indexing outside type_names; such a child
            // is shown under the CUSTOM name.
            text += type >= 0 && type < iUI::TYPE_COUNT ? iUI::type_names[type] : iUI::type_names[iUI::CUSTOM];
            text += ":" + child->get_name();
            separator = ", ";
        }
    }
    return text + "]";
}

void quen_throw_widget_stream(const cQuenContextStated& context, const char* operation) {
    throw exQuenInvalidType(context, std::string("Attempt to call ") + operation + " targeting an ui type variable");
}

tQuenPropertyTable quen_widget_properties(cQuenContextStated& context, uint32_t type_id) {
    // The first switch lets kinds without properties leave before the module is asked for, so
    // their tables can be made without it. A kind that gains properties must be added to both
    // switches; if it is only in the second, its table stays empty.
    switch (type_id) {
    case quen_type_ui_button:
    case quen_type_ui_dir_box:
    case quen_type_ui_file_box:
    case quen_type_ui_image:
    case quen_type_ui_label:
    case quen_type_ui_text_field:
        // These kinds need the interface module, as their widgets do.
        context.get_module_ref(cModuleUI::get_display_name());
        break;
    default:
        return {};
    }
    switch (type_id) {
    case quen_type_ui_button:
        // The false marks the view as not writable, although widget_field yields a non-const
        // pointer; this flag is what sets the property apart from the image's colour.
        return {{"pressed", view<cUIButton, bool, &cUIButton::is_pressed>(quen_type_boolean, false)},
                {"text", view<cUIButton, std::string, &cUIButton::get_text>(quen_type_string, false)}};
    case quen_type_ui_dir_box:
        return {{"path", view<cUIDirBox, std::string, &cUIDirBox::get_path>(quen_type_string, false)}};
    case quen_type_ui_file_box:
        return {{"filter", view<cUIFileBox, std::string, &cUIFileBox::get_filter>(quen_type_string, false)},
                {"path", view<cUIFileBox, std::string, &cUIFileBox::get_path>(quen_type_string, false)}};
    case quen_type_ui_image:
        // The one writable property here. The accessor hands out the colour field itself, so no
        // setter of cUIImage is called on this path.
        return {{"color", view<cUIImage, cColor, &cUIImage::get_color>(cQuenVarColor::VarTypeId, true)}};
    case quen_type_ui_label:
        return {{"text", view<cUILabel, std::string, &cUILabel::get_text>(quen_type_string, false)}};
    case quen_type_ui_text_field:
        return {{"text", view<cUITextField, std::string, &cUITextField::get_text>(quen_type_string, false)}};
    // Not reached while both switches list the same kinds; it gives every path a return value.
    default:
        return {};
    }
}

template <class Derived, class tWidget>
cDovValue _cQuenVarWidget<Derived, tWidget>::to_dov() const {
    // The Dov form is the display text as a string: it names the direct children but holds none of
    // the widget's state.
    return cDovValue(to_string());
}

template <class Derived, class tWidget>
std::string _cQuenVarWidget<Derived, tWidget>::to_string() const {
    return quen_widget_text(this->get_pointer_ref().get(), Derived::Tag);
}

std::shared_ptr<cQuenVarUIFrame> make_ui_frame_variable(cQuenContextStated&, std::shared_ptr<cUIFrame> frame,
                                                        int32_t scope_depth, uint32_t flags) {
    // The context is not needed to make the value, and a null frame is passed on without a test.
    return make_widget_variable<cQuenVarUIFrame>(std::move(frame), scope_depth, flags);
}

#define IVRA_INSTANTIATE(V) template class _cQuenVarWidget<V, V::tWidget>;
// The template's to_dov and to_string are defined in this source file, so other files link against
// these instantiations. They must follow the definitions, and a new kind has to be in the list to
// get them.
IVRA_QUEN_WIDGET_KINDS(IVRA_INSTANTIATE)
#undef IVRA_INSTANTIATE

}  // namespace Ivra
