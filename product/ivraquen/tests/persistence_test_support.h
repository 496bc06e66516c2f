// The persistence tests' fixture: an application whose working folder is a fresh temporary
// folder, a script context, the module with a frame clock driven by hand, and the log lines.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "context/quen_context.h"
#include "dov_log_capture.h"
#include "ivraquen_test_support.h"
#include "module/module_hobbin.h"
#include "persistence/module_quen_data_persistence.h"
#include "persistence/quen_web_request.h"
#include "services/api_web.h"
#include "util/files.h"

namespace Ivra::test {

namespace fs = std::filesystem;

inline void write_bytes_to(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    write_text(path, bytes);
}

// The what text of the exception of kind E that the action throws.
template <class E, class F>
std::string message_of(F&& action) {
    try {
        action();
    } catch (const E& error) {
        return error.what();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "unexpected exception: " << error.what();
        return {};
    }
    ADD_FAILURE() << "no exception";
    return {};
}

// A request sink that completes requests the way the harness does: each poll looks at the
// oldest request with a zero wait and stops at the first that is not ready.
class cRequestQueue {
public:
    void submit(std::unique_ptr<cQuenWebRequest> request) { _pending.push_back(std::move(request)); }
    void poll() {
        while (!_pending.empty() && _pending.front()->is_ready()) {
            std::unique_ptr<cQuenWebRequest> request = std::move(_pending.front());
            _pending.pop_front();
            request->complete();
        }
    }
    // Polls until nothing is pending, for at most the limit; false when something still is.
    bool drain(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (poll(); !_pending.empty() && std::chrono::steady_clock::now() < end; poll())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return _pending.empty();
    }
    std::size_t size() const { return _pending.size(); }
    void clear() { _pending.clear(); }

private:
    std::deque<std::unique_ptr<cQuenWebRequest>> _pending;
};

class cPersistenceTest : public cPlatformFolderTest {
protected:
    void SetUp() override {
        cPlatformFolderTest::SetUp();
        _hobbin->add_api<cApiWeb>();
        _module = &_application->add_module<cModuleQuenDataPersistence>();
        _module->set_frame_time([this] { return _frame_seconds; });
        add_modules();
        // Only the chosen plug-in is found: a folder of its own with a link to it.
        fs::create_directories(_folder / "plugins");
        fs::create_symlink(fs::path(IVRAQUEN_PLUGIN_DIR) / "debug" / (plugin() + ".so"),
                           _folder / "plugins" / (plugin() + ".so"));
        _hobbin->set_plugin_folder((_folder / "plugins").string());
        init_modules();
    }

    // The web plug-in the tests run on.
    virtual std::string plugin() const { return "headless"; }
    // Further modules, added before any init.
    virtual void add_modules() {}
    virtual void init_modules() { _hobbin->init(); }

    void TearDown() override {
        _requests.clear();  // waits for their tasks, and runs none of their handlers
        cPlatformFolderTest::TearDown();
    }

    // Attaches the project of that folder stem, with the script functions registered.
    virtual void attach(const std::string& stem = "Demo") {
        if (!_registered) _module->register_script_functions(_context);
        _registered = true;
        _module->set_project(&_context, {"ivraQuen", stem},
                             [this](std::unique_ptr<cQuenWebRequest> request) { _requests.submit(std::move(request)); });
    }

    // Runs frames of the given length through the module's update.
    void frames(int count, float seconds) {
        _frame_seconds = seconds;
        for (int i = 0; i < count; ++i) _module->update();
    }

    tQuenVarPtr run(const std::string& code) { return _context.execute_string(code, nullptr, quen_type_wildcard); }

    // Calls the one function of that name with the arguments as they are.
    tQuenVarPtr call(const std::string& name, const tQuenVarList& arguments) {
        const auto functions = _context.find_functions(name);
        if (functions.size() != 1) throw std::runtime_error("expected one function " + name);
        return functions.front()->call(_context, arguments);
    }

    fs::path data_file(const std::string& stem = "Demo") const {
        return _folder / "local" / "ivraQuen" / (stem + ".dat");
    }

    cQuenContextStated _context;  // outlives the module, which points at it
    cModuleQuenDataPersistence* _module = nullptr;
    cRequestQueue _requests;
    cDovLogCapture _log;
    float _frame_seconds = 0.0f;
    bool _registered = false;
};

}  // namespace Ivra::test
