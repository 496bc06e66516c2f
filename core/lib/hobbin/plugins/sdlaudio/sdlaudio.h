// The sdlaudio plug-in's parts: the mixer device, the file extensions of its decoders, and
// the audio table over loaded chunks and musics.
#pragma once

#include <string>
#include <vector>

namespace Ivra::sdlaudio {

// Opens SDL's audio subsystem and the mixer; false (after a warning) when no device opens.
bool open_device();
// Frees what the table loaded, then closes the mixer and the subsystem.
void close_device();
bool is_device_open();

// File extensions, lower case and without the dot, of the chunk or music decoders present,
// in the decoders' order, each once.
std::vector<std::string> sound_extensions();
std::vector<std::string> music_extensions();

void connect_audio(void** table);
// Halts every channel and the music and frees every loaded chunk and music.
void release_all();

}  // namespace Ivra::sdlaudio
