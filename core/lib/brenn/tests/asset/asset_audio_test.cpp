// Music, sound, control-scheme outlines, ambient sound and the typed look-ups, over headless audio.
#include "headless_platform.h"
#include "dov_log_capture.h"

#include "asset/ambient_sound.h"
#include "asset/asset_audio.h"
#include "asset/asset_control_scheme_outline.h"
#include "asset/asset_texture.h"

namespace Ivra::test {
namespace {

using cAudioAssetTest = cHeadlessPlatformTest;

// Checks audio and control-scheme assets from their files to their handles and parsed values, over
// a headless platform that journals the audio calls. The tests write small files into a temporary
// folder, add them singly or through a manifest, and read back state, path, handle or binding.
// Failures are seen in two ways: a file added directly throws, while a bad manifest entry is
// logged and skipped. The audio files hold only a few header letters.
TEST_F(cAudioAssetTest, SoundTakesThePlugInsExtensionsInOrder) {
    folder.write("sfx/shot.wav", "RIFF");
    folder.write("sfx/shot.ogg", "OggS");
    folder.write("sfx/Hero.WAV", "RIFF");  // the project's case of the extension
    const auto shot = std::static_pointer_cast<cAssetSound>(project->add_file(hobbin, folder.path() + "/sfx/shot.wav"));
    EXPECT_EQ(shot->get_state(), HRS_ACTIVE);
    EXPECT_EQ(shot->resolve_path(), folder.path() + "/sfx/shot.wav");
    EXPECT_NE(shot->get_handle(), -1);
    // The file's place below the project root gives the id, so sfx/shot.wav is looked up as
    // "sfx.shot".
    EXPECT_EQ(assets().get_sound_handle("sfx.shot"), shot->get_handle());
    const auto hero = std::static_pointer_cast<cAssetSound>(project->add_file(hobbin, folder.path() + "/sfx/Hero.WAV"));
    EXPECT_EQ(hero->resolve_path(), folder.path() + "/sfx/Hero.WAV");
}

TEST_F(cAudioAssetTest, AudioWithoutItsFileIsSkippedInItsManifest) {
    // Neither entry has a file in the folder, so each fails on its own and gets its own log line.
    folder.write("m.man", "theme { type MUS }\nbang { type SND }\n");
    {
        cDovLogCapture log;
        assets().add_manifest_file(folder.path(), "m.man");
        EXPECT_TRUE(log.contains("is skipped: Could not resolve resource path for music: theme"));
        EXPECT_TRUE(log.contains("is skipped: Could not resolve resource path for sound: bang"));
        EXPECT_FALSE(assets().get_resource("theme"));
    }
    // No extension list: nothing to try.
    set_entry<cAudioTable, cAudioTable::get_music_extension_count>(audio().get_plugin_table(),
                                                                    +[]() -> std::int16_t { return 0; });
    folder.write("intro.ogg", "OggS");
    // The file exists this time, yet with a count of 0 no extension is tried, so the path stays
    // unresolved and the direct add throws.
    try {
        project->add_file(hobbin, folder.path() + "/intro.ogg");
        FAIL() << "music without extensions";
    } catch (const exBrennResourceException& error) {
        EXPECT_EQ(std::string(error.what()), "Could not resolve resource path for music: intro");
    }
}

TEST_F(cAudioAssetTest, AmbientSoundPlaysUntilDestroyed) {
    folder.write("wind.wav", "RIFF");
    folder.write("theme.ogg", "OggS");
    project->add_file(hobbin, folder.path() + "/wind.wav");
    project->add_file(hobbin, folder.path() + "/theme.ogg");
    {
        // The inner scope ends the sound's life: no stop is journalled while it lives, and exactly
        // one once its destructor has run.
        cAmbientSound wind(audio(), assets(), "wind", 0.5f);
        EXPECT_NE(wind.get_channel(), -1);
        EXPECT_EQ(journalled("audio.stop_channel").size(), 0u);
    }
    const auto stops = journalled("audio.stop_channel");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NE(stops[0].find("audio.stop_channel 0 0"), std::string::npos) << stops[0];
    // "theme" exists but is music, "nothing" does not exist at all; the constructor refuses both
    // with the same message.
    for (const char* id : {"theme", "nothing"}) {
        try {
            cAmbientSound bad(audio(), assets(), id, 1.0f);
            ADD_FAILURE() << id;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Bad sound asset ") + id);
        }
    }
}

TEST_F(cAudioAssetTest, TypedLookUpsAnswerOnlyTheirClass) {
    folder.write("bang.wav", "RIFF");
    folder.write("theme.ogg", "OggS");
    project->add_file(hobbin, folder.path() + "/bang.wav");
    project->add_file(hobbin, folder.path() + "/theme.ogg");
    // Both ids exist, so an empty result or a -1 here comes from the class of the asset and not
    // from a missing one.
    EXPECT_TRUE(assets().get_sound("bang"));
    EXPECT_FALSE(assets().get_sound("theme"));
    EXPECT_FALSE(assets().get_texture("bang"));
    EXPECT_EQ(assets().get_music_handle("bang"), -1);
    EXPECT_NE(assets().get_music_handle("theme"), -1);
    EXPECT_EQ(assets().get_sound_handle("nothing"), -1);
    EXPECT_EQ(assets().get_texture_handle("bang", 2, false), -1);

    // The sound look-up loads what is not Active; a released sound keeps its handle.
    const auto bang = assets().get_sound("bang");
    // The request and its release come first because the 15 seconds to the unload count from the
    // release. The unload may end on another thread, hence the wait for the state.
    bang->add_request(1024, 2);
    bang->update(0.1f);
    bang->release_request();
    bang->update(15.0f);
    ASSERT_TRUE(wait_until([&] { return bang->get_state() == HRS_UNLOADED; }));
    EXPECT_NE(bang->get_handle(), -1);
    EXPECT_EQ(assets().get_sound("bang")->get_state(), HRS_ACTIVE);
}

TEST_F(cAudioAssetTest, ControlSchemeOutlineReadsItsBindings) {
    struct Case {
        const char* text;
        // One binding as lower-case flag, kind and name, in the order in which the loop below
        // copies them from the outline.
        std::vector<std::tuple<bool, int, std::string>> bindings;
    };
    // "Keys 1" is the heading and its number. "A jump" gives kind 0 in upper case and "d fire"
    // kind 1 in lower case; "#" ends the reading, so "x y" gives nothing. In the second text "Q"
    // is passed over alone: had it taken "A" as its name, the jump binding would be lost.
    const Case cases[] = {
        {"Keys 1 A jump d fire # x y", {{false, 0, "jump"}, {true, 1, "fire"}}},
        {"Keys 1 Q A jump", {{false, 0, "jump"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case gives a new id, since a second file of one id would be refused.
        const std::string name = "scheme" + std::to_string(n++);
        folder.write(name + ".CSO", c.text);
        const auto asset = std::static_pointer_cast<cAssetControlSchemeOutline>(
            project->add_file(hobbin, folder.path() + "/" + name + ".CSO"));
        ASSERT_EQ(asset->get_state(), HRS_ACTIVE);
        const cControlSchemeOutline* outline = asset->get_outline();
        ASSERT_TRUE(outline);
        EXPECT_EQ(outline->get_heading(), "Keys");
        EXPECT_EQ(outline->get_heading_number(), 1u);
        std::vector<std::tuple<bool, int, std::string>> read;
        for (const auto& control : outline->get_controls())
            read.emplace_back(control.lower_case, control.kind, control.name);
        EXPECT_EQ(read, c.bindings) << c.text;
    }
    // An entry without a path looks for its id with the lower-case extension, so the logged name
    // ends in "missing.cso" and has the doubled separator.
    folder.write("m.man", "missing { type CSO }\n");
    cDovLogCapture log;
    assets().add_manifest_file(folder.path(), "m.man");
    EXPECT_TRUE(log.contains("Resource file not found " + folder.path() + "//missing.cso"));
    EXPECT_FALSE(assets().get_resource("missing"));
}

}  // namespace
}  // namespace Ivra::test
