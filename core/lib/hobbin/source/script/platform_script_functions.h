// The platform script functions: graphics.*, sound.*, music.* and input.*, each group only
// while its service is active.
#pragma once

#include <cstdint>

namespace Ivra {

class cApiAudio;
class cApplication;
class cQuenContextStated;

// Registers the 24 functions on a script context, holding the services found now; throws
// when the application has no platform module.
void register_platform_functions(cQuenContextStated& context, cApplication& application);
// The same registration, by the name the harness calls it.
void register_platform_script_api(cQuenContextStated& context, cApplication& application);

// The channel id of a script's channel number; exQuenOutOfBounds "Invalid sound channel Id: "
// with the value unless 0 <= value < the plug-in's channel count.
std::uint16_t get_sound_channel(cQuenContextStated& context, const cApiAudio& audio, long long value);

}  // namespace Ivra
