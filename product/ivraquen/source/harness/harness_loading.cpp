// Opening a project, the engine reset before it, the first scene, and the intents.
#include <glog/logging.h>

#include "api/api_asset_manager.h"
#include "app/application.h"
#include "classes/zone.h"
#include "context/quen_context_guards.h"
#include "graphics/api_graphics.h"
#include "harness/exception_guard.h"
#include "harness/module_quen_harness.h"
#include "harness/project_path.h"
#include "harness/run_bounds.h"
#include "harness/project_reader.h"
#include "module/module_hobbin.h"
#include "persistence/module_quen_data_persistence.h"
#include "persistence/quen_web_request.h"
#include "scene/module_scene_manager.h"
#include "scene/product_scene.h"
#include "services/api_audio.h"
#include "services/api_input.h"
#include "site/state_page.h"
#include "ivracfg_module_config.h"
#include "util/files.h"
#include "util/read_bounds.h"

namespace Ivra {

// Opens the project in _project_folder, from saving the old one's data to showing a first scene,
// and carries out the intents sent to the harness. The engine is reset before the new manifest is
// added, since the reset clears all manifests, and the read bounds are set before any project file
// is read. Failures go through format_exception_report into _message, which run_on_load checks to
// decide whether on_load may run. run_on_load follows even a failed load or an empty folder,
// because it also provides a scene.
void cModuleQuenHarness::load_project() {
    cApplication& application = get_application();
    cModuleHobbin& platform = application.get_module<cModuleHobbin>();
    cApiAssetManager& assets = platform.get_api<cApiAssetManager>();
    cModuleQuenDataPersistence& persistence = application.get_module<cModuleQuenDataPersistence>();
    // Comes first, while the old project is still set; the calls below replace or clear it.
    persistence.flush();
    // An old project's callbacks must never run in the new context.
    drop_pending_requests();
    // A scene the old project asked for would otherwise be looked up by run_on_load among the new
    // project's scenes.
    _pending_scene.clear();
    reset_engine_state();
    _project_manifest = assets.add_dynamic_manifest();
    _project_manifest->set_root(_project_folder);
    register_script_functions();
    // The program's own memory, before the project's scripts make any values.
    take_script_memory_baseline();
    // Without a project there is nothing to keep (and no name for its file).
    if (_project_folder.empty()) {
        persistence.clear_project();
    } else {
        persistence.set_project(&_context, {"ivraQuen", get_file_stem(_project_folder)},
                                [this](std::unique_ptr<cQuenWebRequest> request) { submit_request(std::move(request)); },
                                project_owner(_project_folder));
    }
    if (!_project_folder.empty()) {
        set_project_read_bounds();
        std::string report;
        // What the reader itself does not turn into a report (a malformed manifest, a value of
        // another type under a file's name, an unreadable script) is reported all the same.
        const std::string escaped = format_engine_exception(
            [&] {
                report = load_project_folder(_context, platform, *_project_manifest, _project_folder, {});
            },
            "Exception caught in project load process, Project:\"" + get_file_stem(_project_folder) + "\"");
        // If something escaped, the assignment to report never finished, so report is still empty
        // and no text is lost here.
        if (!escaped.empty()) report = escaped;
        if (!report.empty()) format_exception_report(report);
    }
    run_on_load();
}

// The project's files and assets are read from its folder and the runnable tree's data/ only.
void cModuleQuenHarness::set_project_read_bounds() {
    cReadBounds bounds;
    // load_project calls this only with a folder set; an empty one would become a root itself.
    bounds.roots = {_project_folder, get_working_directory() + "/data"};
    if (get_application().has_module<cModuleConfig>()) {
        const cDovValue size = get_application().get_module<cModuleConfig>().get_values().get("maxfilesize", cDovValue());
        // A missing, non-numeric, zero or negative setting leaves the default limit of cReadBounds
        // in place.
        if (size.is_numeric() && size.to_int() > 0) bounds.max_size = static_cast<std::uint64_t>(size.to_int());
    }
    set_read_bounds(bounds);
}

// Audio and graphics are optional and skipped when the platform lacks them; input and the asset
// manager are required.
void cModuleQuenHarness::reset_engine_state() {
    cApplication& application = get_application();
    application.set_elapsed(0.0f);
    application.get_module<cModuleSceneManager>().clear();
    cModuleHobbin& platform = application.get_module<cModuleHobbin>();
    cApiInput& input = platform.get_api<cApiInput>();
    input.set_mouse_hidden(false);
    input.set_mouse_locked(false);
    if (platform.has_api<cApiAudio>()) {
        cApiAudio& audio = platform.get_api<cApiAudio>();
        audio.music->stop(0.0);
        audio.sound->stop_channel(0xFFFF, 0.0);
    }
    platform.get_api<cApiAssetManager>().clear_manifests();
    // Dropped together with the manifests, so no old pointer remains until load_project adds a new
    // one.
    _project_manifest = nullptr;
    if (platform.has_api<cApiGraphics>()) {
        cApiGraphics& graphics = platform.get_api<cApiGraphics>();
        graphics.set_view_zone(cZone2D<double>(0.0));
        graphics.set_scene_color(cColor(0.0f, 0.0f, 0.0f, 1.0f));
    }
}

void cModuleQuenHarness::run_on_load() {
    // After a failed load the scripts may be incomplete, so on_load is not called and the first
    // report stays.
    if (_message.empty()) {
        const cQuenContextCallStatePush state(_context);
        call_named_guarded("on_load");
    }
    cModuleSceneManager& scenes = get_application().get_module<cModuleSceneManager>();
    if (!_pending_scene.empty()) {
        // A moved-from string has no specified content, so it is cleared explicitly before the
        // name is used.
        const std::string name = std::move(_pending_scene);
        _pending_scene.clear();
        // An unknown name is reported but does not end the search: the first listed scene is still
        // tried below.
        if (scenes.has_scene(name))
            scenes.push_scene(name);
        else
            format_exception_report("Attempt to transition to a scene named \"" + name +
                                    "\", which is not listed in the sceneManager");
    }
    // Reached with a scene when one was pushed above or during on_load; then the default choice
    // must not cover it.
    if (scenes.get_top_scene()) return;
    const std::vector<std::string> names = scenes.list_scene_names();
    if (!names.empty()) {
        scenes.push_scene(names.front());
        return;
    }
    // An earlier report is kept, as it explains more than the lack of a scene. The placeholder is
    // added either way.
    if (_message.empty()) format_exception_report(no_scene_text);
    add_placeholder_scene();
}

// An intent that needs a project is refused with a log entry only, leaving _message as it was.
// What an intent throws becomes a report.
void cModuleQuenHarness::send_intent(int intent, bool needs_project, bool flag) {
    if (needs_project && _project_folder.empty()) {
        LOG(ERROR) << "Cannot send intent of this type without project open";
        return;
    }
    const std::string report = format_engine_exception([&] { carry_out_intent(intent, flag); }, "Quen Exception raised:");
    if (!report.empty()) format_exception_report(report);
}

void cModuleQuenHarness::carry_out_intent(int intent, bool flag) {
    switch (intent) {
    case intent_quit:
        // Unsaved project data is written before the quit is requested.
        get_application().get_module<cModuleQuenDataPersistence>().flush();
        _quit_requested = true;
        break;
    case intent_state_page:
        write_state_page(_context, get_file_stem(_project_folder), _message, flag);
        break;
    case intent_open_project:
        open_in_editor(_project_folder);
        break;
    case intent_reload:
        // An old report left in _message would make run_on_load skip on_load after the reload.
        _message.clear();
        // Only a request: the project is not replaced inside this guarded call.
        _reload_requested = true;
        break;
    default:
        break;
    }
}

}  // namespace Ivra
