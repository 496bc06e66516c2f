// The audio table over SDL2_mixer. A handle indexes the chunks or musics loaded since the
// table's initialize; channel ids are the mixer's. Ids the plug-in never issued are
// ignored. Every entry runs on the main thread.
#include <SDL2/SDL_mixer.h>
#include <glog/logging.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "abi/hobbin_abi.h"
#include "dov_value.h"
#include "sdlaudio.h"

namespace Ivra::sdlaudio {

namespace {

constexpr std::uint16_t every_channel = 0xFFFF;
constexpr int default_channels = 16;
// Channel ids cross as signed 16-bit numbers, and 0xFFFF means every channel.
constexpr int most_channels = 4096;

struct cLoaded {
    std::vector<Mix_Chunk*> chunks;
    std::vector<Mix_Music*> musics;
    std::vector<std::string> sound_extensions;
    std::vector<std::string> music_extensions;
};

cLoaded& loaded() {
    static cLoaded instance;
    return instance;
}

template <class T>
T* find(const std::vector<T*>& items, std::int32_t handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= items.size()) return nullptr;
    return items[handle];
}

template <class T>
std::int32_t keep(std::vector<T*>& items, T* item, const char* path) {
    if (item == nullptr) {
        LOG(WARNING) << "sdlaudio: could not load " << path << ": " << Mix_GetError();
        return -1;
    }
    items.push_back(item);
    return static_cast<std::int32_t>(items.size() - 1);
}

// NaN reads as the lower bound.
double clamped(double value, double low, double high) { return value >= low ? std::min(value, high) : low; }

int mixer_volume(double volume) { return static_cast<int>(std::lround(clamped(volume, 0.0, 1.0) * MIX_MAX_VOLUME)); }

int milliseconds(double seconds) { return static_cast<int>(std::lround(clamped(seconds, 0.0, 86400.0) * 1000.0)); }

int channel_count() { return Mix_AllocateChannels(-1); }

// -1 for every channel, the channel itself when it exists, else nothing to address.
bool addressed(std::uint16_t channel, int* which) {
    if (channel == every_channel) {
        *which = -1;
        return true;
    }
    *which = channel;
    return channel < channel_count();
}

// Balance: the far side fades to silence, the near side stays whole.
void pan(int channel, double panning) {
    const double p = clamped(panning, -1.0, 1.0);
    const auto left = static_cast<Uint8>(std::lround(255.0 * std::min(1.0, 1.0 - p)));
    const auto right = static_cast<Uint8>(std::lround(255.0 * std::min(1.0, 1.0 + p)));
    Mix_SetPanning(channel, left, right);
}

const char* extension(const std::vector<std::string>& extensions, std::uint16_t index) {
    return index < extensions.size() ? extensions[index].c_str() : "";
}

bool initialize(const cDovValue* settings) {
    if (!is_device_open()) return false;
    std::int64_t channels = default_channels;
    const cDovValue wanted = settings->is_aggregate() ? settings->get("audiochannels", cDovValue()) : cDovValue();
    if (wanted.is_numeric())
        channels = wanted.to_integer();
    else if (!wanted.is_nil())
        LOG(WARNING) << "sdlaudio: audiochannels is not a number; using " << default_channels;
    Mix_AllocateChannels(static_cast<int>(std::clamp<std::int64_t>(channels, 1, most_channels)));
    loaded().sound_extensions = sdlaudio::sound_extensions();
    loaded().music_extensions = sdlaudio::music_extensions();
    return true;
}

void shutdown() { release_all(); }

const char* get_sound_extension(std::uint16_t index) { return extension(loaded().sound_extensions, index); }

std::int16_t get_sound_extension_count() { return static_cast<std::int16_t>(loaded().sound_extensions.size()); }

const char* get_music_extension(std::uint16_t index) { return extension(loaded().music_extensions, index); }

std::int16_t get_music_extension_count() { return static_cast<std::int16_t>(loaded().music_extensions.size()); }

std::int32_t load_sound(const char* path) {
    if (path == nullptr || !is_device_open()) return -1;
    return keep(loaded().chunks, Mix_LoadWAV(path), path);
}

std::int32_t load_music(const char* path) {
    if (path == nullptr || !is_device_open()) return -1;
    return keep(loaded().musics, Mix_LoadMUS(path), path);
}

// Volume and panning go on a free channel before it starts, so that no buffer is mixed
// with the previous sound's settings. The reserved real is unused.
std::int16_t play_sound(std::int32_t handle, double volume, double, double panning, std::int32_t loops) {
    Mix_Chunk* const chunk = find(loaded().chunks, handle);
    if (chunk == nullptr) return -1;
    const int count = channel_count();
    int channel = 0;
    while (channel < count && Mix_Playing(channel) != 0) ++channel;
    if (channel == count) return -1;
    Mix_Volume(channel, mixer_volume(volume));
    pan(channel, panning);
    return static_cast<std::int16_t>(Mix_PlayChannel(channel, chunk, loops < 0 ? -1 : loops));
}

std::int32_t get_channel_count() { return channel_count(); }

void set_channel_panning(std::uint16_t channel, double panning) {
    int which = 0;
    if (!addressed(channel, &which)) return;
    if (which >= 0) return pan(which, panning);
    for (int i = 0; i < channel_count(); ++i) pan(i, panning);
}

void stop_channel(std::uint16_t channel, double fade) {
    int which = 0;
    if (!addressed(channel, &which)) return;
    if (fade > 0.0)
        Mix_FadeOutChannel(which, milliseconds(fade));
    else
        Mix_HaltChannel(which);
}

// Loops until stopped; a start time the format cannot seek to starts from the beginning.
void play_music(std::int32_t handle, double volume, double start, double fade_in) {
    Mix_Music* const music = find(loaded().musics, handle);
    if (music == nullptr) return;
    Mix_VolumeMusic(mixer_volume(volume));
    const int fade = milliseconds(fade_in);
    const double position = clamped(start, 0.0, 1e9);
    if (Mix_FadeInMusicPos(music, -1, fade, position) != 0 && position > 0.0) Mix_FadeInMusicPos(music, -1, fade, 0.0);
}

void stop_music(double fade) {
    if (fade > 0.0)
        Mix_FadeOutMusic(milliseconds(fade));
    else
        Mix_HaltMusic();
}

bool is_music_playing() { return Mix_PlayingMusic() != 0; }

void set_music_volume(double volume) { Mix_VolumeMusic(mixer_volume(volume)); }

}  // namespace

void release_all() {
    if (!is_device_open()) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (Mix_Chunk* chunk : loaded().chunks) Mix_FreeChunk(chunk);
    for (Mix_Music* music : loaded().musics) Mix_FreeMusic(music);
    loaded() = cLoaded();
}

void connect_audio(void** table) {
    IVRA_AUDIO_ENTRIES(IVRA_SET_ENTRY)
}

}  // namespace Ivra::sdlaudio
