// Mathematics library rows 112-180: IntegerVector3D and Vector3D.
#include "mathematics/quen_math_vector_family.h"

namespace Ivra {

// Registers the three-component vectors through the shared family templates and adds what only
// three dimensions have here: cross and dot products and rotations. The registrar passed in
// receives every row. Integer scalars are cut to 32 bits for integer vectors but widened to double
// for real ones.
void register_math_integer_vectors3d(cQuenMathRegistrar& r) {
  using IV = cQuenVarIntegerVector3D;
  using V = cQuenVarVector3D;
  quen_math_vector_basics<IV, V>(r, "to_integer_vector3d",
                                 [](const cVector3D<double>& v) { return quen_math_truncate32(v); });
  quen_math_vector_sums<IV>(r);
  quen_math_integer_vector_scalars<IV>(r);
  quen_math_equality<IV>(r);
  quen_math_assign<IV>(r);
  quen_math_vector_sum_compounds<IV>(r);
  // Unlike the 2D twin, the compound assignments take an Integer's low 32 bits.
  quen_math_integer_vector_compounds<IV, long long>(r, [](long long b) { return quen_math_low32(b); });
  quen_math_vector_clamps<IV::tValue, V::tValue>(r);
}

void register_math_vectors3d(cQuenMathRegistrar& r) {
  using IV = cQuenVarIntegerVector3D;
  using V = cQuenVarVector3D;
  using T = V::tValue;
  using C = cQuenContextStated;
  const auto& ab = quen_math_params_ab();
  quen_math_vector_basics<V, IV>(r, "to_vector3d", [](const cVector3D<long long>& v) { return quen_math_to_real(v); });
  // The cross product depends on operand order: a cross b is the negative of b cross a.
  r.binary(DBO_POWER, "operator.cross", ab, [](const T& a, const T& b) { return a.cross(b); });
  // Two vectors multiply to a single number, so this product has no assigning form below; scalar
  // factors have their own multiply rows.
  r.binary(DBO_MULTIPLY, "operator.dot", ab, [](const T& a, const T& b) { return a.dot(b); });
  quen_math_vector_sums<V>(r);
  quen_math_real_vector_scalars<V, double>(r);
  quen_math_real_vector_scalars<V, long long>(r);
  register_math_vector3d_rotations(r);
  quen_math_equality<V>(r);
  quen_math_assign<V>(r);
  // The old value stays the left operand, matching the plain cross operator.
  quen_math_compound<V, T>(r, DBO_POWER_ASSIGN, "operator.cross_assign",
                           [](C&, const T& v, const T& b) { return v.cross(b); });
  quen_math_vector_sum_compounds<V>(r);
  quen_math_real_vector_compounds<V, double>(r);
  quen_math_real_vector_compounds<V, long long>(r);
  register_math_vector3d_rotation_assigns(r);
  quen_math_vector_clamps<V::tValue, IV::tValue>(r);
}

}  // namespace Ivra
