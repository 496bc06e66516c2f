// The registration of the Light type's named-parameter constructors, generated
// from the table: one binding per place, its parameter classes read from the
// overload at that place. Included only by the registration sources.
#pragma once

#include <utility>

#include "binding/quen_binding.h"
#include "engine/quen_var_color.h"
#include "engine/quen_var_light.h"
#include "engine/quen_var_vector.h"

namespace Ivra {
namespace quen_light_detail {

template <eLightArg A>
struct cArgClass;
template <>
struct cArgClass<eLightArg::color> {
  using type = cQuenVarColor;
};
template <>
struct cArgClass<eLightArg::string> {
  using type = cQuenVarString;
};
template <>
struct cArgClass<eLightArg::vector3d> {
  using type = cQuenVarVector3D;
};
template <>
struct cArgClass<eLightArg::integer> {
  using type = cQuenVarInteger;
};
template <>
struct cArgClass<eLightArg::real> {
  using type = cQuenVarReal;
};

// The constructor at a place: a callable whose parameters are the place's
// classes, handing the arguments to the shape's shared body.
template <size_t Place, class = std::make_index_sequence<light_constructor_overload(Place).count>>
struct cConstructor;
template <size_t Place, size_t... J>
struct cConstructor<Place, std::index_sequence<J...>> {
  static constexpr cLightConstructorOverload overload = light_constructor_overload(Place);
  std::shared_ptr<cQuenVarLight> operator()(
      cQuenContextStated& context,
      cQuenVarRef<typename cArgClass<overload.classes[J]>::type>... arguments) const {
    const tQuenVarPtr* values[] = {&arguments.get_var()...};
    return make_light_from_arguments(context, overload.shape, values);
  }
};

tQuenDescriptors light_descriptors(eLightShape shape);

}  // namespace quen_light_detail

// One overload into the Light member table.
template <size_t Place>
void _add_light_constructor(cQuenContextStated& context, cQuenFunctionTable& table) {
  constexpr auto overload = light_constructor_overload(Place);
  quen_bind_member(context, table, "_Ctor", quen_light_detail::cConstructor<Place>{},
                   quen_light_detail::light_descriptors(overload.shape));
}

// The four colour variants of one numeric combination, from the place of the first.
template <size_t First>
void _add_light_constructor_set(cQuenContextStated& context, cQuenFunctionTable& table) {
  _add_light_constructor<First>(context, table);
  _add_light_constructor<First + 1>(context, table);
  _add_light_constructor<First + 2>(context, table);
  _add_light_constructor<First + 3>(context, table);
}

// The sets of numeric combinations First/4 .. in ascending order.
template <size_t First, size_t... N>
void _add_light_constructor_sets(cQuenContextStated& context, cQuenFunctionTable& table,
                                 std::index_sequence<N...>) {
  (_add_light_constructor_set<First + 4 * N>(context, table), ...);
}

}  // namespace Ivra
