// The own members of "UIButton".
#include "api/ui_members.h"
#include "ui/kinds/ui_button.h"

namespace Ivra {

// Adds the button's press and release adders and its text setter to the table after the common
// members; the unnamed pointer is null and serves only to pick this overload.
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIButton*) {
    using V = cQuenVarUIButton;
    ui_bind_adder<V, &cUIButton::add_button_press_callback>(c, t, "add_button_press_callback");
    ui_bind_adder<V, &cUIButton::add_button_release_callback>(c, t, "add_button_release_callback");
    quen_bind_member(c, t, "set_text", [](cQuenThis<V> self, const std::string& text) { self->get_ref()->set_text(text); }, {{"Text"}});
}

}  // namespace Ivra
