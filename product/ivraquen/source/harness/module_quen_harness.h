// cModuleQuenHarness: the product's engine module. It owns the project's script context,
// loads the project folder, carries out scene changes, intents and dropped folders, and
// delivers the results of the persistence functions' web requests on the main thread.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/module.h"
#include "context/quen_context.h"
#include "services/api_web.h"

namespace Ivra {

class cAssetManifestDynamic;
class cScene;
struct cQuenWebRequest;

class cModuleQuenHarness : public iModule {
public:
    IVRA_MODULE_ID("Quen Harness Module")

    enum eIntent { intent_quit = 0, intent_state_page = 1, intent_open_project = 2, intent_reload = 3 };

    static constexpr const char* no_project_text =
        "No project detected, please drag a project folder onto this window.";
    static constexpr const char* drop_text = "Please drag exactly one project folder onto this project.";
    static constexpr const char* no_scene_text = "No suitable default scene found in this project";
    static constexpr const char* placeholder_name = "Placeholder";

    // project_folder: the first command-line argument as given (empty: none); it is taken
    // only when it names a folder.
    cModuleQuenHarness(cApplication& application, const std::string& project_folder);
    ~cModuleQuenHarness() override;

    int get_priority() const override { return 6000; }
    void pre_init() override {}
    void init() override;
    bool update() override;

    // Takes ownership; never waits.
    void submit_request(cQuenWebRequest* request);
    void submit_request(std::unique_ptr<cQuenWebRequest> request);

    // Project loading and intents.
    void load_project();
    void reset_engine_state();
    void set_project_read_bounds();
    void run_on_load();
    void send_intent(int intent, bool needs_project, bool flag);

    // The script context of a project.
    void register_script_functions();
    void register_create_scene(cQuenContextStated& context, cScene* prototype);
    void change_scene(const std::string& name) { _pending_scene = name; }

    // Reports: log, show on the overlay, stop persisting until the next load.
    void format_exception_report(const std::string& text);
    bool call_guarded(const tQuenVarPtr& function);
    bool call_guarded(const std::shared_ptr<cQuenFunction>& function);
    bool call_named_guarded(const std::string& name);

    // Pops every scene (each runs its close step) and writes the persistent data: the end of
    // every run, while every module still lives.
    void stop_run();

    const std::string& get_project_folder() const { return _project_folder; }
    cQuenContextStated& get_context() { return _context; }
    const std::string& get_message() const { return _message; }
    bool is_reload_requested() const { return _reload_requested; }
    std::size_t pending_request_count() const { return _pending_requests.size(); }

private:
    void take_dropped_paths();
    void complete_requests();
    void change_pending_scene();
    void open_folder(const std::string& folder);
    void add_placeholder_scene();
    void drop_pending_requests();
    void register_harness_functions();
    void carry_out_intent(int intent, bool flag);

    std::string _project_folder;
    cQuenContextStated _context;
    std::string _message;
    bool _reload_requested = false;
    bool _quit_requested = false;
    cAssetManifestDynamic* _project_manifest = nullptr;
    std::vector<std::unique_ptr<cQuenWebRequest>> _pending_requests;
    // Requests of an earlier project: their handlers are gone, their tasks are let finish
    // without a wait (the future of a task blocks in its destructor).
    std::vector<std::future<cWebResult>> _abandoned_requests;
    std::string _pending_scene;
    bool _stopped = false;
};

}  // namespace Ivra
