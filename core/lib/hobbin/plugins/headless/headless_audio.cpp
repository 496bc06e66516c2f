// Headless audio: sounds and music from existing "wav" and "ogg" files, channels handed out
// in turn, every command journalled. Option: audio { channels 16 }.
#include <cstdint>
#include <map>
#include <string>

#include "headless_journal.h"
#include "headless_options.h"
#include "headless_services.h"
#include "util/files.h"

namespace Ivra::headless {

namespace {

const char* const EXTENSIONS[] = {"wav", "ogg"};
// Must equal the length of EXTENSIONS, since it is both the bound for the index and the count
// reported to callers.
constexpr std::int16_t EXTENSION_COUNT = 2;

struct cAudioState {
    std::int32_t channels = 16;
    std::int32_t next_channel = 0;
    // One handle per file, sounds and music counted apart, from 1.
    std::map<std::string, std::int32_t> sounds, music;
    bool music_playing = false;
};

// Built on first use, so any entry can be called before initialize and then works with the
// defaults.
cAudioState& state() {
    static cAudioState audio;
    return audio;
}

bool initialize(const cDovValue* settings) {
    const bool accepted = begin_initialize(settings, "Audio", "audio.initialize");
    // Clears everything from an earlier run, whether or not the settings were accepted: handles
    // start from 1 again and channels from 0.
    state() = cAudioState();
    // The conditional yields a temporary value, and binding it to a const reference keeps it alive
    // to the end of the function.
    const cDovValue& audio = options().is_aggregate() ? options().get("audio", cDovValue()) : cDovValue();
    // Without an audio section the 16 channels from the reset above stay in place.
    if (audio.is_aggregate()) state().channels = audio.get("channels", cDovValue(16)).to_int();
    return accepted;
}

void shutdown() { journal().write("audio.shutdown"); }

const char* get_extension(const char* command, std::uint16_t index) {
    journal().write(command, index);
    // Both operands are widened to int, so the unsigned index and the signed count compare
    // correctly. An index of 2 or more gives an empty text, not null.
    return index < EXTENSION_COUNT ? EXTENSIONS[index] : "";
}

const char* get_sound_extension(std::uint16_t index) { return get_extension("audio.get_sound_extension", index); }
const char* get_music_extension(std::uint16_t index) { return get_extension("audio.get_music_extension", index); }

std::int16_t get_sound_extension_count() {
    journal().write("audio.get_sound_extension_count");
    return EXTENSION_COUNT;
}

std::int16_t get_music_extension_count() {
    journal().write("audio.get_music_extension_count");
    return EXTENSION_COUNT;
}

std::int32_t load(std::map<std::string, std::int32_t>& handles, const char* command, const char* path) {
    // A null path becomes an empty text, so the map and the journal get a real string.
    const std::string file = path ? path : "";
    std::int32_t handle = -1;
    // The number is worked out before the insertion and used only for a new path. Loading a.wav,
    // b.ogg and a.wav again gives 1, 2 and 1. A file that does not exist gives -1 and is not
    // stored.
    if (file_exists(file)) handle = handles.try_emplace(file, static_cast<std::int32_t>(handles.size()) + 1).first->second;
    journal().write(command, file, handle);
    return handle;
}

std::int32_t load_sound(const char* path) { return load(state().sounds, "audio.load_sound", path); }
std::int32_t load_music(const char* path) { return load(state().music, "audio.load_music", path); }

bool is_handle(const std::map<std::string, std::int32_t>& handles, std::int32_t handle) {
    // Sufficient because handles are numbered without gaps and single entries are never removed.
    return handle >= 1 && handle <= static_cast<std::int32_t>(handles.size());
}

std::int16_t play_sound(std::int32_t handle, double volume, double reserved, double panning, std::int32_t loops) {
    cAudioState& audio = state();
    std::int16_t channel = -1;
    // The test for channels also protects the remainder below from a division by zero. A refused
    // sound returns -1 and does not use up a turn.
    if (is_handle(audio.sounds, handle) && audio.channels > 0) {
        channel = static_cast<std::int16_t>(audio.next_channel);
        // With 16 channels the turn goes from 0 to 15 and back to 0, whether or not an earlier
        // sound was stopped.
        audio.next_channel = (audio.next_channel + 1) % audio.channels;
    }
    journal().write("audio.play_sound", handle, volume, reserved, panning, loops, channel);
    return channel;
}

std::int32_t get_channel_count() {
    journal().write("audio.get_channel_count");
    return state().channels;
}

void set_channel_panning(std::uint16_t channel, double panning) {
    journal().write("audio.set_channel_panning", channel, panning);
}

void stop_channel(std::uint16_t channel, double fade_time) {
    // The cast makes 65535 appear as -1 in the journal.
    journal().write("audio.stop_channel", static_cast<std::int16_t>(channel), fade_time);
}

void play_music(std::int32_t handle, double volume, double start_time, double fade_in) {
    // An unknown handle also clears the flag, even if other music was playing. Nothing here runs
    // out with time: the flag stays set until stop_music, another play_music or initialize.
    state().music_playing = is_handle(state().music, handle);
    journal().write("audio.play_music", handle, volume, start_time, fade_in);
}

void stop_music(double fade_time) {
    state().music_playing = false;
    journal().write("audio.stop_music", fade_time);
}

bool is_music_playing() {
    journal().write("audio.is_music_playing", state().music_playing);
    return state().music_playing;
}

void set_music_volume(double volume) { journal().write("audio.set_music_volume", volume); }

}  // namespace

void connect_audio(void** table) {
    IVRA_AUDIO_ENTRIES(IVRA_SET_ENTRY)
}

}  // namespace Ivra::headless
