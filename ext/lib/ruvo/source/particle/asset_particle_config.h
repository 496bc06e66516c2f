// crAssetParticleConfig: the particle configuration asset ("PTC"): a ".ptc" (else ".dov") file
// read into a crParticleConfig the first time it is asked for, then kept for the asset's life.
#pragma once

#include <memory>
#include <string>

#include "asset/asset.h"
#include "particle/particle_config.h"

namespace Ivra::Ruvo {

class crAssetParticleConfig : public cAsset {
public:
    static std::uint64_t type_hash();

    explicit crAssetParticleConfig(const AssetParam& param);

    // folder + name with ".ptc", else ".dov"; "" when neither exists.
    std::string resolve_file() const;
    const std::string& get_file() const { return _file; }
    // Reads the file on the calling thread at the first call; a failed read throws and leaves
    // nothing behind, so the next call reads again.
    std::shared_ptr<crParticleConfig> get_config();

    // Loading does no work: the configuration is read on demand and survives unloading.
    void load() override {}
    void finish_load() override {}
    void release() override {}
    void finish_unload() override {}

private:
    std::string _file;
    std::shared_ptr<crParticleConfig> _config;
};

}  // namespace Ivra::Ruvo
