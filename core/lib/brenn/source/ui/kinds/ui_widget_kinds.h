// The factories of the image, label, button, text field and radio kinds.
#pragma once

namespace Ivra {

// Registers them under their element codes; called once by the widget builder's registration.
void register_ui_widget_kinds();

}  // namespace Ivra
