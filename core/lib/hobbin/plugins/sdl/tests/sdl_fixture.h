// cSdlFixture: the built sdl plug-in, opened and connected to real graphics and input
// services over a small window. Tests skip when no display can be opened (run them under
// xvfb-run).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "app/application.h"
#include "dov_reader.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "module/dynamic_library.h"
#include "module/module_hobbin.h"
#include "services/api_input.h"

namespace Ivra::test {

// Gives a test its own temporary folder, loads the plug-in library, hands it the function tables
// of the graphics and input interfaces, and starts both with one shared settings value. Graphics
// comes up first and goes down last. TearDown undoes the steps in reverse, and the folder goes at
// the very end because the screenshot setting points into it.
class cSdlFixture : public ::testing::Test {
protected:
    static constexpr int width = 320;
    static constexpr int height = 240;

    void SetUp() override {
        // The process id and test name keep test processes running side by side from sharing, or
        // deleting, one another's files.
        _folder = std::filesystem::temp_directory_path() /
                  ("sdl_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_folder);
        hobbin = &application.add_module<cModuleHobbin>();
        library = chDynamicLibrary::open(SDL_PLUGIN_DIR, "sdl.so");
        ASSERT_TRUE(library) << "the sdl plug-in is not built";
        // The skip leaves SetUp with graphics and input still null. TearDown runs all the same,
        // which is why it checks both pointers.
        if (!library->implements_tag("Graphics"))
            GTEST_SKIP() << "no display could be opened: run these tests under xvfb-run";
        settings = dov_parse_string("resolution < " + std::to_string(width) + " " + std::to_string(height) +
                                    " > screenshot \"" + screenshot() + "\"");
        graphics = std::make_unique<cApiGraphics>(*hobbin);
        library->call<void(void**)>("connect_graphics_interface", graphics->get_plugin_table());
        ASSERT_TRUE(graphics->initialize(settings));
        input = std::make_unique<cApiInput>(*hobbin);
        library->call<void(void**)>("connect_input_interface", input->get_plugin_table());
        ASSERT_TRUE(input->initialize(settings));
    }
    void TearDown() override {
        // Both interfaces were connected through functions of the library, so they are shut down
        // and destroyed before library.reset() lets go of it.
        if (input) input->shutdown();
        if (graphics) graphics->shutdown();
        input.reset();
        graphics.reset();
        library.reset();
        std::filesystem::remove_all(_folder);
    }

    std::string screenshot() const { return (_folder / "frame.png").string(); }
    // The screenshot is written when graphics shuts down, and for the frame presented next
    // after a request.
    static void request_shot() { std::raise(SIGUSR1); }
    std::string path(const std::string& name) const { return (_folder / name).string(); }

    std::filesystem::path _folder;
    cApplication application;
    cModuleHobbin* hobbin = nullptr;
    cDovValue settings;
    std::unique_ptr<chDynamicLibrary> library;
    std::unique_ptr<cApiGraphics> graphics;
    std::unique_ptr<cApiInput> input;
};

}  // namespace Ivra::test
