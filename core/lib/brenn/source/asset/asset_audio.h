// cAssetMusic and cAssetSound: an audio file turned into a handle of the audio service, found by
// trying the extensions the audio plug-in accepts in its order.
#pragma once

#include "asset/asset.h"

namespace Ivra {

class cApiAudio;

// What the two share; music reads the music extensions and loader, sound the sound ones.
class _cAssetAudio : public cAsset {
public:
    ~_cAssetAudio() override;

    std::int32_t get_handle() const { return _handle; }
    // The first existing file among the plug-in's extensions, or "".
    std::string resolve_path() const;

    // The plug-in opens the file on the main thread: the load itself has nothing to do.
    void load() override {}
    void finish_load() override;
    // The handle stays until the next finished load replaces it.
    void release() override {}
    void finish_unload() override {}

protected:
    _cAssetAudio(std::uint64_t type_hash, const AssetParam& param, bool music);

private:
    cApiAudio& _audio() const;

    bool _music;
    std::int32_t _handle = -1;
};

class cAssetMusic : public _cAssetAudio {
public:
    static std::uint64_t type_hash();
    explicit cAssetMusic(const AssetParam& param) : _cAssetAudio(type_hash(), param, true) {}
};

class cAssetSound : public _cAssetAudio {
public:
    static std::uint64_t type_hash();
    explicit cAssetSound(const AssetParam& param) : _cAssetAudio(type_hash(), param, false) {}
};

}  // namespace Ivra
