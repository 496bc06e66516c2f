// The own member of "UIImage".
#include "api/ui_members.h"
#include "ui/kinds/ui_image.h"

namespace Ivra {

// An unknown texture throws from the widget, which keeps the texture it had.
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIImage*) {
    quen_bind_member(c, t, "set_image", [](cQuenThis<cQuenVarUIImage> self, const std::string& name) { self->get_ref()->set_texture(name); }, {{"Texture"}});
}

}  // namespace Ivra
