// crAssetParticleConfig: finding the particle file, reading it on demand, and the factories
// under "PTC" and "FILE:PTC".
#include "particle/asset_particle_config.h"

#include "api/api_asset_manager.h"
#include "asset/factory.h"
#include "dov_reader.h"
#include "module/module_hobbin.h"
#include "util/files.h"

namespace Ivra::Ruvo {

namespace {
using tParticleAssetFactory = cFactory<cAsset, crAssetParticleConfig, cAsset::AssetParam>;
const tParticleAssetFactory particle_config_factory(crAssetParticleConfig::type_hash());
const tParticleAssetFactory particle_config_file_factory(hash64("FILE:PTC"));
}  // namespace

std::uint64_t crAssetParticleConfig::type_hash() {
    // A local static is set at the first call, so the factory above can use it during static
    // initialisation, whatever the order.
    static const std::uint64_t hash = hash64("PTC");
    return hash;
}

// The path is resolved once, after the base that holds the folder and name is built; get_config
// does not look for the file again.
crAssetParticleConfig::crAssetParticleConfig(const AssetParam& param)
    : cAsset(type_hash(), param), _file(resolve_file()) {}

std::string crAssetParticleConfig::resolve_file() const {
    const std::string base = get_path() + get_file_name();
    if (file_exists(base + ".ptc")) return base + ".ptc";
    if (file_exists(base + ".dov")) return base + ".dov";
    return "";
}

std::shared_ptr<crParticleConfig> crAssetParticleConfig::get_config() {
    if (!_config) {
        // Stays null without a platform module; the configuration is still read, but a texture it
        // names cannot be found and is logged.
        cApiAssetManager* assets = nullptr;
        if (cModuleHobbin* platform = get_platform_module()) assets = &platform->get_api<cApiAssetManager>();
        // Assigned only once reading and building have both succeeded, which is what lets a failed
        // call be repeated.
        _config = std::make_shared<crParticleConfig>(assets, dov_read_file(_file));
    }
    return _config;
}

}  // namespace Ivra::Ruvo
