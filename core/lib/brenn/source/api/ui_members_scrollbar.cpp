// The own members of "UIScrollbar".
#include "api/ui_members.h"
#include "ui/frame/ui_scrollbar.h"

namespace Ivra {

// set_value clamps to 0 .. the maximum; set_max leaves the position where it is.
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIScrollbar*) {
    using V = cQuenVarUIScrollbar;
    using tThis = cQuenThis<V>;
    // The script names drop the "scrollbar" part of the widget's method names; the slider's adders
    // use the same three short names.
    ui_bind_adder<V, &cUIScrollbar::add_scrollbar_grab_callback>(c, t, "add_grab_callback");
    ui_bind_adder<V, &cUIScrollbar::add_scrollbar_release_callback>(c, t, "add_release_callback");
    ui_bind_adder<V, &cUIScrollbar::add_scrollbar_change_callback>(c, t, "add_change_callback");
    quen_bind_member(c, t, "get_value", [](tThis self) { return static_cast<long long>(self->get_ref()->get_value()); }, {});
    // The cut to 16 bits comes before the widget's clamp: 40000 arrives as -25536 and so ends at
    // 0, not at the maximum.
    quen_bind_member(c, t, "set_value", [](tThis self, long long value) { self->get_ref()->set_value(ui_low16(value)); }, {{"Value"}});
    quen_bind_member(c, t, "get_max", [](tThis self) { return static_cast<long long>(self->get_ref()->get_max_value()); }, {});
    // Cut in the same way, so 32767 is the largest maximum a script can set, and 65537 sets 1.
    quen_bind_member(c, t, "set_max", [](tThis self, long long value) { self->get_ref()->set_max_value(ui_low16(value)); }, {{"Maximum"}});
}

}  // namespace Ivra
