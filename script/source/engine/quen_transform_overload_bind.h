// Generates the transform constructor overloads from the form data: the value
// classes of each overload's parameters, the body that reads them and the
// registration (only for the constructor sources).
#pragma once

#include <memory>
#include <utility>

#include "engine/quen_angles.h"
#include "binding/quen_binding.h"
#include "engine/quen_transform_forms.h"
#include "engine/quen_var_matrix.h"
#include "engine/quen_var_quaternion.h"
#include "engine/quen_var_transform.h"
#include "engine/quen_var_vector.h"

namespace Ivra::quen_transform_bind {

using tContext = cQuenContextStated;

// The value class of a type id of the forms.
template <uint32_t Id>
struct cVarOf;
// The primary template is only declared, so a type id in the form data without a specialization
// here stops compilation instead of binding a wrong class.
template <>
struct cVarOf<quen_type_real> {
  using type = cQuenVarReal;
};
template <>
struct cVarOf<quen_type_integer> {
  using type = cQuenVarInteger;
};
template <>
struct cVarOf<quen_type_vector2d> {
  using type = cQuenVarVector2D;
};
template <>
struct cVarOf<quen_type_integer_vector2d> {
  using type = cQuenVarIntegerVector2D;
};
template <>
struct cVarOf<quen_type_vector3d> {
  using type = cQuenVarVector3D;
};
template <>
struct cVarOf<quen_type_integer_vector3d> {
  using type = cQuenVarIntegerVector3D;
};
template <>
struct cVarOf<quen_type_quaternion> {
  using type = cQuenVarQuaternion;
};
template <>
struct cVarOf<quen_type_matrix> {
  using type = cQuenVarMatrix;
};

// Argument readers: an Integer becomes the nearest double.
inline double number(tContext& c, const cQuenVarReal& v) { return *v.get_value(c); }
inline double number(tContext& c, const cQuenVarInteger& v) { return static_cast<double>(*v.get_value(c)); }
inline cVector2D<double> vector(tContext& c, const cQuenVarVector2D& v) { return *v.get_value(c); }
inline cVector2D<double> vector(tContext& c, const cQuenVarIntegerVector2D& v) {
  return vector_cast<cVector2D<double>>(*v.get_value(c));
}
inline cVector3D<double> vector(tContext& c, const cQuenVarVector3D& v) { return *v.get_value(c); }
inline cVector3D<double> vector(tContext& c, const cQuenVarIntegerVector3D& v) {
  return vector_cast<cVector3D<double>>(*v.get_value(c));
}
inline cQuaternion orientation(tContext& c, const cQuenVarQuaternion& v) { return *v.get_value(c); }
// A matrix is converted to a quaternion on reading, so the 3D bodies handle both kinds of rotation
// through one overloaded name.
inline cQuaternion orientation(tContext& c, const cQuenVarMatrix& v) { return cQuaternion(*v.get_value(c)); }

template <class V>
concept cNumber = std::is_same_v<V, cQuenVarReal> || std::is_same_v<V, cQuenVarInteger>;

// A size as a vector, or one number for every axis.
template <class V>
cVector2D<double> scale_2d(tContext& c, const V& size) {
  // The test has to be made at compile time: number() has no overload for vector classes and
  // vector() none for numeric ones, so only the matching branch may be instantiated. A Size of 2
  // becomes (2, 2).
  if constexpr (cNumber<V>) {
    const double s = number(c, size);
    return {s, s};
  } else {
    return vector(c, size);
  }
}
template <class V>
cVector3D<double> scale_3d(tContext& c, const V& size) {
  if constexpr (cNumber<V>) {
    const double s = number(c, size);
    return {s, s, s};
  } else {
    return vector(c, size);
  }
}

std::shared_ptr<cQuenVarTransform2D> make_transform2d(tContext& c, const cVector2D<double>& position,
                                                      double degrees, const cVector2D<double>& scale);
std::shared_ptr<cQuenVarTransform3D> make_transform3d(tContext& c, const cVector3D<double>& position,
                                                      const cQuaternion& orientation,
                                                      const cVector3D<double>& scale);

// The bodies read their arguments from the last to the first, so of several null
// references the last one is reported.
template <class P, class R, class S>
std::shared_ptr<cQuenVarTransform2D> build_2d(tContext& c, const P& position, const R& rotation, const S& size) {
  // Size and rotation are read in statements of their own because C++ leaves the order in which
  // function arguments are evaluated unspecified. The position can stay inside the final call,
  // since by then it is the only script argument left to read.
  const cVector2D<double> scale = scale_2d(c, size);
  const double degrees = number(c, rotation);
  return make_transform2d(c, vector(c, position), degrees, scale);
}
template <class X, class Y, class R, class S>
std::shared_ptr<cQuenVarTransform2D> build_2d(tContext& c, const X& x, const Y& y, const R& rotation,
                                              const S& size) {
  const cVector2D<double> scale = scale_2d(c, size);
  const double degrees = number(c, rotation);
  // A braced list is evaluated left to right, so y must be read beforehand; written directly into
  // the list it would be read after x.
  const double y_value = number(c, y);
  return make_transform2d(c, {number(c, x), y_value}, degrees, scale);
}

// The constraint keeps a lone number from being taken as a position; three numbers select the
// overload below.
template <class P>
  requires(!cNumber<P>)
cVector3D<double> position_3d(tContext& c, const P& position) {
  return vector(c, position);
}
template <class X, class Y, class Z>
cVector3D<double> position_3d(tContext& c, const X& x, const Y& y, const Z& z) {
  const double z_value = number(c, z);
  const double y_value = number(c, y);
  return {number(c, x), y_value, z_value};
}

// The position parameters (one vector or three numbers) then, after them, the
// rotation and the size when the overload has them.
template <size_t Position, class... A, size_t... K>
cVector3D<double> position_of(tContext& c, const std::tuple<const A&...>& args, std::index_sequence<K...>) {
  // K runs from 0 to Position - 1, so the expansion passes either one vector or three numbers and
  // overload resolution picks the matching position_3d.
  return position_3d(c, std::get<K>(args)...);
}

// Position is the number of leading arguments that form the position, and tail counts what
// follows: 2 for rotation and size, 1 for rotation alone, 0 for neither. With Position 3 and five
// arguments, the rotation is argument 3 and the size argument 4.
template <size_t Position, class... A>
std::shared_ptr<cQuenVarTransform3D> build_3d(tContext& c, const A&... arguments) {
  // Holds references only, so no script value is copied; the arguments outlive the tuple because
  // both last until the call ends.
  const std::tuple<const A&...> args(arguments...);
  constexpr size_t tail = sizeof...(A) - Position;
  // Without a size the scale stays 1 on each axis, and without a rotation the identity is used.
  // The size is read before the rotation and the position last, which keeps the last-to-first
  // order.
  cVector3D<double> scale(1, 1, 1);
  if constexpr (tail == 2) scale = scale_3d(c, std::get<Position + 1>(args));
  cQuaternion rotation = identity_quaternion;
  if constexpr (tail >= 1) rotation = orientation(c, std::get<Position>(args));
  return make_transform3d(c, position_of<Position>(c, args, std::make_index_sequence<Position>()), rotation, scale);
}

// The parameter classes are fixed by the type, so each overload offers the binding one call
// operator that is not itself a template, unlike the overloaded build functions it forwards to.
template <class... A>
struct cBody2D {
  std::shared_ptr<cQuenVarTransform2D> operator()(tContext& c, const A&... arguments) const {
    return build_2d(c, arguments...);
  }
};

template <size_t Position, class... A>
struct cBody3D {
  std::shared_ptr<cQuenVarTransform3D> operator()(tContext& c, const A&... arguments) const {
    return build_3d<Position>(c, arguments...);
  }
};

// Used only inside decltype to turn an index sequence into a list of value classes, so it needs no
// definition.
template <size_t I, size_t... K>
cBody2D<typename cVarOf<quen_transform2d_overload(I).parameters[K].type_id>::type...> body_2d(
    std::index_sequence<K...>);
template <size_t I, size_t... K>
cBody3D<quen_transform3d_position_forms[I / quen_transform3d_rotation_forms.size()].count,
        typename cVarOf<quen_transform3d_overload(I).parameters[K].type_id>::type...>
body_3d(std::index_sequence<K...>);

tQuenDescriptors descriptors_of(const cQuenOverload& overload);

template <size_t I>
void register_2d(tContext& c, cQuenFunctionTable& t) {
  // Must be constexpr because its count is used as a template argument. Index 23 joins leading
  // form 23 / 4 = 5 (X Integer, Y Real, Rotation Real) with size form 23 % 4 = 3 (Integer), four
  // parameters in all.
  constexpr cQuenOverload overload = quen_transform2d_overload(I);
  using tBody = decltype(body_2d<I>(std::make_index_sequence<overload.count>()));
  quen_bind_member(c, t, "_Ctor", tBody(), descriptors_of(overload));
}

template <size_t I>
void register_3d(tContext& c, cQuenFunctionTable& t) {
  // Index 47 joins position form 47 / 9 = 5 (X and Y Integer, Z Real) with rotation form 47 % 9 =
  // 2 (quaternion and Integer size), so its body has Position 3 and a tail of 2.
  constexpr cQuenOverload overload = quen_transform3d_overload(I);
  using tBody = decltype(body_3d<I>(std::make_index_sequence<overload.count>()));
  quen_bind_member(c, t, "_Ctor", tBody(), descriptors_of(overload));
}

}  // namespace Ivra::quen_transform_bind
