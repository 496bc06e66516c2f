// The widget script values: _cQuenVarWidget, a value over cQuenVar_RefPtr that refers to one
// interface widget (never copying it), and its eighteen kinds, with make_ui_frame_variable.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "values/quen_var_basic.h"

namespace Ivra {

class cQuenFunctionTable;
class iUI;
class cUIButton;
class cUIDirBox;
class cUIDropdown;
class cUIFileBox;
class cUIFrame;
class cUIFrameGrid;
class cUIFrameTabs;
class cUIImage;
class cUIImageSampler;
class cUIInputConfigAnalog;
class cUIInputConfigDigital;
class cUILabel;
class cUIListBox;
class cUIProgressBar;
class cUIRadio;
class cUIScrollbar;
class cUISlider;
class cUITextField;

// Type ids of the widget script types, fixed: saved data names them.
inline constexpr uint32_t quen_type_ui_button = 0x410000;
inline constexpr uint32_t quen_type_ui_dir_box = 0x410001;
inline constexpr uint32_t quen_type_ui_dropdown = 0x410002;
inline constexpr uint32_t quen_type_ui_file_box = 0x410003;
inline constexpr uint32_t quen_type_ui_frame = 0x410004;
inline constexpr uint32_t quen_type_ui_frame_grid = 0x410005;
inline constexpr uint32_t quen_type_ui_frame_tabs = 0x410006;
inline constexpr uint32_t quen_type_ui_image = 0x410007;
inline constexpr uint32_t quen_type_ui_image_sampler = 0x410008;
inline constexpr uint32_t quen_type_ui_input_config_analog = 0x410009;
inline constexpr uint32_t quen_type_ui_input_config_digital = 0x41000a;
inline constexpr uint32_t quen_type_ui_label = 0x41000b;
inline constexpr uint32_t quen_type_ui_list_box = 0x41000c;
inline constexpr uint32_t quen_type_ui_progress_bar = 0x41000d;
inline constexpr uint32_t quen_type_ui_radio = 0x41000e;
inline constexpr uint32_t quen_type_ui_scrollbar = 0x41000f;
inline constexpr uint32_t quen_type_ui_slider = 0x410010;
inline constexpr uint32_t quen_type_ui_text_field = 0x410011;

// The flags of a value a widget makes of itself (mutable, external), and of a frame value made
// for a frame grid or tab entry (mutable, reference, external).
inline constexpr uint32_t quen_widget_value_flags = VF_MUTABLE | VF_EXTERNAL;
inline constexpr uint32_t quen_widget_entry_flags = VF_MUTABLE | VF_REFERENCE | VF_EXTERNAL;

using tQuenPropertyTable = std::map<std::string, cQuenVar::InternalPropertyDef, std::less<>>;

// The text form shared by all kinds: "[" + tag, the direct children as " TAG:name" joined by
// ", " in the order of their name hashes, then "]". No widget: the bracketed tag alone.
std::string quen_widget_text(const iUI* widget, const std::string& tag);
// The property table of a kind by its type id: empty for twelve kinds; the other six need the
// context's "UI" entry (exQuenModuleNotFound without one).
tQuenPropertyTable quen_widget_properties(cQuenContextStated& context, uint32_t type_id);
[[noreturn]] void quen_throw_widget_stream(const cQuenContextStated& context, const char* operation);

// One widget kind: Derived names VarTypeId, TypeName and Tag; tWidget is its widget class.
// Equality is identity of the widget (cQuenVar_RefPtr); values never enter the value stream.
template <class Derived, class tWidgetClass>
class _cQuenVarWidget : public cQuenVar_RefPtr<tWidgetClass> {
public:
    using tWidget = tWidgetClass;
    static constexpr uint32_t ConstraintCount = 0;

    _cQuenVarWidget(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
        : cQuenVar_RefPtr<tWidgetClass>(scope_depth, flags, constraints) {}
    // The same without a context, which no widget value needs.
    _cQuenVarWidget(int32_t scope_depth, uint32_t flags) : cQuenVar_RefPtr<tWidgetClass>(scope_depth, flags, {}) {}

    uint32_t get_type_id() const override { return Derived::VarTypeId; }
    const std::string& get_type_name() const override { return Derived::TypeName; }
    cDovValue to_dov() const override;
    std::string to_string() const override;
    // Only with AllowRef: a reference to the same widget (the property binding is not copied).
    tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
        return this->template clone_as<Derived>(context, make_mutable, allow_ref);
    }
    void serialize(cQuenContextStated& context, std::ostream&) override {
        quen_throw_widget_stream(context, "serialize");
    }
    void deserialize(cQuenContextStated& context, std::istream&) override {
        quen_throw_widget_stream(context, "deserialize");
    }
    void forward_set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) {
        this->set_from_variable(context, rvalue);
    }

    // A copy of the widget reference; empty when the value refers to none.
    std::shared_ptr<tWidgetClass> get_ref() const { return this->get_pointer(); }

    // The members (quen_var_widget_members.cpp) and the properties of the kind.
    static cQuenFunctionTable register_members(cQuenContextStated& context);
    static tQuenPropertyTable register_properties(cQuenContextStated& context) {
        return quen_widget_properties(context, Derived::VarTypeId);
    }
};

#define IVRA_QUEN_WIDGET_KIND(NAME, WIDGET, TYPE_ID)                \
    class NAME : public _cQuenVarWidget<NAME, WIDGET> {             \
    public:                                                         \
        static constexpr uint32_t VarTypeId = TYPE_ID;              \
        static const std::string TypeName;                          \
        static const std::string Tag;                               \
        using _cQuenVarWidget::_cQuenVarWidget;                     \
    };

IVRA_QUEN_WIDGET_KIND(cQuenVarUIButton, cUIButton, quen_type_ui_button)
IVRA_QUEN_WIDGET_KIND(cQuenVarUIDirBox, cUIDirBox, quen_type_ui_dir_box)
IVRA_QUEN_WIDGET_KIND(cQuenVarUIDropdown, cUIDropdown, quen_type_ui_dropdown)
IVRA_QUEN_WIDGET_KIND(cQuenVarUIFileBox, cUIFileBox, quen_type_ui_file_box)
IVRA_QUEN_WIDGET_KIND(cQuenVarUIFrame, cUIFrame, quen_type_ui_frame)
IVRA_QUEN_WIDGET_KIND(cQuenVarUIFrameGrid, cUIFrameGrid, quen_type_ui_frame_grid)
IVRA_QUEN_WIDGET_KIND(cQuenVarUIFrameTabs, cUIFrameTabs, quen_type_ui_frame_tabs)
IVRA_QUEN_WIDGET_KIND(cQuenVarUIImage, cUIImage, quen_type_ui_image)
IVRA_QUEN_WIDGET_KIND(cQuenVarUIImageSampler, cUIImageSampler, quen_type_ui_image_sampler)
IVRA_QUEN_WIDGET_KIND(cQuenVarUIInputConfigAnalog, cUIInputConfigAnalog, quen_type_ui_input_config_analog)
IVRA_QUEN_WIDGET_KIND(cQuenVarUIInputConfigDigital, cUIInputConfigDigital, quen_type_ui_input_config_digital)
IVRA_QUEN_WIDGET_KIND(cQuenVarUILabel, cUILabel, quen_type_ui_label)
IVRA_QUEN_WIDGET_KIND(cQuenVarUIListBox, cUIListBox, quen_type_ui_list_box)
IVRA_QUEN_WIDGET_KIND(cQuenVarUIProgressBar, cUIProgressBar, quen_type_ui_progress_bar)
IVRA_QUEN_WIDGET_KIND(cQuenVarUIRadio, cUIRadio, quen_type_ui_radio)
IVRA_QUEN_WIDGET_KIND(cQuenVarUIScrollbar, cUIScrollbar, quen_type_ui_scrollbar)
IVRA_QUEN_WIDGET_KIND(cQuenVarUISlider, cUISlider, quen_type_ui_slider)
IVRA_QUEN_WIDGET_KIND(cQuenVarUITextField, cUITextField, quen_type_ui_text_field)

#undef IVRA_QUEN_WIDGET_KIND

// A new value of kind V referring to widget, as widgets make their own (iUI::make_script_value).
template <class V>
std::shared_ptr<V> make_widget_variable(std::shared_ptr<typename V::tWidget> widget, int32_t scope_depth = -1,
                                        uint32_t flags = quen_widget_value_flags) {
    auto value = std::allocate_shared<V>(cQuenPoolAllocator<V>(), scope_depth, flags);
    value->set_ref(std::move(widget));
    return value;
}

// A frame's value outside the type's create function: the frame's own, a scene's get_ui, the
// entries of frame grids and frame tabs (scope depth -1, flags 5 or 7).
std::shared_ptr<cQuenVarUIFrame> make_ui_frame_variable(cQuenContextStated& context, std::shared_ptr<cUIFrame> frame,
                                                        int32_t scope_depth = -1,
                                                        uint32_t flags = quen_widget_value_flags);

}  // namespace Ivra
