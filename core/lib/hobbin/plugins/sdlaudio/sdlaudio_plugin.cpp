// The sdlaudio plug-in's entry points: library "sdlaudio", no prerequisites; implements
// Audio with SDL2_mixer when its device opened at load, so that another library (headless)
// supplies Audio on a machine without sound.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <glog/logging.h>

#include <cstring>

#include "sdlaudio.h"

namespace Ivra::sdlaudio {

namespace {

bool device_open = false;

// Stereo, 16 bits, ~23 ms buffers: the mixer's usual set-up.
constexpr int mix_frequency = 44100;
constexpr int mix_channels = 2;
constexpr int mix_chunk_size = 1024;
constexpr int mix_decoders = MIX_INIT_FLAC | MIX_INIT_MOD | MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_MID | MIX_INIT_OPUS;

}  // namespace

bool open_device() {
    if (device_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LOG(WARNING) << "sdlaudio: no audio subsystem: " << SDL_GetError();
        return false;
    }
    // Formats whose decoder is missing simply stay out of the extension lists.
    Mix_Init(mix_decoders);
    if (Mix_OpenAudio(mix_frequency, MIX_DEFAULT_FORMAT, mix_channels, mix_chunk_size) != 0) {
        LOG(WARNING) << "sdlaudio: could not open the audio device: " << Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device_open = true;
    return true;
}

void close_device() {
    if (!device_open) return;
    release_all();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_open = false;
}

bool is_device_open() { return device_open; }

}  // namespace Ivra::sdlaudio

using namespace Ivra;

extern "C" {

__attribute__((visibility("default"))) void initialize() { sdlaudio::open_device(); }

__attribute__((visibility("default"))) void shutdown() { sdlaudio::close_device(); }

__attribute__((visibility("default"))) const char* get_library_name() { return "sdlaudio"; }

__attribute__((visibility("default"))) bool get_library_implements_tag(const char* tag) {
    return std::strcmp(tag, "Audio") == 0 && sdlaudio::is_device_open();
}

__attribute__((visibility("default"))) void get_library_prereqs(std::vector<std::string>*) {}

__attribute__((visibility("default"))) void connect_audio_interface(void** table) { sdlaudio::connect_audio(table); }

}  // extern "C"
