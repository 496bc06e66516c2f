// The platform script functions: one registration table per service group.
#include "script/platform_script_functions.h"

#include <glog/logging.h>

#include <memory>
#include <set>
#include <string>

#include "app/application.h"
#include "binding/quen_binding.h"
#include "binding/quen_compatible.h"
#include "engine/quen_var_vector.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "services/api_audio.h"
#include "services/api_input.h"
#include "util/strings.h"
#include "values/quen_exception.h"

namespace Ivra {

namespace {

using tVector = cVector2D<long long>;

void register_graphics(cQuenContextStated& context, cApiGraphics* graphics) {
    // The declared return type makes the script receive a vector of long long, whatever the
    // graphics call itself returns. The lambdas keep the raw pointer, so the graphics API must
    // outlive these bindings.
    bind_function(context, "graphics.get_resolution", [graphics]() -> tVector { return graphics->get_resolution(); },
                  {});
    bind_function(context, "graphics.is_fullscreen", [graphics]() { return graphics->is_fullscreen(); }, {});
}

void register_audio(cQuenContextStated& context, cApiAudio* audio) {
    // Both pointers are taken once, at registration, and copied into the lambdas: if audio->sound
    // or audio->music were replaced later, the bindings would still use the old objects.
    const cApiAudio::Sound* sound = audio->sound.get();
    const cApiAudio::Music* music = audio->music.get();
    // Two bindings share this path and differ in their parameters; the one without FadeTime passes
    // a fade of 0.0. Either way get_sound_channel throws on a bad index before any channel is
    // stopped.
    bind_function(context, "sound.stop",
                  [audio, sound](cQuenContextStated& c, long long channel) {
                      sound->stop_channel(get_sound_channel(c, *audio, channel), 0.0);
                  },
                  {{"ChannelIndex"}});
    bind_function(context, "sound.stop",
                  [audio, sound](cQuenContextStated& c, long long channel, double fade) {
                      sound->stop_channel(get_sound_channel(c, *audio, channel), fade);
                  },
                  {{"ChannelIndex"}, {"FadeTime"}});
    bind_function(context, "sound.set_panning",
                  [audio, sound](cQuenContextStated& c, long long channel, const tQuenVarPtr& panning) {
                      // The channel is checked before the panning is converted, so a call with
                      // both wrong reports the channel.
                      const std::uint16_t id = get_sound_channel(c, *audio, channel);
                      // The 1 is the place of Panning among the script's arguments, counted from 0
                      // and without the context; music.set_volume passes 0 for its only argument.
                      sound->set_panning(id, get_real_compatible(c, 1, panning));
                  },
                  {{"ChannelIndex"}, {"Panning"}});
    bind_function(context, "music.stop", [music]() { music->stop(0.0); }, {});
    bind_function(context, "music.stop", [music](double fade) { music->stop(fade); }, {{"FadeTime"}});
    bind_function(context, "music.set_volume",
                  [music](cQuenContextStated& c, const tQuenVarPtr& volume) {
                      music->set_volume(get_real_compatible(c, 0, volume));
                  },
                  {{"Volume"}});
    bind_function(context, "music.is_playing", [music]() { return music->is_playing(); }, {});
}

// The names a project asked for that are no input: each is logged once, not every frame it
// is asked for again. The set lives as long as the bindings, so a reload logs anew.
using tUnknownNames = std::shared_ptr<std::set<std::string>>;

void log_unknown(const tUnknownNames& logged, const char* kind, const std::string& name) {
    // insert reports true only for a name not yet in the set, so the set itself decides whether to
    // log.
    if (logged->insert(name).second) LOG(WARNING) << "Unrecognized " << kind << " input id: " << name;
}

// A query of a digital input by name; an unknown name is logged and answers false unasked.
template <bool (cApiInput::*query)(std::int32_t) const>
void bind_digital(cQuenContextStated& context, const char* path, cApiInput* input, const tUnknownNames& logged) {
    // The query is a template argument, so each one gets its own lambda type and only the input
    // pointer and the set are captured. Capturing the shared pointer by value keeps the set alive
    // after register_input returns.
    bind_function(context, path,
                  [input, logged](const std::string& name) {
                      const std::int16_t id = cApiInput::parse_digital_id(name);
                      // The parser answers -1 for a name it does not know; returning here keeps
                      // that value from reaching the input API as an id.
                      if (id == -1) {
                          log_unknown(logged, "digital", name);
                          return false;
                      }
                      return (input->*query)(id);
                  },
                  {{"InputDigitalId"}});
}

// Whether an axis, or its change, is non-zero (a value that is not a number counts as so).
template <double (cApiInput::*query)(std::int32_t) const>
void bind_analog(cQuenContextStated& context, const char* path, cApiInput* input, const tUnknownNames& logged) {
    bind_function(context, path,
                  [input, logged](const std::string& name) {
                      const std::int16_t id = cApiInput::parse_analog_id(name);
                      if (id == -1) {
                          log_unknown(logged, "analog", name);
                          return false;
                      }
                      // The script gets a yes or no, not the amount: -0.25 answers true and 0.0
                      // answers false.
                      return (input->*query)(id) != 0.0;
                  },
                  {{"InputAnalogId"}});
}

void register_input(cQuenContextStated& context, cApiInput* input) {
    // One set serves all five digital queries, so a misspelt name asked through input.hold and
    // then input.press is logged once.
    const auto digital = std::make_shared<std::set<std::string>>();
    bind_digital<&cApiInput::hold>(context, "input.hold", input, digital);
    bind_digital<&cApiInput::is_pressed>(context, "input.press", input, digital);
    bind_digital<&cApiInput::hold_press>(context, "input.hold_press", input, digital);
    bind_digital<&cApiInput::release>(context, "input.release", input, digital);
    bind_digital<&cApiInput::double_press>(context, "input.double", input, digital);
    // A set apart from the digital one: a name unknown to both kinds is logged once for each, as
    // the two warnings differ.
    const auto analog = std::make_shared<std::set<std::string>>();
    bind_analog<&cApiInput::analog>(context, "input.analog", input, analog);
    bind_analog<&cApiInput::analog_delta>(context, "input.analog_delta", input, analog);
    bind_function(context, "input.cursor", [input]() { return input->cursor(); }, {});
    // Hiding and locking are separate flags, each switched by its own pair of functions, so
    // showing the mouse does not free it.
    bind_function(context, "input.hide_mouse", [input]() { input->set_mouse_hidden(true); }, {});
    bind_function(context, "input.show_mouse", [input]() { input->set_mouse_hidden(false); }, {});
    bind_function(context, "input.lock_mouse", [input]() { input->set_mouse_locked(true); }, {});
    bind_function(context, "input.free_mouse", [input]() { input->set_mouse_locked(false); }, {});
    bind_function(context, "input.alt", [input]() { return input->alt(); }, {});
    bind_function(context, "input.ctrl", [input]() { return input->is_ctrl_down(); }, {});
    bind_function(context, "input.shift", [input]() { return input->shift(); }, {});
}

}  // namespace

// Turns a script's channel number into the id the sound API takes, or throws exQuenOutOfBounds
// carrying the script context.
std::uint16_t get_sound_channel(cQuenContextStated& context, const cApiAudio& audio, long long value) {
    const long long count = audio.sound->get_channel_count();
    // Compared as long long, before any narrowing. With 16 channels, 0 to 15 pass while -1 and 16
    // throw; narrowed first, 65536 would have become 0 and passed.
    if (value < 0 || value >= count)
        throw exQuenOutOfBounds(context, build_string("Invalid sound channel Id: ", value));
    return static_cast<std::uint16_t>(value);
}

// Registers a group only when the hobbin module has its API, so without one the group's functions
// are not bound here. The APIs are passed by address and captured by the lambdas, so the module
// must keep them in place for as long as the context can call these functions.
void register_platform_functions(cQuenContextStated& context, cApplication& application) {
    cModuleHobbin& hobbin = application.get_module<cModuleHobbin>();
    if (hobbin.has_api<cApiGraphics>()) register_graphics(context, &hobbin.get_api<cApiGraphics>());
    if (hobbin.has_api<cApiAudio>()) register_audio(context, &hobbin.get_api<cApiAudio>());
    if (hobbin.has_api<cApiInput>()) register_input(context, &hobbin.get_api<cApiInput>());
}

void register_platform_script_api(cQuenContextStated& context, cApplication& application) {
    register_platform_functions(context, application);
}

}  // namespace Ivra
