// cQuenVarParticleConfig: the "ParticleConfig" script value, naming a particle configuration
// asset by its resource id (members _Ctor, id, path; ==, != and =).
#pragma once

#include "script/quen_var_asset.h"

namespace Ivra {

inline constexpr uint32_t quen_type_particle_config = 0x4001a1;

IVRA_QUEN_ASSET_KIND(cQuenVarParticleConfig, quen_type_particle_config)

namespace Ruvo {

// Registers the type and its operators on a context; a type already there throws
// exQuenContextDuplicate.
void register_particle_config_type(cQuenContextStated& context);

}  // namespace Ruvo
}  // namespace Ivra
