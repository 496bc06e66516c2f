// The capture scope, the quit request and the row layouts of the input-configuration rows.
#include "ui/input/ui_input_capture.h"

#include "app/application.h"
#include "input/module_quit_key.h"
#include "services/api_input.h"
#include "ui/module/module_ui.h"

namespace Ivra {

cUICaptureScope::cUICaptureScope(cApiInput& input)
    : _input(input), _locked(input.is_mouse_locked()), _hidden(input.is_mouse_hidden()) {
    input.set_mouse_locked(true);
    input.set_mouse_hidden(true);
}

cUICaptureScope::~cUICaptureScope() {
    _input.set_mouse_locked(_locked);
    _input.set_mouse_hidden(_hidden);
}

namespace {

bool any_triggered(const cModuleQuitKey& quit, cApiInput& input) {
    for (const cInputDigital& binding : quit.get_bindings())
        if (binding.is_triggered(input)) return true;
    return false;
}

}  // namespace

bool ui_quit_requested(cModuleUI& owner, cApiInput& input) {
    cApplication& application = owner.get_application();
    if (application.has_module<cModuleQuitKey>()) return any_triggered(application.get_module<cModuleQuitKey>(), input);
    // Only a holder of the default bindings here: it is never added to the application.
    const cModuleQuitKey defaults(application);
    return any_triggered(defaults, input);
}

cInterfaceLayout row_layout(const AxisDefinition& x) {
    cInterfaceLayout layout;
    layout.set_axes(x, AxisDefinition());
    return layout;
}

const cTextureClip& untextured_clip() {
    static const cTextureClip clip(0, -1, 0, 0, 1, 1, cTextureClip::default_sub_zone(), 0);
    return clip;
}

}  // namespace Ivra
