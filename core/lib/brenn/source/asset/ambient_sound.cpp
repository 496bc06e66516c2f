// cAmbientSound: starting and stopping its channel.
#include "asset/ambient_sound.h"

#include <stdexcept>

#include "api/api_asset_manager.h"
#include "services/api_audio.h"

namespace Ivra {

cAmbientSound::cAmbientSound(cApiAudio& audio, cApiAssetManager& assets, const std::string& id, float volume)
    : _audio(audio) {
    const std::int32_t handle = assets.get_sound_handle(id);
    if (handle == -1)
        throw std::runtime_error("Bad sound asset " + id);
    // Loop count -1: it plays until stopped.
    _channel = _audio.sound->play_sound(handle, static_cast<double>(volume), 0.0, 0.0, -1);
}

cAmbientSound::~cAmbientSound() {
    if (_channel != -1)
        _audio.sound->stop_channel(static_cast<std::uint16_t>(_channel), 0.0);
}

}  // namespace Ivra
