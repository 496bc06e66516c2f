// Tests of the headless plug-in's audio: handles, channels, music state and the journal.
#include <gtest/gtest.h>

#include <fstream>

#include "headless_fixture.h"
#include "services/api_audio.h"

namespace Ivra {
namespace {

using test::cHeadlessFixture;

TEST(HeadlessAudio, HandlesPerExistingFileAndChannelsInTurn) {
    // Three channels are fewer than the four sounds played below, which makes the channel choice
    // wrap round.
    cHeadlessFixture headless("audio { channels 3 }\n");
    // Each temporary stream closes at the end of its statement, so the files are on disk before
    // the first load.
    for (const char* file : {"a.wav", "b.ogg"}) std::ofstream(headless.path(file)) << "RIFF";
    cApiAudio& audio = headless.connect<cApiAudio>("connect_audio_interface");

    EXPECT_EQ(audio.sound->load(headless.path("a.wav")), 1);
    EXPECT_EQ(audio.sound->load(headless.path("b.ogg")), 2);
    // Loading a path again returns its first handle. Music numbers its handles separately, so
    // b.ogg is 2 as a sound and 1 as music.
    EXPECT_EQ(audio.sound->load(headless.path("a.wav")), 1);
    EXPECT_EQ(audio.sound->load(headless.path("missing.wav")), -1);
    EXPECT_EQ(audio.music->load(headless.path("b.ogg")), 1);
    EXPECT_EQ(audio.sound->get_channel_count(), 3);
    std::vector<int> channels;
    // The handles alternate between 1 and 2, while the channels go 0, 1, 2 and back to 0.
    for (int i = 0; i < 4; ++i) channels.push_back(audio.sound->play_sound(1 + i % 2, 1.0, 0, 0, 0));
    EXPECT_EQ(channels, (std::vector<int>{0, 1, 2, 0}));
    // Neither -1 nor 3 was given out by load, so both calls return -1 in place of a channel.
    EXPECT_EQ(audio.sound->play_looping(-1, 1.0, 0, 0), -1);
    EXPECT_EQ(audio.sound->play_sound(3, 1.0, 0, 0, 0), -1);

    EXPECT_FALSE(audio.music->is_playing());
    audio.music->play(1, 0.5, 2, 10);
    EXPECT_TRUE(audio.music->is_playing());
    audio.music->stop(0);
    EXPECT_FALSE(audio.music->is_playing());
    // Playing an unknown handle must not switch the music state to playing.
    audio.music->play(7, 1.0, 0, 0);
    EXPECT_FALSE(audio.music->is_playing());
}

TEST(HeadlessAudio, ExtensionsAndTheJournal) {
    cHeadlessFixture headless("");
    std::ofstream(headless.path("a.wav")) << "RIFF";
    cApiAudio& audio = headless.connect<cApiAudio>("connect_audio_interface");
    // The number of channels when the options do not set one.
    EXPECT_EQ(audio.sound->get_channel_count(), 16);
    EXPECT_EQ(audio.sound->get_extension_count(), 2);
    EXPECT_EQ(audio.music->get_extension(0), "wav");
    EXPECT_EQ(audio.music->get_extension(1), "ogg");
    // The extension is matched without regard to case.
    EXPECT_TRUE(audio.sound->is_supported_extension("OGG"));
    EXPECT_FALSE(audio.music->is_supported_extension("mp3"));

    const int handle = audio.sound->load(headless.path("a.wav"));
    // A looping sound is journalled as play_sound, with -1 in the place of the loop count.
    audio.sound->play_looping(handle, 0.8, 0, 0);
    audio.sound->set_panning_toward(0, {0, 0, 0}, {4, 0, 0});
    // The channel parameter is unsigned, so -1 arrives as 65535, yet the journal has to show -1
    // again.
    audio.sound->stop_channel(static_cast<std::uint16_t>(-1), 0);
    // The journal writes the last two arguments the other way round, as 10 2.
    audio.music->play(handle, 0.5, 2, 10);
    audio.music->set_volume(0.25);
    audio.music->stop(1.5);
    // An update must add no line here, since the comparison below ends at stop_music.
    audio.update(0.5f);

    std::vector<std::string> lines = headless.journal_lines();
    const std::vector<std::string> expected = {
        "0 audio.load_sound \"" + headless.path("a.wav") + "\" 1",
        "0 audio.play_sound 1 0.8 0 0 -1 0",
        "0 audio.set_channel_panning 0 -1",
        "0 audio.stop_channel -1 0",
        "0 audio.play_music 1 0.5 10 2",
        "0 audio.set_music_volume 0.25",
        "0 audio.stop_music 1.5",
    };
    // Stops the test on a short journal, where the subtraction below would form an iterator before
    // the beginning.
    ASSERT_GE(lines.size(), expected.size());
    // Drops whatever was journalled before these calls and keeps the last seven lines.
    lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace Ivra
