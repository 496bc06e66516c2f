// The font scope and the event messages of the widgets.
#include "ui/widget/ui_widget_text.h"

#include "app/message_router.h"
#include "graphics/graphics_groups.h"
#include "services/api_input.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_text_style.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

// Stores the current texture before the style binds its font, so the destructor can put it back;
// the other two functions send a temporary message and test the first input.
cUIFontScope::cUIFontScope(cApiGraphics& graphics, const cUITextStyle& style, cModuleUI& owner)
    : _graphics(graphics), _saved(graphics.textures->get_current()) {
    style.bind(owner);
}

cUIFontScope::~cUIFontScope() { _graphics.textures->set_current(_saved); }

void send_ui_event(std::uint64_t id, const iUI& sender, const void* payload) {
    iUI::message_router().send(cMessage(id, &sender, payload));
}

bool ui_click_pressed(const cModuleUI& owner, std::span<const int> inputs) {
    const cApiInput* input = owner.get_input();
    // A module without input or an empty span counts as not pressed, which keeps inputs[0] in
    // range.
    return input && !inputs.empty() && input->is_pressed(inputs[0]);
}

}  // namespace Ivra
