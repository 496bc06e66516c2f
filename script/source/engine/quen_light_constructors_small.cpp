// The Light type's ambient, directional and point constructors (places 0-13),
// and the parameter descriptions every shape shares.
#include "engine/quen_light_constructor_bind.h"

namespace Ivra {

tQuenDescriptors quen_light_detail::light_descriptors(eLightShape shape) {
  tQuenDescriptors descriptors;
  for (const char* name : light_shape_parameter_names(shape)) descriptors.push_back({name});
  return descriptors;
}

void _add_light_constructors_small(cQuenContextStated& context, cQuenFunctionTable& table) {
  _add_light_constructor<0>(context, table);
  _add_light_constructor<1>(context, table);
  _add_light_constructor<2>(context, table);
  _add_light_constructor<3>(context, table);
  _add_light_constructor<4>(context, table);
  _add_light_constructor<5>(context, table);
  _add_light_constructor_sets<6>(context, table, std::make_index_sequence<2>());
}

}  // namespace Ivra
