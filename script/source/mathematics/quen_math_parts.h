// The row shapes the mathematics library's families share: assignment and
// compound assignment into the call's lvalue, and vector helpers.
#pragma once

#include "util/numeric.h"
#include "library/quen_core_parts.h"
#include "engine/quen_engine_value_operators.h"
#include "mathematics/quen_math_registrar.h"
#include "mathematics/quen_math_rules.h"
#include "classes/vector.h"

namespace Ivra {

// "operator.assign" of value class V: the lvalue, which must be mutable, takes
// B's value (an unbound reference is bound) and is itself the result.
template <class V>
void quen_math_assign(cQuenMathRegistrar& r) {
  r.binary(DBO_ASSIGN, "operator.assign", quen_math_params_assign(), &quen_value_assign<V>);
}

// An assigning operator: the lvalue becomes f(context, its value, B), computed
// completely before it is stored.
template <class V, class B, class F>
void quen_math_compound(cQuenMathRegistrar& r, DOV_BINARY_OPERATION op, const char* name, F f) {
  r.binary(op, name, quen_math_params_assign(), [f](cQuenContextStated* c, cQuenVarRef<V>, const B& b) {
    auto target = quen_assign_target<V>(*c);
    const typename V::tValue value = f(*c, *target->get_value(*c), b);
    target->set_value(value);
    return target;
  });
}

// A vector with every component s.
template <class V, class S>
V quen_math_splat(S s) {
  if constexpr (requires { V().z; }) {
    return V(s, s, s);
  } else {
    return V(s, s);
  }
}

// A clamp bound of the other vector class, as the class of the clamped value:
// a real bound is truncated to 64 bits, an integer one becomes the nearest double.
template <class V>
const V& quen_math_bound(const V&, const V& bound) {
  return bound;
}
inline cVector2D<long long> quen_math_bound(const cVector2D<long long>&, const cVector2D<double>& bound) {
  return quen_math_truncate64(bound);
}
inline cVector3D<long long> quen_math_bound(const cVector3D<long long>&, const cVector3D<double>& bound) {
  return quen_math_truncate64(bound);
}
inline cVector2D<double> quen_math_bound(const cVector2D<double>&, const cVector2D<long long>& bound) {
  return quen_math_to_real(bound);
}
inline cVector3D<double> quen_math_bound(const cVector3D<double>&, const cVector3D<long long>& bound) {
  return quen_math_to_real(bound);
}

// Component-wise clamp: the lower bound first, so a lower bound above the upper
// one gives the upper one.
template <class T>
cVector2D<T> quen_math_clamp(const cVector2D<T>& v, const cVector2D<T>& low, const cVector2D<T>& high) {
  return {clamp(v.x, low.x, high.x), clamp(v.y, low.y, high.y)};
}
template <class T>
cVector3D<T> quen_math_clamp(const cVector3D<T>& v, const cVector3D<T>& low, const cVector3D<T>& high) {
  return {clamp(v.x, low.x, high.x), clamp(v.y, low.y, high.y), clamp(v.z, low.z, high.z)};
}

// The four clamps of vector class X, with bounds of class X or Other in the
// order (X, X), (X, Other), (Other, X), (Other, Other).
template <class X, class Other>
void quen_math_vector_clamps(cQuenMathRegistrar& r) {
  const auto& params = quen_math_params_clamp();
  auto clamped = [](const X& v, const auto& low, const auto& high) {
    return quen_math_clamp(v, quen_math_bound(v, low), quen_math_bound(v, high));
  };
  r.function("clamp", params, [clamped](const X& v, const X& l, const X& h) { return clamped(v, l, h); });
  r.function("clamp", params, [clamped](const X& v, const X& l, const Other& h) { return clamped(v, l, h); });
  r.function("clamp", params, [clamped](const X& v, const Other& l, const X& h) { return clamped(v, l, h); });
  r.function("clamp", params, [clamped](const X& v, const Other& l, const Other& h) { return clamped(v, l, h); });
}

// "operator.equal_to" and "operator.not_equal_to" of value class V by the value
// class's own comparison.
template <class V>
void quen_math_equality(cQuenMathRegistrar& r) {
  r.binary(DBO_EQUAL, "operator.equal_to", quen_math_params_ab(), &quen_value_equal<V>);
  r.binary(DBO_NOT_EQUAL, "operator.not_equal_to", quen_math_params_ab(), &quen_value_not_equal<V>);
}

}  // namespace Ivra
