// The file extensions that the mixer's decoders load, from the decoders' names.
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "sdlaudio.h"

namespace Ivra::sdlaudio {

namespace {

struct cDecoderFiles {
    const char* decoder;
    std::initializer_list<const char*> extensions;
};

// Decoder names as SDL_mixer reports them (several libraries may serve one format). "CMD"
// (an outside player program) is none of ours.
const cDecoderFiles decoder_files[] = {
    {"WAVE", {"wav"}},
    {"AIFF", {"aiff", "aif"}},
    {"VOC", {"voc"}},
    {"OGG", {"ogg"}},
    {"OPUS", {"opus"}},
    {"FLAC", {"flac"}},
    {"MP3", {"mp3"}},
    {"MPG123", {"mp3"}},
    {"DRMP3", {"mp3"}},
    {"MINIMP3", {"mp3"}},
    {"MOD", {"mod", "xm", "s3m", "it"}},
    {"MODPLUG", {"mod", "xm", "s3m", "it"}},
    {"XMP", {"mod", "xm", "s3m", "it"}},
    {"MID", {"mid", "midi"}},
    {"MIDI", {"mid", "midi"}},
    {"TIMIDITY", {"mid", "midi"}},
    {"FLUIDSYNTH", {"mid", "midi"}},
    {"NATIVEMIDI", {"mid", "midi"}},
};

std::vector<std::string> extensions_of(int count, const char* (*decoder)(int)) {
    std::vector<std::string> extensions;
    for (int i = 0; i < count; ++i) {
        const char* const name = decoder(i);
        if (name == nullptr) continue;
        for (const cDecoderFiles& files : decoder_files) {
            if (std::strcmp(files.decoder, name) != 0) continue;
            for (const char* extension : files.extensions)
                if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
                    extensions.emplace_back(extension);
        }
    }
    return extensions;
}

}  // namespace

std::vector<std::string> sound_extensions() {
    return extensions_of(Mix_GetNumChunkDecoders(), &Mix_GetChunkDecoder);
}

std::vector<std::string> music_extensions() {
    return extensions_of(Mix_GetNumMusicDecoders(), &Mix_GetMusicDecoder);
}

}  // namespace Ivra::sdlaudio
