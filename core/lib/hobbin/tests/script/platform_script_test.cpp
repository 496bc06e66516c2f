// The platform script functions, run from scripts against the headless plug-in's services and
// read back from its journal.
#include <gtest/gtest.h>

#include <memory>

#include "context/quen_context.h"
#include "graphics/api_graphics.h"
#include "hobbin_fixture.h"
#include "mathematics/quen_math_library.h"
#include "script/platform_script_functions.h"
#include "services/api_audio.h"
#include "services/api_input.h"
#include "values/quen_exception.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

// Runs short scripts through the platform functions and checks both what the script gets back and
// what reached the headless plug-in. start writes the configuration, initialises the services and
// registers the functions on a fresh context, so each test calls it before run. run turns a result
// or a script error into one line of text, and journal reads the service calls back from the file
// the plug-in writes. Tests that need to see or replace a service directly go through _hobbin.
class PlatformScriptTest : public cHobbinTest {
protected:
    // The services of the headless plug-in (16 channels, a scripted input), then a context
    // with the core, mathematics and platform functions, as the harness builds it.
    void start(bool with_input = true) {
        add_headless();
        add_default_font();
        // The scripted input belongs to update 1, so Escape and Mouse X count only after the input
        // service has been updated once.
        write_text(_folder / "headless.dov",
                   "journal run.journal\naudio { channels 16 }\n"
                   "input { script < { update 1 down < Escape > analog { \"Mouse X\" 2.5 } } > }\n");
        add_config("headless headless.dov\nresolution < 800 600 >\n");
        cModuleHobbin& hobbin = make_hobbin();
        hobbin.add_api<cApiGraphics>();
        hobbin.add_api<cApiAudio>();
        // Leaving the service out lets a test check that its script group is then missing.
        if (with_input) hobbin.add_api<cApiInput>();
        hobbin.init();
        _hobbin = &hobbin;
        _context = std::make_unique<cQuenContextStated>();
        // The services are already initialised when the functions are registered, and the context
        // receives only the groups whose service was added.
        register_math_library(*_context, *_application);
        register_platform_script_api(*_context, *_application);
    }

    // "TYPE TEXT" of what the code returns, or "ERROR NAME: MESSAGE".
    std::string run(const std::string& code) {
        // Only exQuen becomes text; another kind of exception escapes and fails the test.
        try {
            // The wildcard type accepts a result of whatever type the script returns. Code without
            // a return statement gives "Nil Nil".
            const tQuenVarPtr result = _context->execute_string(code, nullptr, quen_type_wildcard);
            return result->get_type_name() + " " + result->to_string();
        } catch (const exQuen& error) {
            return "ERROR " + error.get_name() + ": " + error.what();
        }
    }

    // The journal's lines of one service (the prefix "audio." or "input."), without frames.
    std::vector<std::string> journal(const std::string& prefix) const {
        std::vector<std::string> found;
        // The file is read afresh on each call and holds everything since start, so earlier calls
        // of the same test are included.
        for (const std::string& line : read_lines(_folder / "run.journal")) {
            // Drops the first word, the frame. On a line without a space, find gives npos, adding
            // 1 wraps to 0 and the whole line is kept.
            const std::string command = line.substr(line.find(' ') + 1);
            // rfind from position 0 matches only at the start of the text, so the prefix found
            // further along a line does not count.
            if (command.rfind(prefix, 0) == 0 && command.find(".initialize") == std::string::npos)
                found.push_back(command);
        }
        return found;
    }

    cModuleHobbin* _hobbin = nullptr;
    std::unique_ptr<cQuenContextStated> _context;
};

TEST_F(PlatformScriptTest, SoundAndMusicReachTheAudioPlugIn) {
    start();
    // 15 is the highest valid id of the 16 channels. The omitted fade reaches the plug-in as 0.
    EXPECT_EQ(run("return sound.stop(15);"), "Nil Nil");
    EXPECT_EQ(run("return sound.stop(3, 2.5);"), "Nil Nil");
    EXPECT_EQ(run("return sound.set_panning(0, 1);"), "Nil Nil");
    EXPECT_EQ(run("music.set_volume(0.5); music.set_volume(1); music.stop(); music.stop(1.5);"
                  "return music.is_playing();"),
              "Boolean 0");
    // Each sound function asks for the channel count before it acts, because the id is checked
    // against it. The music functions have no id and go straight to their entry.
    EXPECT_EQ(journal("audio."),
              (std::vector<std::string>{"audio.get_channel_count", "audio.stop_channel 15 0",
                                        "audio.get_channel_count", "audio.stop_channel 3 2.5",
                                        "audio.get_channel_count", "audio.set_channel_panning 0 1",
                                        "audio.set_music_volume 0.5", "audio.set_music_volume 1",
                                        "audio.stop_music 0", "audio.stop_music 1.5", "audio.is_music_playing false"}));
}

TEST_F(PlatformScriptTest, ChannelsOutsideThePlugInsCountAndWrongTypesAreScriptErrors) {
    start();
    // The two ids just outside 0 to 15. A -1 narrowed to 16 bits would be 65535, which the
    // sdlaudio plug-in takes as every channel, so it has to be refused while still signed.
    for (const char* channel : {"16", "-1"})
        EXPECT_EQ(run(std::string("sound.stop(") + channel + ");"),
                  std::string("ERROR ExceptionOutOfBounds: Invalid sound channel Id: ") + channel);
    EXPECT_EQ(run("sound.set_panning(20, 1);"), "ERROR ExceptionOutOfBounds: Invalid sound channel Id: 20");
    const std::string text_panning = run("sound.set_panning(0, \"left\");");
    // Only the error prefix and the offending type's name are checked, leaving the rest of the
    // message free to change.
    EXPECT_EQ(text_panning.rfind("ERROR ", 0), 0u) << text_panning;
    EXPECT_NE(text_panning.find("String"), std::string::npos) << text_panning;
    // The service is not called for a refused channel.
    EXPECT_EQ(journal("audio.stop_channel"), std::vector<std::string>{});
    EXPECT_EQ(journal("audio.set_channel_panning"), std::vector<std::string>{});
}

// A table entry is a plain function pointer and cannot capture, so the replacement reports through
// this variable. It outlives a test and must be cleared before use.
bool pressed_asked = false;
bool record_press(std::int32_t) {
    pressed_asked = true;
    return false;
}

TEST_F(PlatformScriptTest, InputNamesAreParsedAndUnknownOnesAnswerFalseUnasked) {
    start();
    cApiInput& input = _hobbin->get_api<cApiInput>();
    // Applies update 1 of the input script. Without it none of the names below would be down or
    // moved.
    input.update(0.016f);
    // Names match whatever their case. The scripted 2.5 for Mouse X comes back as a true Boolean,
    // not as the amount, and Mouse Y, which has no value, as false.
    EXPECT_EQ(run("return input.analog(\"mouse x\");"), "Boolean 1");
    EXPECT_EQ(run("return input.analog(\"Mouse Y\");"), "Boolean 0");
    EXPECT_EQ(run("return input.press(\"escape\");"), "Boolean 1");
    EXPECT_EQ(run("return input.press(\"Escape\") == input.hold(\"ESCAPE\");"), "Boolean 1");

    cLogCapture log;
    pressed_asked = false;
    // From here on is_pressed queries end in record_press, so the flag tells whether a script call
    // got as far as the service.
    set_entry<cInputTable, cInputTable::is_pressed>(input.get_plugin_table(), &record_press);
    EXPECT_EQ(run("return input.press(\"Esc\");"), "Boolean 0");
    EXPECT_FALSE(pressed_asked);
    EXPECT_TRUE(log.contains("Unrecognized digital input id: Esc"));
    EXPECT_EQ(run("return input.analog_delta(\"Mouse Z\");"), "Boolean 0");
    EXPECT_TRUE(log.contains("Unrecognized analog input id: Mouse Z"));
    // The counterpart to "Esc": a known name does reach the replaced entry, which proves that the
    // flag stayed false above because the unknown name was never passed on.
    EXPECT_EQ(run("input.press(\"Space\");"), "Nil Nil");
    EXPECT_TRUE(pressed_asked);
    // Asked again every frame, by any of the queries, an unknown name is logged once.
    for (int frame = 0; frame < 3; ++frame)
        run("input.press(\"Esc\"); input.hold(\"Esc\"); input.hold(\"Lefty\"); input.analog_delta(\"Mouse Z\");");
    // By now Esc has been asked 7 times, once before the loop and twice in each of 3 rounds,
    // through both press and hold, yet there is a single line.
    EXPECT_EQ(log.matching("Unrecognized digital input id: Esc").size(), 1u);
    EXPECT_EQ(log.matching("Unrecognized digital input id: Lefty").size(), 1u);
    EXPECT_EQ(log.matching("Unrecognized analog input id: Mouse Z").size(), 1u);

    // The calls run in order on one service: showing undoes hiding, while the lock stays in place.
    EXPECT_EQ(run("input.hide_mouse(); input.show_mouse(); input.lock_mouse(); return input.cursor();"),
              "IntegerVector2D  <0, 0>");
    EXPECT_FALSE(input.is_mouse_hidden());
    EXPECT_TRUE(input.is_mouse_locked());
}

TEST_F(PlatformScriptTest, EachGroupExistsOnlyWithItsService) {
    start(false);
    EXPECT_EQ(run("return graphics.get_resolution();"), "IntegerVector2D  <800, 600>");
    EXPECT_EQ(run("return graphics.is_fullscreen();"), "Boolean 0");
    EXPECT_EQ(run("return music.is_playing();"), "Boolean 0");
    // The group itself is unknown to the script, so the message is only required to name input.
    const std::string missing = run("return input.press(\"Space\");");
    EXPECT_EQ(missing.rfind("ERROR ", 0), 0u) << missing;
    EXPECT_NE(missing.find("input"), std::string::npos) << missing;
}

}  // namespace
