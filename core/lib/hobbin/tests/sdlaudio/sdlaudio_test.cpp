// The sdlaudio plug-in through the audio service, with SDL's disk driver: the mix goes to a
// file of the test's own (16-bit stereo at 44100 Hz) and is read back as samples.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "hobbin_fixture.h"
#include "services/api_audio.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using namespace std::chrono_literals;

// Plays a generated tone through the real sdlaudio plug-in and measures the samples that SDL
// writes to a file instead of a sound card. SetUp points SDL at that file and writes the tone, and
// start then loads the plug-in and returns its audio service. A check notes the file's size,
// triggers a sound, waits with wait_mixed until enough of the mix has been written, and lets
// levels examine just that stretch. The growing file also serves as the clock, so results depend
// on what was mixed rather than on exact timing.
constexpr int rate = 44100;
constexpr std::size_t frame_bytes = 4;  // two 16-bit channels
constexpr std::uint16_t every_channel = 0xFFFF;

// A mono 16-bit WAV of a sine at half amplitude.
void write_tone(const std::filesystem::path& path, double hertz, double seconds) {
    // For 0.1 s this is 4410 frames, or 8820 bytes of samples.
    const auto frames = static_cast<std::uint32_t>(rate * seconds);
    std::string bytes;
    auto put = [&](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes += "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data chunk's header, then the samples.
    put(36 + frames * 2, 4);
    bytes += "WAVEfmt ";
    // Format chunk of 16 bytes: PCM, one channel, the sample rate, bytes per second, 2 bytes per
    // frame, 16 bits per sample.
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
    bytes += "data";
    put(frames * 2, 4);
    // The value passes through a signed type first, because converting a negative double straight
    // to an unsigned one is undefined.
    for (std::uint32_t i = 0; i < frames; ++i)
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(16383 * std::sin(2 * M_PI * hertz * i / rate))), 2);
    write_text(path, bytes);
}

struct cLevels {
    int left_peak = 0;
    int right_peak = 0;
    std::size_t loud_frames = 0;     // frames where either side is not silent
    std::size_t sign_changes = 0;    // of the left side, over the loud frames
};

class SdlAudioTest : public cHobbinTest {
protected:
    void SetUp() override {
        cHobbinTest::SetUp();
        _mix = _folder / "mix.raw";
        // SDL reads these when the audio device is opened, so they must be set before start. The
        // base SetUp has to run earlier still, since it provides _folder.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", _mix.c_str(), 1);
        write_tone(_folder / "tone.wav", 440, 0.1);
    }
    void TearDown() override {
        // The environment belongs to the process and would otherwise carry over into later tests.
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        cHobbinTest::TearDown();
    }

    // The audio service of sdlaudio.so alone, over these settings.
    cApiAudio& start(const std::string& definitions = "") {
        std::filesystem::copy_file(std::string(HOBBIN_RUN_PLUGIN_DIR) + "/sdlaudio.so", _folder / "plugins" / "sdlaudio.so");
        add_config(definitions);
        cModuleHobbin& hobbin = make_hobbin();
        hobbin.add_api<cApiAudio>();
        hobbin.init();
        return hobbin.get_api<cApiAudio>();
    }
    std::string tone() const { return (_folder / "tone.wav").string(); }

    std::size_t mixed_bytes() const {
        // The file may not exist yet; the error code form then counts as 0 bytes instead of
        // throwing.
        std::error_code error;
        const auto size = std::filesystem::file_size(_mix, error);
        return error ? 0 : size;
    }
    // Waits (at most 3 s) until the device has written `seconds` more of the mix.
    std::size_t wait_mixed(std::size_t from, double seconds) const {
        // Counted in whole frames, so 0.25 s is 11025 frames or 44100 bytes.
        const std::size_t until = from + static_cast<std::size_t>(seconds * rate) * frame_bytes;
        for (auto deadline = std::chrono::steady_clock::now() + 3s; mixed_bytes() < until;) {
            // On a timeout the target is returned all the same. levels stops at the real end of
            // the file, so a stalled device shows up as too few loud frames.
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(5ms);
        }
        return until;
    }
    cLevels levels(std::size_t from, std::size_t to) const {
        const std::string mix = read_text(_mix);
        cLevels found;
        bool was_negative = false;
        // The start is rounded down to a whole frame, 10 becoming 8, or left and right would be
        // read from the wrong halves.
        for (std::size_t at = from - from % frame_bytes; at + frame_bytes <= std::min(to, mix.size()); at += frame_bytes) {
            std::int16_t left = 0;
            std::int16_t right = 0;
            // Copied out because the text's bytes need not be aligned for a 16-bit read.
            std::memcpy(&left, mix.data() + at, 2);
            std::memcpy(&right, mix.data() + at + 2, 2);
            found.left_peak = std::max(found.left_peak, std::abs(int(left)));
            found.right_peak = std::max(found.right_peak, std::abs(int(right)));
            // Silent frames leave was_negative alone, so a pause is not itself counted as a change
            // of sign.
            if (left == 0 && right == 0) continue;
            ++found.loud_frames;
            if ((left < 0) != was_negative) ++found.sign_changes;
            was_negative = left < 0;
        }
        return found;
    }
    // Plays the tone once and measures the next quarter second of the mix.
    cLevels play_once(cApiAudio& audio, std::int32_t sound, double volume, double panning) {
        // The size is taken before playing, so the tone cannot start ahead of the measured
        // stretch. Its 0.1 s leaves 0.15 s of the window for the device's delay.
        const std::size_t from = mixed_bytes();
        EXPECT_GE(audio.sound->play_sound(sound, volume, 0.0, panning, 0), 0);
        return levels(from, wait_mixed(from, 0.25));
    }

    std::filesystem::path _mix;
};

TEST_F(SdlAudioTest, ToneIsMixedOnceAtItsPitch) {
    cApiAudio& audio = start();
    // The default count, as no audiochannels setting is given.
    EXPECT_EQ(audio.sound->get_channel_count(), 16);
    EXPECT_TRUE(audio.sound->is_supported_extension("WAV"));
    EXPECT_TRUE(audio.music->is_supported_extension("wav"));
    EXPECT_EQ(audio.sound->get_extension(0), "wav") << "the sound asset's own format comes first";
    for (std::int16_t i = 0; i < audio.music->get_extension_count(); ++i)
        EXPECT_NE(audio.music->get_extension(i), "") << i;
    // One past the last index answers with empty text, while the listed ones before it must not be
    // empty.
    EXPECT_EQ(audio.sound->get_extension(audio.sound->get_extension_count()), "");

    const std::int32_t sound = audio.sound->load(tone());
    ASSERT_GE(sound, 0);
    const cLevels heard = play_once(audio, sound, 1.0, 0.0);
    // At full volume and centred, both sides carry the file's own peak; centring does not lower
    // them.
    EXPECT_NEAR(heard.left_peak, 16383, 200);
    EXPECT_NEAR(heard.right_peak, 16383, 200);
    // Once: 0.1 s of sound in the quarter second, two sign changes a period.
    EXPECT_NEAR(double(heard.loud_frames), 0.1 * rate, 0.01 * rate);
    // Dividing by the loud time gives changes per second: about 88 in 0.1 s is 880, twice the
    // pitch.
    EXPECT_NEAR(heard.sign_changes / (double(heard.loud_frames) / rate), 2 * 440.0, 20.0);
}

TEST_F(SdlAudioTest, VolumeAndPanningShapeTheMix) {
    cApiAudio& audio = start();
    const std::int32_t sound = audio.sound->load(tone());
    ASSERT_GE(sound, 0);
    struct cCase {
        double volume, panning;
        int left, right;
    };
    // Panning lowers only the side turned away from: at 0.5 the left is 16383 * (1 - 0.5), about
    // 8192, and the right stays full. Volume 4 and panning -7 behave as 1 and -1, the ends of
    // their ranges.
    for (const cCase& c : {cCase{0.5, 0.0, 8192, 8192}, cCase{1.0, 1.0, 0, 16383}, cCase{1.0, -1.0, 16383, 0},
                           cCase{1.0, 0.5, 8192, 16383}, cCase{0.0, 0.0, 0, 0}, cCase{4.0, -7.0, 16383, 0}}) {
        const cLevels heard = play_once(audio, sound, c.volume, c.panning);
        EXPECT_NEAR(heard.left_peak, c.left, 300) << c.volume << " " << c.panning;
        EXPECT_NEAR(heard.right_peak, c.right, 300) << c.volume << " " << c.panning;
    }
}

TEST_F(SdlAudioTest, StoppingEveryChannelSilencesTheRest) {
    cApiAudio& audio = start("audiochannels 3\n");
    ASSERT_EQ(audio.sound->get_channel_count(), 3);
    const std::int32_t sound = audio.sound->load(tone());
    std::vector<std::int16_t> channels;
    // Three loops at 0.3 add up to at most 0.9 of the tone's peak, so the mix cannot clip.
    // Channels are handed out from the lowest free one.
    for (int i = 0; i < 3; ++i) channels.push_back(audio.sound->play_looping(sound, 0.3, 0.0, 0.0));
    EXPECT_EQ(channels, (std::vector<std::int16_t>{0, 1, 2}));
    // Loops never end by themselves, so a further sound is refused rather than taking over a
    // channel.
    EXPECT_EQ(audio.sound->play_sound(sound, 1.0, 0.0, 0.0, 0), -1) << "no channel is free";

    // Channels and handles never issued are ignored.
    audio.sound->stop_channel(3, 0.0);
    audio.sound->set_panning(3, 1.0);
    EXPECT_EQ(audio.sound->play_sound(-1, 1.0, 0.0, 0.0, 0), -1);
    // Only one sound has been loaded, so the next number is not a valid handle yet.
    EXPECT_EQ(audio.sound->play_sound(sound + 1, 1.0, 0.0, 0.0, 0), -1);

    std::size_t from = mixed_bytes();
    // Asks for 0.15 s of sound within 0.2 s, which leaves room for a late start.
    EXPECT_GT(levels(from, wait_mixed(from, 0.2)).loud_frames, 0.15 * rate) << "the loops play on";
    audio.sound->stop_channel(every_channel, 0.0);
    // A buffer mixed before the stop may still be written after it.
    from = wait_mixed(mixed_bytes(), 2048.0 / rate);
    const cLevels after = levels(from, wait_mixed(from, 0.1));
    EXPECT_EQ(after.loud_frames, 0u);
    EXPECT_EQ(audio.sound->play_sound(sound, 1.0, 0.0, 0.0, 0), 0) << "the channels are free again";
}

TEST_F(SdlAudioTest, MusicLoopsUntilStopped) {
    cApiAudio& audio = start();
    EXPECT_FALSE(audio.music->is_playing());
    // A failed load also returns -1, so playing its result starts nothing.
    audio.music->play(-1, 1.0, 0.0, 0.0);
    EXPECT_FALSE(audio.music->is_playing()) << "no such handle";
    EXPECT_EQ(audio.music->load((_folder / "missing.wav").string()), -1);

    const std::int32_t music = audio.music->load(tone());
    ASSERT_GE(music, 0);
    audio.music->play(music, 0.8, 0.0, 0.0);
    EXPECT_TRUE(audio.music->is_playing());
    const std::size_t from = mixed_bytes();
    // 0.3 s is three lengths of the tone, so sound for more than 0.2 s can only come from
    // repeating.
    const cLevels heard = levels(from, wait_mixed(from, 0.3));
    EXPECT_TRUE(audio.music->is_playing()) << "beyond the tone's 0.1 s";
    EXPECT_GT(heard.loud_frames, 0.2 * rate);
    audio.music->stop(0.0);
    EXPECT_FALSE(audio.music->is_playing());

    // A start time and a fade-in are seconds; a fade-out ends the music after it.
    audio.music->play(music, 1.0, 0.05, 0.05);
    EXPECT_TRUE(audio.music->is_playing());
    audio.music->stop(0.05);
    // The wait is measured in mixed audio and is four times the fade, which has therefore run out
    // by the time of the check.
    wait_mixed(mixed_bytes(), 0.2);
    EXPECT_FALSE(audio.music->is_playing());
}

TEST_F(SdlAudioTest, WithoutADeviceHeadlessSuppliesAudio) {
    // Replaces the disk driver chosen in SetUp with a name SDL does not know, so no device can be
    // opened. TearDown clears it.
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    std::filesystem::copy_file(std::string(HOBBIN_RUN_PLUGIN_DIR) + "/sdlaudio.so", _folder / "plugins" / "sdlaudio.so");
    add_headless();
    // sdlaudio is preferred, so headless can only be chosen because sdlaudio does not offer audio.
    add_config("prefermodules < sdlaudio headless >\n");
    cModuleHobbin& hobbin = make_hobbin();
    hobbin.add_api<cApiAudio>();
    hobbin.init();
    const std::vector<iDynamicLibrary*> audio = hobbin.find_libraries_with_tag("Audio");
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0]->get_name(), "headless");
    EXPECT_NO_THROW(hobbin.get_api<cApiAudio>());
}

}  // namespace
