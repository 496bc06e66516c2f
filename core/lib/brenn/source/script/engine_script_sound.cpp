// The sound and music functions: sound.play and sound.play_loop, three forms each, and the two
// forms of music.play. Shorter forms supply the values they leave out.
#include "binding/quen_binding.h"
#include "binding/quen_compatible.h"
#include "script/content_checks.h"
#include "script/engine_script_functions.h"

namespace Ivra {
namespace {

using tContext = cQuenContextStated;
using tServices = cEngineScriptServices;
using tVar = const tQuenVarPtr&;
using tReal = const cQuenVarReal&;

// A missing volume is 1.0; the channel comes back sign-extended from 16 bits.
long long play_sound(tContext& c, const tServices& s, std::int32_t loop, tVar sound, const tQuenVarPtr* volume,
                     const cQuenVarReal* panning) {
    // Shared by all forms of both sound functions. A null volume or panning means the form has no
    // such argument, and the defaults here then apply.
    cApiAudio& audio = s.audio();
    cApiAssetManager& assets = s.assets();
    // A handle of -1 for an unknown id is passed on to the audio service, not refused here.
    const std::int32_t handle = check_sound_content(c, assets, 0, sound);
    const double level = volume ? get_real_compatible(c, 1, *volume) : 1.0;
    const double pan = panning ? *panning->get_value(c) : 0.0;
    const std::int16_t channel = audio.sound->play_sound(handle, level, 0.0, pan, loop);
    // Widening from the signed 16-bit value keeps a negative channel negative: -1 reaches the
    // script as -1, not 65535.
    return channel;
}

// Loop value 0 plays once, -1 repeats until stopped.
void bind_play(tContext& context, const char* name, const tServices& s, std::int32_t loop) {
    // The loop value is captured by copy, so one body serves both names. The forms are told apart
    // by their number of arguments.
    bind_function(context, name, [s, loop](tContext& c, tVar sound) {
        return play_sound(c, s, loop, sound, nullptr, nullptr);
    }, {{"Sound"}});
    bind_function(context, name, [s, loop](tContext& c, tVar sound, tVar volume) {
        // The address of the argument is used only during this call and is not stored.
        return play_sound(c, s, loop, sound, &volume, nullptr);
    }, {{"Sound"}, {"Volume"}});
    bind_function(context, name, [s, loop](tContext& c, tVar sound, tVar volume, tReal panning) {
        return play_sound(c, s, loop, sound, &volume, &panning);
    }, {{"Sound"}, {"Volume"}, {"Panning"}});
}

}  // namespace

void register_audio_functions(tContext& context, const tServices& s) {
    bind_play(context, "sound.play", s, 0);
    bind_play(context, "sound.play_loop", s, -1);
    // Plays at full volume with no fade and from the start, and returns nothing, unlike the sound
    // functions.
    bind_function(context, "music.play", [s](tContext& c, tVar music) {
        cApiAudio& audio = s.audio();
        const std::int32_t handle = check_music_content(c, s.assets(), 0, music);
        audio.music->play(handle, 1.0, 0.0, 0.0);
    }, {{"Music"}});
    // Takes all four values; there is no form with two or three.
    bind_function(context, "music.play", [s](tContext& c, tVar music, tVar volume, tReal fade_in, tReal start) {
        cApiAudio& audio = s.audio();
        const std::int32_t handle = check_music_content(c, s.assets(), 0, music);
        // Volume goes through the compatible check at position 1, while the fade and the start
        // time must already be real values.
        const double level = get_real_compatible(c, 1, volume);
        const double fade = *fade_in.get_value(c);
        audio.music->play(handle, level, fade, *start.get_value(c));
    }, {{"Music"}, {"Volume"}, {"FadeInDuration"}, {"StartTime"}});
}

}  // namespace Ivra
