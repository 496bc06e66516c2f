// The Light type's attenuated point constructors (places 14-77).
#include "engine/quen_light_constructor_bind.h"

namespace Ivra {

void _add_light_constructors_attenuated(cQuenContextStated& context, cQuenFunctionTable& table) {
  _add_light_constructor_sets<14>(context, table, std::make_index_sequence<16>());
}

}  // namespace Ivra
