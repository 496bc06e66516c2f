// The own members of "UIButton".
#include "api/ui_members.h"
#include "ui/kinds/ui_button.h"

namespace Ivra {

void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIButton*) {
    using V = cQuenVarUIButton;
    quen_bind_member(c, t, "add_button_press_callback", &ui_attach<V, &cUIButton::add_button_press_callback>, {{"Callback"}});
    quen_bind_member(c, t, "add_button_release_callback", &ui_attach<V, &cUIButton::add_button_release_callback>, {{"Callback"}});
    quen_bind_member(c, t, "set_text", [](cQuenThis<V> self, const std::string& text) { self->get_ref()->set_text(text); }, {{"Text"}});
}

}  // namespace Ivra
