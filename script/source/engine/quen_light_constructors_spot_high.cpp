// The Light type's spot constructors with a Real QuadraticAttenuation (places 110-141).
#include "engine/quen_light_constructor_bind.h"

namespace Ivra {

void _add_light_constructors_spot_high(cQuenContextStated& context, cQuenFunctionTable& table) {
  _add_light_constructor_sets<110>(context, table, std::make_index_sequence<8>());
}

}  // namespace Ivra
