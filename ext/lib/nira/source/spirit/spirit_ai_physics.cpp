// cnSpiritAiPhysics: the constructor from another physics behaviour.
#include "spirit/spirit_ai_physics.h"

#include "dov_value.h"

namespace Ivra::Nira {

cnSpiritAiPhysics::cnSpiritAiPhysics(cModuleHobbin* platform, cnSpirit* spirit, const cnSpiritAiPhysics& other)
    : cnSpiritAi(platform, spirit, cDovValue()), _velocity(other._velocity) {}

}  // namespace Ivra::Nira
