// Mathematics library rows 277-300: Transform2D and Transform3D moved by
// vectors, scaled by numbers and turned by quaternions and matrices.
#include "classes/matrix.h"
#include "classes/quaternion.h"
#include "mathematics/quen_math_parts.h"
#include "engine/quen_var_matrix.h"
#include "engine/quen_var_quaternion.h"
#include "engine/quen_var_transform.h"
#include "engine/quen_var_vector.h"

namespace Ivra {
namespace {

using C = cQuenContextStated;
using t2 = cTransform2DScaled;
using t3 = cTransform3DScaled;
using tV2 = cVector2D<double>;
using tV3 = cVector3D<double>;

// Each operator changes one field of a copy of the transform.
template <class T, class B, class F>
void register_change(cQuenMathRegistrar& r, DOV_BINARY_OPERATION op, const char* name, F change) {
  // The change is captured by value, so the stored lambda does not depend on this function's
  // parameter after it returns.
  r.binary(op, name, quen_math_params_ab(), [change](const T& a, const B& b) {
    // The operand is a const reference, so the change is made on a copy: t + v leaves t as it was,
    // and fields the change does not touch carry over.
    T result = a;
    change(result, b);
    return result;
  });
}

template <class V, class B, class F>
void register_change_assign(cQuenMathRegistrar& r, DOV_BINARY_OPERATION op, const char* name, F change) {
  using T = typename V::tValue;
  // The lambda stores nothing itself; it computes the complete new transform from the old one and
  // returns it. The context parameter is there for the callback's signature and is unused.
  quen_math_compound<V, B>(r, op, name, [change](C&, const T& a, const B& b) {
    T result = a;
    change(result, b);
    return result;
  });
}

// Generic parameters let the same change serve 2D and 3D transforms, with the vector type given by
// the registration.
auto move_by = [](auto& t, const auto& v) { t.position += v; };
auto move_back = [](auto& t, const auto& v) { t.position -= v; };
// An Integer factor is widened to double first. Only the scale field changes, so the position is
// not multiplied.
auto scale_by = [](auto& t, auto s) { t.scale *= static_cast<double>(s); };
// Multiplying by a vector acts on the position and leaves the scale field alone, unlike
// multiplying by a number.
auto scale_position = [](t3& t, const tV3& v) { t.position.scale(v); };
// The new rotation is the right-hand factor. Quaternion products depend on order, so swapping the
// factors would give a different orientation.
auto turn_by = [](t3& t, const cQuaternion& q) { t.orientation *= q; };
// The matrix is turned into a quaternion on each call, then applied on the same side as in
// turn_by.
auto turn_by_matrix = [](t3& t, const cMatrix3D& m) { t.orientation *= cQuaternion(m); };

}  // namespace

void register_math_transforms(cQuenMathRegistrar& r) {
  using V2 = cQuenVarTransform2D;
  using V3 = cQuenVarTransform3D;
  using I = long long;
  using R = double;
  quen_math_assign<V2>(r);
  register_change<t2, tV2>(r, DBO_ADD, "operator.add", move_by);
  register_change<t2, tV2>(r, DBO_SUBTRACT, "operator.subtract", move_back);
  // Integer and Real factors need a row each because the operand type selects the row, though both
  // use scale_by.
  register_change<t2, I>(r, DBO_MULTIPLY, "operator.multiply", scale_by);
  register_change<t2, R>(r, DBO_MULTIPLY, "operator.multiply", scale_by);
  // The assigning forms reuse the same change objects as the plain operators, so t += v and t = t
  // + v compute the same value.
  register_change_assign<V2, tV2>(r, DBO_ADD_ASSIGN, "operator.add_assign", move_by);
  register_change_assign<V2, tV2>(r, DBO_SUBTRACT_ASSIGN, "operator.subtract_assign", move_back);
  register_change_assign<V2, I>(r, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign", scale_by);
  register_change_assign<V2, R>(r, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign", scale_by);

  quen_math_assign<V3>(r);
  register_change<t3, tV3>(r, DBO_ADD, "operator.add", move_by);
  register_change<t3, tV3>(r, DBO_SUBTRACT, "operator.subtract", move_back);
  // The five 3D multiply rows differ only in their right operand: a vector changes the position, a
  // number the scale, and a quaternion or matrix the orientation.
  register_change<t3, tV3>(r, DBO_MULTIPLY, "operator.multiply", scale_position);
  register_change<t3, I>(r, DBO_MULTIPLY, "operator.multiply", scale_by);
  register_change<t3, R>(r, DBO_MULTIPLY, "operator.multiply", scale_by);
  register_change<t3, cQuaternion>(r, DBO_MULTIPLY, "operator.multiply", turn_by);
  register_change<t3, cMatrix3D>(r, DBO_MULTIPLY, "operator.multiply", turn_by_matrix);
  // Any change to a plain 3D operator's rule belongs in the shared lambda, or the two forms would
  // drift apart.
  register_change_assign<V3, tV3>(r, DBO_ADD_ASSIGN, "operator.add_assign", move_by);
  register_change_assign<V3, tV3>(r, DBO_SUBTRACT_ASSIGN, "operator.subtract_assign", move_back);
  register_change_assign<V3, tV3>(r, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign", scale_position);
  register_change_assign<V3, I>(r, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign", scale_by);
  register_change_assign<V3, R>(r, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign", scale_by);
  register_change_assign<V3, cQuaternion>(r, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign", turn_by);
  register_change_assign<V3, cMatrix3D>(r, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign", turn_by_matrix);
}

}  // namespace Ivra
