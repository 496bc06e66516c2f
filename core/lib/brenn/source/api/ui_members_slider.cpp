// The own members of "UISlider" and "UIProgressBar": float values, widened on the way out and
// rounded to the nearest float on the way in.
#include "api/ui_members.h"
#include "ui/kinds/ui_progress_bar.h"
#include "ui/kinds/ui_slider.h"

namespace Ivra {

void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUISlider*) {
    using V = cQuenVarUISlider;
    using tThis = cQuenThis<V>;
    ui_bind_adder<V, &cUISlider::add_slider_grab_callback>(c, t, "add_grab_callback");
    ui_bind_adder<V, &cUISlider::add_slider_release_callback>(c, t, "add_release_callback");
    ui_bind_adder<V, &cUISlider::add_slider_change_callback>(c, t, "add_change_callback");
    quen_bind_member(c, t, "get_value", [](tThis self) { return static_cast<double>(self->get_ref()->get_value()); }, {});
    quen_bind_member(c, t, "set_value", [](tThis self, double value) { self->get_ref()->set_value(ui_nearest_float(value)); }, {{"Value"}});
}

void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIProgressBar*) {
    using tThis = cQuenThis<cQuenVarUIProgressBar>;
    quen_bind_member(c, t, "get_value", [](tThis self) { return static_cast<double>(self->get_ref()->get_value()); }, {});
    quen_bind_member(c, t, "set_value", [](tThis self, double value) { self->get_ref()->set_value(ui_nearest_float(value)); }, {{"Value"}});
}

}  // namespace Ivra
