// The engine script interface's entry and the order of its registrations.
#include "script/engine_script_api.h"

#include "api/engine_script_operators.h"
#include "app/application.h"
#include "script/engine_script_functions.h"
#include "script/quen_var_asset.h"
#include "ui/module/module_ui.h"

namespace Ivra {

void register_engine_script_api(cQuenContextStated& context, cApplication& application) {
    if (application.has_module<cModuleHobbin>()) {
        cModuleHobbin& platform = application.get_module<cModuleHobbin>();
        if (platform.has_api<cApiAssetManager>())
            _register_api_functions(context, application, platform, platform.get_api<cApiAssetManager>());
    }
    // Whatever step 1 did: with the interface module, the widget types and their operators.
    if (application.has_module<cModuleUI>())
        _register_type_operators(context, application, application.get_module<cModuleUI>());
}

void _register_api_functions(cQuenContextStated& context, cApplication& application, cModuleHobbin& platform,
                             cApiAssetManager&) {
    register_asset_value_types(context);
    // Their operators ==, != and =, type by type, before any function of the services.
    register_asset_type_operators(context);
    const cEngineScriptServices services{&application, &platform};
    if (platform.has_api<cApiGraphics>()) {
        register_text_functions(context, services);
        register_shape_functions(context, services);
        register_font_function(context, services);
    }
    if (platform.has_api<cApiAudio>())
        register_audio_functions(context, services);
}

}  // namespace Ivra
