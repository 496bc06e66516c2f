// The harness module's life: start-up, the per-frame steps and the end of the run.
#include "harness/module_quen_harness.h"

#include <glog/logging.h>

#include <cstring>

#include "context/quen_execution.h"

#include "app/application.h"
#include "harness/exception_guard.h"
#include "harness/project_path.h"
#include "harness/run_bounds.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "persistence/module_quen_data_persistence.h"
#include "persistence/quen_web_request.h"
#include "scene/module_scene_manager.h"
#include "scene/product_scene.h"
#include "services/api_input.h"

namespace Ivra {

cModuleQuenHarness::cModuleQuenHarness(cApplication& application, const std::string& project_folder)
    : iModule(application), _project_folder(project_folder) {
    // However the frame loop ends (quit intent, a false update of another module, the quit
    // key, a closed window), the scenes close while every module is still there.
    application.add_stop_hook([this](cApplication&) { stop_run(); });
}

cModuleQuenHarness::~cModuleQuenHarness() {
    // No watcher thread is left running past the run (the leak check at exit stops the world).
    set_script_memory_limit(0);
    // The context's values may refer to modules destroyed after this one.
    _pending_requests.clear();
    _context.reset();
}

void cModuleQuenHarness::init() {
    cApplication& application = get_application();
    cModuleConfig* config = application.has_module<cModuleConfig>() ? &application.get_module<cModuleConfig>() : nullptr;
    if (config) {
        const float rate = config->get_values().get("maxframerate", cDovValue(0.0)).to_float();
        if (rate != 0.0f) {
            application.set_target_fps(rate);
            LOG(INFO) << "Target frame rate: " << rate;
        }
        const int limit = config->get_values().get("scripttimelimit", cDovValue(10000)).to_int();
        set_script_time_limit(std::chrono::milliseconds(limit));
        const long long megabytes = config->get_values().get("scriptmemorylimit", cDovValue(4096)).to_integer();
        set_script_memory_limit(megabytes > 0 ? static_cast<std::uint64_t>(megabytes) << 20 : 0);
    }
    _project_folder = resolve_project_folder(_project_folder, {});
    if (!_project_folder.empty()) {
        load_project();
        return;
    }
    _message = no_project_text;
    if (config && config->app_value_exists("lastRunProject")) {
        const std::string given = config->get_app_string("lastRunProject");
        const std::string last = resolve_project_folder(given, {});
        if (last.empty() && !given.empty())
            LOG(WARNING) << "No project folder at the last run project's path: " << given;
        if (!last.empty()) {
            _message.clear();
            _project_folder = last;
            load_project();
            return;
        }
    }
    add_placeholder_scene();
}

bool cModuleQuenHarness::update() {
    if (const int signal = stop_signal_received(); signal != 0) {
        LOG(WARNING) << "Ending the run on signal " << signal << " (" << strsignal(signal) << ")";
        // Taken back: the scenes' close steps run whole.
        quen_stop_requested.store(false, std::memory_order_relaxed);
        stop_run();
        return false;
    }
    take_dropped_paths();
    complete_requests();
    change_pending_scene();
    if (_reload_requested) {
        _reload_requested = false;
        load_project();
    }
    if (!_quit_requested) return true;
    _quit_requested = false;
    stop_run();
    return false;
}

void cModuleQuenHarness::take_dropped_paths() {
    cModuleHobbin& platform = get_application().get_module<cModuleHobbin>();
    const std::vector<std::string> paths = platform.get_api<cApiInput>().get_dropped_paths();
    if (paths.empty()) return;
    // A folder is taken whatever its name holds (a "my.game" folder loads); a file is not.
    const std::string folder = paths.size() == 1 ? resolve_project_folder(paths.front(), {}) : std::string();
    if (folder.empty()) {
        format_exception_report(drop_text);
        return;
    }
    _message.clear();
    _project_folder = folder;
    if (get_application().has_module<cModuleConfig>())
        get_application().get_module<cModuleConfig>().set_app_value("lastRunProject", cDovValue(folder));
    load_project();
}

void cModuleQuenHarness::submit_request(cQuenWebRequest* request) {
    submit_request(std::unique_ptr<cQuenWebRequest>(request));
}

void cModuleQuenHarness::submit_request(std::unique_ptr<cQuenWebRequest> request) {
    if (request) _pending_requests.push_back(std::move(request));
}

void cModuleQuenHarness::complete_requests() {
    std::erase_if(_abandoned_requests, [](std::future<cWebResult>& future) {
        return !future.valid() || future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    std::size_t done = 0;
    while (done < _pending_requests.size() && _pending_requests[done]->is_ready()) {
        // Taken out first: a handler may submit a request or reload the project.
        std::unique_ptr<cQuenWebRequest> request = std::move(_pending_requests[done++]);
        const std::string report =
            format_engine_exception([&] { request->complete(); }, "Quen Exception raised:");
        if (!report.empty()) format_exception_report(report);
        if (_pending_requests.empty()) return;  // a handler's reload dropped the rest
    }
    _pending_requests.erase(_pending_requests.begin(), _pending_requests.begin() + done);
}

void cModuleQuenHarness::drop_pending_requests() {
    for (std::unique_ptr<cQuenWebRequest>& request : _pending_requests)
        if (request->future.valid()) _abandoned_requests.push_back(std::move(request->future));
    _pending_requests.clear();
}

void cModuleQuenHarness::change_pending_scene() {
    if (_pending_scene.empty()) return;
    const std::string name = std::move(_pending_scene);
    _pending_scene.clear();
    cModuleSceneManager& scenes = get_application().get_module<cModuleSceneManager>();
    if (!scenes.has_scene(name)) {
        format_exception_report("Attempt to transition to a scene named \"" + name +
                                "\", which is not listed in the sceneManager");
        return;
    }
    const cSceneBase* top = scenes.get_top_scene();
    if (top && top->get_name() == name) return;
    if (top) scenes.pop_scene();
    scenes.push_scene(name);
}

void cModuleQuenHarness::add_placeholder_scene() {
    get_application().get_module<cModuleSceneManager>().add_scene(
        [](cApplication& application) -> cSceneBase* { return new cScene(application, placeholder_name); }, true);
}

void cModuleQuenHarness::stop_run() {
    if (_stopped) return;
    _stopped = true;
    cApplication& application = get_application();
    if (application.has_module<cModuleSceneManager>()) {
        cModuleSceneManager& scenes = application.get_module<cModuleSceneManager>();
        // A close step that throws is reported like any other and the rest still close; one
        // that throws without leaving the stack stops the popping.
        for (bool popped = true; popped;) {
            const cSceneBase* top = scenes.get_top_scene();
            popped = false;
            const std::string report =
                format_engine_exception([&] { popped = scenes.pop_scene(); }, "Quen Exception raised:");
            if (report.empty()) continue;
            format_exception_report(report);
            popped = top != nullptr && scenes.get_top_scene() != top;
        }
    }
    if (application.has_module<cModuleQuenDataPersistence>()) application.get_module<cModuleQuenDataPersistence>().flush();
}

}  // namespace Ivra
