// The Light type's spot constructors with an Integer QuadraticAttenuation (places 78-109).
#include "engine/quen_light_constructor_bind.h"

namespace Ivra {

void _add_light_constructors_spot_low(cQuenContextStated& context, cQuenFunctionTable& table) {
  _add_light_constructor_sets<78>(context, table, std::make_index_sequence<8>());
}

}  // namespace Ivra
