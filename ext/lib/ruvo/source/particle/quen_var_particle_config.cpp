// The ParticleConfig script value: its name, member table, script-value factory and its
// registration with its operators.
#include "particle/quen_var_particle_config.h"

#include "asset/factory.h"
#include "context/quen_context.h"
#include "particle/asset_particle_config.h"
#include "script/quen_var_asset_kind.h"
#include "script/quen_var_asset_operators.h"

namespace Ivra {

const std::string cQuenVarParticleConfig::TypeName = "ParticleConfig";

template class _cQuenVarAssetKind<cQuenVarParticleConfig>;

namespace {
// The asset finds its script value here (cAsset::create_script_variable).
const cFactory<cQuenVar, cQuenVarParticleConfig, std::shared_ptr<cAsset>> particle_config_value_factory(
    Ruvo::crAssetParticleConfig::type_hash());
}  // namespace

void Ruvo::register_particle_config_type(cQuenContextStated& context) {
    context.add_type<cQuenVarParticleConfig>();
    register_asset_operators<cQuenVarParticleConfig>(context);
}

}  // namespace Ivra
