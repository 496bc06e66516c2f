// cApiAudio: the lifecycle entries and the sound and music facades over the audio table.
#include "services/api_audio.h"

#include "audio/audio_levels.h"

namespace Ivra {

namespace {

using tAudio = cAudioTable;

// Fixes the table type, so each caller names just the entry. N is a template argument, so the
// entry is chosen at compile time, while the table pointer is read at run time.
template <int N, class... A>
auto audio_call(void* const* table, A&&... arguments) {
    return call_entry<tAudio, N>(table, std::forward<A>(arguments)...);
}

// Building a std::string from a null pointer is undefined, so null becomes an empty text here. The
// copy also frees callers from caring how long the plug-in keeps its characters.
std::string audio_text_of(const char* text) { return text ? std::string(text) : std::string(); }

// Plug-ins report their extensions in lower case; the whole text is compared, any length.
template <int Count, int Extension>
bool is_listed(void* const* table, const std::string& extension) {
    // Folding by hand keeps the result independent of the locale: "OGG" becomes "ogg", and bytes
    // outside A to Z, a leading dot among them, stay as they are.
    std::string lower = extension;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Asked once, before the loop. A count of zero or less runs no round and answers false.
    const std::int16_t count = audio_call<Count>(table);
    // Only the request was folded, so a plug-in text with a capital letter never matches.
    for (std::int16_t i = 0; i < count; ++i)
        if (audio_text_of(audio_call<Extension>(table, static_cast<std::uint16_t>(i))) == lower) return true;
    return false;
}

}  // namespace

// The table is declared after the facades: they take its address once it exists.
cApiAudio::cApiAudio(cModuleHobbin& owner) : iApi(owner) {
    // Both facades keep the address of the table, not a copy of its entries, so entries filled in
    // later through get_plugin_table are seen by them. It also means that the service must stay
    // where it was built.
    sound = std::make_unique<Sound>(_table.data());
    music = std::make_unique<Music>(_table.data());
}

cApiAudio::~cApiAudio() = default;

bool cApiAudio::initialize(const cDovValue& settings) { return audio_call<tAudio::initialize>(_table.data(), &settings); }

void cApiAudio::shutdown() { audio_call<tAudio::shutdown>(_table.data()); }

std::string cApiAudio::Sound::get_extension(std::uint16_t index) const {
    return audio_text_of(audio_call<tAudio::get_sound_extension>(_table, index));
}
std::int16_t cApiAudio::Sound::get_extension_count() const { return audio_call<tAudio::get_sound_extension_count>(_table); }
bool cApiAudio::Sound::is_supported_extension(const std::string& extension) const {
    return is_listed<tAudio::get_sound_extension_count, tAudio::get_sound_extension>(_table, extension);
}
// The pointer from c_str is good only while path lives and is unchanged, and a path with a zero
// byte inside is cut there for a reader of C strings.
std::int32_t cApiAudio::Sound::load(const std::string& path) const { return audio_call<tAudio::load_sound>(_table, path.c_str()); }

std::int16_t cApiAudio::Sound::play_sound(std::int32_t handle, double volume, double reserved, double panning,
                                          std::int32_t loop_count) const {
    return audio_call<tAudio::play_sound>(_table, handle, volume, reserved, panning, loop_count);
}
std::int16_t cApiAudio::Sound::play_looping(std::int32_t handle, double volume, double reserved,
                                            double panning) const {
    return play_sound(handle, volume, reserved, panning, -1);
}
std::int32_t cApiAudio::Sound::get_channel_count() const { return audio_call<tAudio::get_channel_count>(_table); }
void cApiAudio::Sound::set_panning(std::uint16_t channel, double panning) const {
    audio_call<tAudio::set_channel_panning>(_table, channel, panning);
}
void cApiAudio::Sound::set_panning_toward(std::uint16_t channel, const cVector3D<double>& position,
                                          const cVector3D<double>& origin) const {
    // The panning is the x part of the unit direction from origin to position: (4, 3, 0) heard
    // from (1, 3, 4) differs by (3, 0, -4), length 5, which gives 0.6. Equal points give 0.
    set_panning(channel, panning_toward(position, origin));
}
double cApiAudio::Sound::get_distance_volume(const cVector3D<double>& offset, double range, double near_volume,
                                             double far_volume) {
    // Needs no table, hence static. With near 1 and far 0, a distance of 5 in a range of 10 gives
    // 0.25, the square of the half that remains.
    return distance_volume(offset, range, near_volume, far_volume);
}
void cApiAudio::Sound::stop_channel(std::uint16_t channel, double fade_time) const {
    audio_call<tAudio::stop_channel>(_table, channel, fade_time);
}

std::string cApiAudio::Music::get_extension(std::uint16_t index) const {
    return audio_text_of(audio_call<tAudio::get_music_extension>(_table, index));
}
std::int16_t cApiAudio::Music::get_extension_count() const { return audio_call<tAudio::get_music_extension_count>(_table); }
bool cApiAudio::Music::is_supported_extension(const std::string& extension) const {
    return is_listed<tAudio::get_music_extension_count, tAudio::get_music_extension>(_table, extension);
}
std::int32_t cApiAudio::Music::load(const std::string& path) const { return audio_call<tAudio::load_music>(_table, path.c_str()); }
void cApiAudio::Music::play(std::int32_t handle, double volume, double fade_in_duration, double start_time) const {
    // The last two arguments change places: play(h, 1, 2, 30) reaches the entry as h, 1, 30, 2.
    // Both are doubles, so the compiler would not notice a mix-up.
    audio_call<tAudio::play_music>(_table, handle, volume, start_time, fade_in_duration);
}
void cApiAudio::Music::stop(double fade_time) const { audio_call<tAudio::stop_music>(_table, fade_time); }
bool cApiAudio::Music::is_playing() const { return audio_call<tAudio::is_music_playing>(_table); }
void cApiAudio::Music::set_volume(double volume) const { audio_call<tAudio::set_music_volume>(_table, volume); }

}  // namespace Ivra
