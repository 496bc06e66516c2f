// Transform3D constructor overloads of position forms 5 to 9 (counted from
// 0), generated from the form data.
#include "engine/quen_transform_constructors.h"
#include "engine/quen_transform_overload_bind.h"

namespace Ivra {
namespace {

constexpr size_t first_overload_2 = 5 * quen_transform3d_rotation_forms.size();
constexpr size_t last_overload_2 = 10 * quen_transform3d_rotation_forms.size();

template <size_t... I>
void register_range_2(cQuenContextStated& c, cQuenFunctionTable& t, std::index_sequence<I...>) {
  (quen_transform_bind::register_3d<first_overload_2 + I>(c, t), ...);
}

}  // namespace

void register_transform3d_constructors_2(cQuenFunctionTable& table, cQuenContextStated& context) {
  register_range_2(context, table, std::make_index_sequence<last_overload_2 - first_overload_2>());
}

}  // namespace Ivra
