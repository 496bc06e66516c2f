// The persistence tests' fixture: an application whose working folder is a fresh temporary
// folder, a script context, the module with a frame clock driven by hand, and the log lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "context/quen_context.h"
#include "dov_log_capture.h"
#include "persistence/module_quen_data_persistence.h"
#include "util/files.h"

namespace Ivra::test {

namespace fs = std::filesystem;

inline std::string read_bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes_to(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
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

class cPersistenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = fs::temp_directory_path() / ("ivraquen_persistence_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        _application = std::make_unique<cApplication>();
        set_working_directory(_folder.string());
        _module = &_application->add_module<cModuleQuenDataPersistence>();
        _module->set_frame_time([this] { return _frame_seconds; });
    }

    void TearDown() override {
        _application.reset();
        change_to_executable_directory();
        fs::remove_all(_folder);
    }

    // Attaches the project of that folder stem, with the script functions registered.
    virtual void attach(const std::string& stem = "Demo") {
        if (!_registered) _module->register_script_functions(_context);
        _registered = true;
        _module->set_project(&_context, {"ivraQuen", stem}, nullptr);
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

    fs::path _folder;
    cQuenContextStated _context;  // outlives the module, which points at it
    std::unique_ptr<cApplication> _application;
    cModuleQuenDataPersistence* _module = nullptr;
    cDovLogCapture _log;
    float _frame_seconds = 0.0f;
    bool _registered = false;
};

}  // namespace Ivra::test
