// cAmbientSound: plays one sound asset from its construction to its destruction.
#pragma once

#include <cstdint>
#include <string>

namespace Ivra {

class cApiAudio;
class cApiAssetManager;

class cAmbientSound {
public:
    // Throws "Bad sound asset " + id when the id names no sound with a handle.
    cAmbientSound(cApiAudio& audio, cApiAssetManager& assets, const std::string& id, float volume);
    virtual ~cAmbientSound();
    cAmbientSound(const cAmbientSound&) = delete;
    cAmbientSound& operator=(const cAmbientSound&) = delete;

    std::int16_t get_channel() const { return _channel; }

private:
    cApiAudio& _audio;
    std::int16_t _channel = -1;
};

}  // namespace Ivra
