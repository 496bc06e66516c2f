// Tests of the quit-key module over a registered input service with a recording table.
#include "input/module_quit_key.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_input_table.h"

namespace Ivra {
namespace {

using test::cFakeInput;

TEST(ModuleQuitKey, NameAndPriority) {
    EXPECT_STREQ(cModuleQuitKey::get_display_name(), "Quit Key Module");
    EXPECT_EQ(cModuleQuitKey::get_module_id(), hash64("Quit Key Module"));
    cApplication application;
    cModuleQuitKey quit(application);
    EXPECT_EQ(quit.get_priority(), 6000);
    // An ASSERT, because the next lines index both bindings and must not run on a shorter list.
    ASSERT_EQ(quit.get_bindings().size(), 2u);
    EXPECT_EQ(quit.get_bindings()[0].get_description(), "Left Alt And F4");
    EXPECT_EQ(quit.get_bindings()[1].get_description(), "Right Alt And F4");
}

TEST(ModuleQuitKey, PreInitMakesTheInputServiceWanted) {
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    cModuleQuitKey& quit = application.add_module<cModuleQuitKey>();
    // Before pre_init the module has no input service to ask, and update reports that by throwing.
    EXPECT_THROW(quit.update(), std::runtime_error);
    quit.pre_init();
    // The repeated call is deliberate: the count below must still be 1, so asking for the service
    // twice adds no second tag.
    quit.pre_init();
    const auto& wanted = hobbin.get_wanted_tags();
    EXPECT_EQ(std::count(wanted.begin(), wanted.end(), "Input"), 1);
}

TEST(ModuleQuitKey, EndsTheRunOnAltF4) {
    struct Case {
        std::set<int> held, pressed;
        bool goes_on;
    };
    // Either Alt key (87 or 88) ends the run with F4 (55), whichever of the two is pressed last.
    // One key alone, or both Alt keys without F4, does not. In the last case the keys are held but
    // nothing was pressed in this frame, so the run goes on.
    const Case cases[] = {
        {{87, 55}, {55}, false}, {{88, 55}, {55}, false}, {{55, 88}, {88}, false}, {{87, 55}, {87}, false},
        {{55}, {55}, true},      {{87}, {87}, true},      {{87, 88}, {87, 88}, true}, {{87, 55}, {}, true},
    };
    for (const Case& c : cases) {
        cApplication application;
        cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
        auto input = std::make_unique<cApiInput>(hobbin);
        // The fake keeps its state in static members, which outlive each case, so it is reset
        // before the new service's table is filled.
        cFakeInput::reset();
        cFakeInput::fill(input->get_plugin_table());
        // Hands the service over to the platform module; input is null from here on, so its table
        // has to be filled before this.
        hobbin.activate_api(std::move(input));
        cModuleQuitKey& quit = application.add_module<cModuleQuitKey>();
        quit.pre_init();
        cFakeInput::held = c.held;
        cFakeInput::pressed = c.pressed;
        EXPECT_EQ(quit.update(), c.goes_on) << *c.held.begin() << " " << c.pressed.size();
    }
}

}  // namespace
}  // namespace Ivra
