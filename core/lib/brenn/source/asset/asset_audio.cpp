// The music and sound assets: resolving the file and loading it through the audio service.
#include "asset/asset_audio.h"

#include <stdexcept>

#include "asset/asset_paths.h"
#include "asset/brenn_resource_exception.h"
#include "module/module_hobbin.h"
#include "services/api_audio.h"

namespace Ivra {

// Turns a music or sound asset into a handle of the audio service. Construction runs hard_load,
// finish_load gets the file from resolve_path, and the service's loader answers the handle. The
// two kinds differ in their type hash and in the _music flag, which picks the extensions and the
// loader.
std::uint64_t cAssetMusic::type_hash() {
    static const std::uint64_t hash = hash64("MUS");
    return hash;
}

std::uint64_t cAssetSound::type_hash() {
    static const std::uint64_t hash = hash64("SND");
    return hash;
}

_cAssetAudio::_cAssetAudio(std::uint64_t type_hash, const AssetParam& param, bool music)
    : cAsset(type_hash, param), _music(music) {
    hard_load();
}

// Joined here because load and release are pure virtual again once the base destructor runs.
_cAssetAudio::~_cAssetAudio() { join_loader(); }

cApiAudio& _cAssetAudio::_audio() const {
    if (!get_platform_module())
        throw std::runtime_error("Requesting an inactive or nonexistant api");
    return get_platform_module()->get_api<cApiAudio>();
}

std::string _cAssetAudio::resolve_path() const {
    const cApiAudio& audio = _audio();
    const std::string base = get_path() + get_file_name();
    const std::int16_t count = _music ? audio.music->get_extension_count() : audio.sound->get_extension_count();
    // The plug-in's order decides between several existing files. A file the read bounds refuse
    // comes back empty, so the next extension is tried.
    for (std::int16_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::uint16_t>(i);
        const std::string extension = _music ? audio.music->get_extension(index) : audio.sound->get_extension(index);
        std::string path = find_file_with_extension(base, extension);
        if (!path.empty())
            return path;
    }
    return {};
}

void _cAssetAudio::finish_load() {
    const std::string path = resolve_path();
    if (path.empty()) {
        // Drops the handle of an earlier load, so get_handle does not keep answering it after this
        // failure.
        _handle = -1;
        throw exBrennResourceException(
            (_music ? "Could not resolve resource path for music: " : "Could not resolve resource path for sound: ") +
            id());
    }
    _handle = _music ? _audio().music->load(path) : _audio().sound->load(path);
}

}  // namespace Ivra
