// Tests of the audio service's facades against a table that records its calls.
#include "services/api_audio.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/application.h"
#include "dov_value.h"
#include "module/module_hobbin.h"

namespace Ivra {
namespace {

// Fills the audio service's function table with entries that write their name and arguments as a
// line of text and return fixed answers. A test calls the facades sound and music on audio and
// then compares calls with the expected lines, which shows which entry each facade call reached
// and with what values. The lists are static and shared by all instances, so each new instance
// starts them empty and only one should be in use at a time.
struct cRecordingAudio {
    // The entries are lambdas without captures, since the table holds plain function pointers, and
    // so they can reach static members only.
    static inline std::vector<std::string> calls;
    static inline std::vector<std::string> extensions;

    template <class... A>
    static void record(const char* name, const A&... arguments) {
        // Values print as a stream shows them: 0.0 as 0, and a 16-bit channel as a number.
        std::ostringstream line;
        line << name;
        ((line << ' ' << arguments), ...);
        calls.push_back(line.str());
    }

    // Every entry records; the sound and the music extensions are both `extensions`.
    cRecordingAudio() : hobbin(application.add_module<cModuleHobbin>()), audio(hobbin) {
        // Drops what an earlier instance recorded. Extensions therefore have to be assigned after
        // construction.
        calls.clear();
        extensions.clear();
        void** t = audio.get_plugin_table();
        using T = cAudioTable;
        set_entry<T, T::initialize>(t, [](const cDovValue*) { return record("initialize"), true; });
        set_entry<T, T::shutdown>(t, [] { record("shutdown"); });
        // The index is not checked here, so the facade must keep below the count. The pointer is
        // good only until extensions changes.
        set_entry<T, T::get_sound_extension>(t, [](std::uint16_t i) { return record("sound_ext", i), extensions[i].c_str(); });
        set_entry<T, T::get_sound_extension_count>(t, [] { return record("sound_count"), static_cast<std::int16_t>(extensions.size()); });
        set_entry<T, T::get_music_extension>(t, [](std::uint16_t i) { return record("music_ext", i), extensions[i].c_str(); });
        set_entry<T, T::get_music_extension_count>(t, [] { return record("music_count"), static_cast<std::int16_t>(extensions.size()); });
        // Sound gives 7 and music 8, so a load sent to the wrong entry shows in the result.
        set_entry<T, T::load_sound>(t, [](const char* p) { return record("load_sound", p), 7; });
        set_entry<T, T::load_music>(t, [](const char* p) { return record("load_music", p), 8; });
        set_entry<T, T::play_sound>(t, [](std::int32_t h, double v, double r, double p, std::int32_t l) {
            return record("play_sound", h, v, r, p, l), static_cast<std::int16_t>(3);
        });
        set_entry<T, T::get_channel_count>(t, [] { return record("channels"), 16; });
        set_entry<T, T::set_channel_panning>(t, [](std::uint16_t c, double p) { record("panning", c, p); });
        set_entry<T, T::stop_channel>(t, [](std::uint16_t c, double f) { record("stop_channel", c, f); });
        set_entry<T, T::play_music>(t, [](std::int32_t h, double v, double s, double f) { record("play_music", h, v, s, f); });
        set_entry<T, T::stop_music>(t, [](double f) { record("stop_music", f); });
        set_entry<T, T::is_music_playing>(t, [] { return record("is_playing"), true; });
        set_entry<T, T::set_music_volume>(t, [](double v) { record("music_volume", v); });
    }

    cApplication application;
    // Members are built in this order and destroyed in reverse: the service needs the module, and
    // the module lives in the application.
    cModuleHobbin& hobbin;
    cApiAudio audio;
};

TEST(ApiAudio, FacadesPassTheirArgumentsToTheirEntries) {
    cRecordingAudio fake;
    cApiAudio& audio = fake.audio;
    EXPECT_EQ(audio.get_api_tag(), "Audio");
    EXPECT_TRUE(audio.initialize(cDovValue()));
    EXPECT_EQ(audio.sound->load("a/b.wav"), 7);
    EXPECT_EQ(audio.music->load("c.ogg"), 8);
    EXPECT_EQ(audio.sound->play_sound(7, 0.5, 0, -0.25, 2), 3);
    // Looping uses the same play_sound entry, with -1 as the loop count.
    EXPECT_EQ(audio.sound->play_looping(7, 0.8, 0, 0), 3);
    EXPECT_EQ(audio.sound->get_channel_count(), 16);
    audio.sound->set_panning(2, 0.75);
    // A first point 2 along x from the second gives panning 1. Two equal points have no direction
    // between them and give 0.
    audio.sound->set_panning_toward(4, {2, 0, 0}, {0, 0, 0});
    audio.sound->set_panning_toward(4, {1, 1, 1}, {1, 1, 1});
    // -1 becomes 65535 in 16 bits and must arrive unchanged.
    audio.sound->stop_channel(static_cast<std::uint16_t>(-1), 0);
    // The last two arguments change places on the way to the table: 2, 10 here is recorded as 10
    // 2.
    audio.music->play(8, 0.5, 2, 10);
    audio.music->stop(1.5);
    EXPECT_TRUE(audio.music->is_playing());
    audio.music->set_volume(0.25);
    // Reaches no entry, so the expected list goes straight from music_volume to shutdown.
    audio.update(0.016f);
    audio.shutdown();
    const std::vector<std::string> expected = {
        "initialize",           "load_sound a/b.wav",   "load_music c.ogg",
        "play_sound 7 0.5 0 -0.25 2", "play_sound 7 0.8 0 0 -1", "channels",
        "panning 2 0.75",       "panning 4 1",          "panning 4 0",
        "stop_channel 65535 0", "play_music 8 0.5 10 2", "stop_music 1.5",
        "is_playing",           "music_volume 0.25",    "shutdown",
    };
    // Comparing the whole list also catches extra calls and a changed order.
    EXPECT_EQ(fake.calls, expected);
}

TEST(ApiAudio, SupportedExtensionsLowerCaseTheQuestionOnly) {
    struct Case {
        std::vector<std::string> listed;
        const char* asked;
        bool supported;
    };
    // "WAV" asked against a listed "wav" matches, but a listed "WAV" is compared as it stands and
    // never equals the lowered question. A text one character shorter or longer is refused, and an
    // empty question matches only an empty entry.
    const Case cases[] = {
        {{"wav"}, "WAV", true},          {{"WAV"}, "wav", false},   {{"ogg", "wav"}, "Wav", true},
        {{}, "wav", false},              {{"wav"}, "wa", false},    {{"wav"}, "wavx", false},
        {{"wav"}, "", false},            {{""}, "", true},
        // The whole text counts, however long.
        {{"averyveryverylongextension"}, "AVeryVeryVeryLongExtension", true},
        {{"averyveryverylongextension"}, "averyveryverylongextensio", false},
    };
    for (const auto& c : cases) {
        cRecordingAudio fake;
        fake.extensions = c.listed;
        EXPECT_EQ(fake.audio.sound->is_supported_extension(c.asked), c.supported) << c.asked;
        EXPECT_EQ(fake.audio.music->is_supported_extension(c.asked), c.supported) << c.asked;
    }
    cRecordingAudio fake;
    fake.extensions = {"wav", "ogg"};
    EXPECT_EQ(fake.audio.sound->get_extension_count(), 2);
    EXPECT_EQ(fake.audio.music->get_extension(1), "ogg");
    // "x" matches nothing, so the search reads the count once and then each entry in order:
    // music_count, music_ext 0, music_ext 1. The earlier music_ext 1 comes from the direct
    // get_extension call.
    fake.audio.music->is_supported_extension("x");
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"sound_count", "music_ext 1", "music_count", "music_ext 0",
                                                   "music_ext 1"}));
}

}  // namespace
}  // namespace Ivra
