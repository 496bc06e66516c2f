// cModuleUI: the services it asks for and the loading of the default interface textures.
#include "ui/module/module_ui.h"

#include <stdexcept>

#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "app/application.h"
#include "graphics/api_graphics.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "services/api_input.h"
#include "ui/module/widget_builder.h"

namespace Ivra {

// The switch is read in the initializer list, before the body turns it on, so _kept holds the
// caller's setting. Scopes can therefore nest: an inner one finds true and puts true back, and the
// outermost one restores the original value. The graphics object is held by reference and must
// outlive the scope.
cLoadFlagScope::cLoadFlagScope(cApiGraphics& graphics) : _graphics(graphics), _kept(graphics.get_load_switch()) {
    _graphics.set_load_switch(true);
}

cLoadFlagScope::~cLoadFlagScope() { _graphics.set_load_switch(_kept); }

cModuleUI::cModuleUI(cApplication& application) : iModule(application) {}

cModuleUI::~cModuleUI() = default;

void cModuleUI::pre_init() {
    cApplication& application = get_application();
    // init reads its settings from the config module, so its absence stops the start here, before
    // any service is requested.
    if (!application.has_module<cModuleConfig>())
        throw std::runtime_error("Cannot run the cModuleUI module without the config module");
    cModuleHobbin& hobbin = application.require_module<cModuleHobbin>();
    hobbin.add_api<cApiGraphics>();
    hobbin.add_api<cApiInput>();
    hobbin.add_api<cApiAssetManager>();
    hobbin.add_api<cApiShaderGenerator>();
}

// Runs after pre_init, whose add_api requests are collected here with get_api. The order inside
// matters too: the store needs both the graphics service and the normalised folder.
void cModuleUI::init() {
    cApplication& application = get_application();
    const cDovValue& settings = application.get_module<cModuleConfig>().get_values();
    cModuleHobbin& hobbin = application.get_module<cModuleHobbin>();
    _graphics = &hobbin.get_api<cApiGraphics>();
    _input = &hobbin.get_api<cApiInput>();
    _assets = &hobbin.get_api<cApiAssetManager>();
    _shaders = &hobbin.get_api<cApiShaderGenerator>();
    _folder = normalise_folder(settings.get("uipath", default_folder).to_string());
    // Lives to the end of init, so the switch is also put back when loading or the factory check
    // throws.
    cLoadFlagScope load_flag(*_graphics);
    _store.load(*_graphics, _folder);
    // The widget factories, checked complete before any interface is built.
    register_ui_widget_factories();
}

std::string cModuleUI::normalise_folder(const std::string& path) {
    std::string folder = path.empty() ? std::string(default_folder) : path;
    for (char& c : folder)
        if (c == '\\') c = '/';
    if (folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace Ivra
