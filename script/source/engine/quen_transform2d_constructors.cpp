// The 48 Transform2D constructor overloads, generated from the form data, and the
// pieces of their bodies shared with Transform3D.
#include "engine/quen_transform_constructors.h"
#include "engine/quen_transform_overload_bind.h"

namespace Ivra {
namespace quen_transform_bind {

// Turns positions, rotations and sizes already read from script arguments into new transform
// values, and registers the constructors that do the reading. The 2D rotation arrives in degrees
// and is converted to radians here, while the 3D one is already a quaternion. Each registration
// instantiates one template per overload index, and the index order is the registration order.
std::shared_ptr<cQuenVarTransform2D> make_transform2d(tContext& c, const cVector2D<double>& position,
                                                      double degrees, const cVector2D<double>& scale) {
  return cQuenVarTransform2D::init_from_value(c, cTransform2DScaled(position, quen_script_radians(degrees), scale));
}

std::shared_ptr<cQuenVarTransform3D> make_transform3d(tContext& c, const cVector3D<double>& position,
                                                      const cQuaternion& orientation,
                                                      const cVector3D<double>& scale) {
  return cQuenVarTransform3D::init_from_value(c, cTransform3DScaled(position, orientation, scale));
}

tQuenDescriptors descriptors_of(const cQuenOverload& overload) {
  tQuenDescriptors descriptors;
  for (size_t i = 0; i < overload.count; ++i) descriptors.emplace_back(overload.parameters[i].name);
  return descriptors;
}

namespace {
// The fold over the comma operator runs left to right, so overloads are registered from index 0 to
// 47.
template <size_t... I>
void register_all(tContext& c, cQuenFunctionTable& t, std::index_sequence<I...>) {
  (register_2d<I>(c, t), ...);
}
}  // namespace

}  // namespace quen_transform_bind

void register_transform2d_constructors(cQuenFunctionTable& table, cQuenContextStated& context) {
  quen_transform_bind::register_all(context, table, std::make_index_sequence<quen_transform2d_overload_count>());
}

}  // namespace Ivra

namespace Ivra {

// The first call covers indices 0 to 44 and the second 45 to 89 (five position forms times nine
// rotation forms each), so swapping them would change the registration order.
void register_transform3d_constructors(cQuenFunctionTable& table, cQuenContextStated& context) {
  register_transform3d_constructors_1(table, context);
  register_transform3d_constructors_2(table, context);
}

}  // namespace Ivra
