// The engine script interface's entry and the order of its registrations.
#include "script/engine_script_api.h"

#include "app/application.h"
#include "script/engine_script_functions.h"
#include "script/quen_var_asset.h"

namespace Ivra {

void register_engine_script_api(cQuenContextStated& context, cApplication& application) {
    if (application.has_module<cModuleHobbin>()) {
        cModuleHobbin& platform = application.get_module<cModuleHobbin>();
        if (platform.has_api<cApiAssetManager>())
            _register_api_functions(context, application, platform, platform.get_api<cApiAssetManager>());
    }
    // Step 2, whatever step 1 did: with the interface module, the widget value types and their
    // operators (_register_type_operators) come here.
}

void _register_api_functions(cQuenContextStated& context, cApplication& application, cModuleHobbin& platform,
                             cApiAssetManager&) {
    register_asset_value_types(context);
    // Step 2: the asset types' operators ==, != and =, type by type, come here, before any
    // function of the services.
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
