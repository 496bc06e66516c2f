// What the member tables of the widget script values share: the seven common members, the
// adder that attaches a script function to an event and its binding, the entry check, and one
// declaration per kind of the function that adds the kind's own members (ui_members_<kind>.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/quen_var_widget.h"
#include "api/ui_script_callback.h"
#include "api/ui_script_numbers.h"
#include "binding/quen_binding.h"
#include "ui/widget/ui_widget.h"
#include "values/quen_var_function.h"

namespace Ivra {

using tUIContext = cQuenContextStated;
using tUIFunction = std::shared_ptr<cQuenVarFunction>;

// The body of every adder: Callback goes to the event of add on the host's widget; the id the
// widget hands out is dropped (the binding returns nil).
template <class V, auto add>
void ui_attach(tUIContext& context, cQuenThis<V> self, const tUIFunction& callback) {
    const auto widget = self->get_ref();
    ((*widget).*add)(cUIScriptCallback(context, callback, self.get_var(), widget));
}

// The event type of an adder (int W::add_x(std::function<void(A...)>)), and the script types
// of its arguments.
template <class W, class tEvent>
tEvent ui_event_of(int (W::*)(tEvent));
template <class... A>
std::vector<std::uint32_t> ui_event_types(const std::function<void(A...)>*) {
    return {ui_script_type<A>()...};
}

// Binds name to attach a script function to the event of add; its parameter "Callback"
// records the types the event calls the function with, read off add's own signature.
template <class V, auto add>
void ui_bind_adder(tUIContext& c, cQuenFunctionTable& t, const std::string& name) {
    cQuenFunctionParameterDescriptor callback("Callback");
    callback.called_with = ui_event_types(static_cast<decltype(ui_event_of(add))*>(nullptr));
    quen_bind_member(c, t, name, &ui_attach<V, add>, {callback});
}

// The parent's own value (flags 5); at the root "get_parent called on root level UI".
tQuenVarPtr ui_parent_value(tUIContext& context, const iUI& widget);
// index when it names one of count entries, else exQuenOutOfBounds.
std::int64_t ui_checked_entry(tUIContext& context, std::int64_t index, std::int64_t count, const std::string& kind);

// The entry of dropdown and radio get_entry: the low 32 bits of index, -1 (the text "") for a
// negative one, exQuenOutOfBounds at or past count.
std::int32_t ui_option_entry(tUIContext& context, long long index, std::int64_t count, const std::string& kind);

template <class V>
void register_widget_members(cQuenFunctionTable& t, tUIContext& c) {
    using tThis = cQuenThis<V>;
    using W = typename V::tWidget;
    quen_bind_member(c, t, "_Ctor", [](tUIContext& c, cQuenVarRef<V> source) {
        auto value = std::make_shared<V>(c, -1, VF_NONE, tQuenConstraints());
        value->set_ref(source->get_ref());
        return value;
    }, {{"Source"}});
    quen_bind_member(c, t, "child_count", [](tThis self) { return static_cast<long long>(self->get_ref()->get_child_count()); }, {});
    quen_bind_member(c, t, "get_parent", [](tUIContext& c, tThis self) { return ui_parent_value(c, *self->get_ref()); }, {});
    ui_bind_adder<V, &W::add_trigger_callback>(c, t, "add_trigger_callback");
    ui_bind_adder<V, &W::add_death_callback>(c, t, "add_death_callback");
    ui_bind_adder<V, &W::add_click_press_callback>(c, t, "add_click_press_callback");
    ui_bind_adder<V, &W::add_click_release_callback>(c, t, "add_click_release_callback");
}

// The own members of each kind, after the common ones; the four kinds without any add none.
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIButton*);
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIDirBox*);
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIDropdown*);
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIFileBox*);
inline void register_own_members(cQuenFunctionTable&, tUIContext&, cQuenVarUIFrame*) {}
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIFrameGrid*);
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIFrameTabs*);
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIImage*);
inline void register_own_members(cQuenFunctionTable&, tUIContext&, cQuenVarUIImageSampler*) {}
inline void register_own_members(cQuenFunctionTable&, tUIContext&, cQuenVarUIInputConfigAnalog*) {}
inline void register_own_members(cQuenFunctionTable&, tUIContext&, cQuenVarUIInputConfigDigital*) {}
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUILabel*);
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIListBox*);
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIProgressBar*);
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIRadio*);
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIScrollbar*);
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUISlider*);
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUITextField*);

}  // namespace Ivra
