// The own members of "UILabel" and "UITextField": the text setter.
#include "api/ui_members.h"
#include "ui/kinds/ui_label.h"
#include "ui/kinds/ui_text_field.h"

namespace Ivra {

void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUILabel*) {
    quen_bind_member(c, t, "set_text", [](cQuenThis<cQuenVarUILabel> self, const std::string& text) { self->get_ref()->set_text(text); }, {{"Text"}});
}

// The field cuts the text to its maximum length and puts both text positions at its end.
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUITextField*) {
    quen_bind_member(c, t, "set_text", [](cQuenThis<cQuenVarUITextField> self, const std::string& text) { self->get_ref()->set_text(text); }, {{"Text"}});
}

}  // namespace Ivra
