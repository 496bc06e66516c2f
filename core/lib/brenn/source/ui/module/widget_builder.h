// The widget builder's registry: one factory per element code, each making its widget from an
// iUI::UIExternalParam. The built-in kinds are registered by register_ui_widget_factories, an
// explicit call that iUI::build_widget makes once.
#pragma once

#include "asset/factory.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

using iUIFactory = iFactory<iUI, iUI::UIExternalParam>;

// Registers every built-in widget kind; later calls do nothing.
void register_ui_widget_factories();

}  // namespace Ivra
