// cHeadlessFixture: the built headless plug-in, opened and connected to real service objects,
// with its options written to a file of the test's own and its journal read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "dov_reader.h"
#include "hobbin_fixture.h"
#include "module/dynamic_library.h"
#include "module/module_hobbin.h"

namespace Ivra::test {

class cHeadlessFixture {
public:
    // options: Dov text of the headless options; the journal option is added.
    explicit cHeadlessFixture(const std::string& options)
        : _folder(std::filesystem::temp_directory_path() /
                  ("headless_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          hobbin(application.add_module<cModuleHobbin>()) {
        std::filesystem::create_directories(_folder);
        write_text(_folder / "options.dov", "journal \"" + (_folder / "journal.txt").string() + "\"\n" + options);
        settings = dov_parse_string("headless \"" + (_folder / "options.dov").string() + "\"");
        library = chDynamicLibrary::open(HOBBIN_RUN_PLUGIN_DIR, "headless.so");
    }
    ~cHeadlessFixture() {
        for (auto api = _services.rbegin(); api != _services.rend(); ++api) (*api)->shutdown();
        _services.clear();
        library.reset();
        std::filesystem::remove_all(_folder);
    }

    // A service of class Api connected to the plug-in; initialised when initialise is set.
    template <class Api>
    Api& connect(const char* connector, bool* initialised = nullptr) {
        auto api = std::make_unique<Api>(hobbin);
        library->call<void(void**)>(connector, api->get_plugin_table());
        const bool accepted = api->initialize(settings);
        if (initialised) *initialised = accepted;
        Api& ref = *api;
        _services.push_back(std::move(api));
        return ref;
    }

    std::vector<std::string> journal_lines() const { return read_lines(_folder / "journal.txt"); }
    std::string path(const std::string& name) const { return (_folder / name).string(); }

private:
    std::filesystem::path _folder;

public:
    cApplication application;
    cModuleHobbin& hobbin;
    cDovValue settings;
    std::unique_ptr<chDynamicLibrary> library;

private:
    std::vector<std::unique_ptr<iApi>> _services;
};

}  // namespace Ivra::test
