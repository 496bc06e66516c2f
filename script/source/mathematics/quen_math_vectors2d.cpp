// Mathematics library rows 54-111: IntegerVector2D and Vector2D.
#include "mathematics/quen_math_vector_family.h"

namespace Ivra {

// Registers the operators and functions of the two-component vectors by instantiating the shared
// family templates. The integer class narrows reals to 32 bits, while the real class widens
// Integers to double. The first type argument of each template names the class that owns the rows,
// so swapping the two would reverse the conversion.
void register_math_integer_vectors2d(cQuenMathRegistrar& r) {
  using IV = cQuenVarIntegerVector2D;
  using V = cQuenVarVector2D;
  quen_math_vector_basics<IV, V>(r, "to_integer_vector2d",
                                 [](const cVector2D<double>& v) { return quen_math_truncate32(v); });
  quen_math_vector_sums<IV>(r);
  quen_math_integer_vector_scalars<IV>(r);
  quen_math_equality<IV>(r);
  quen_math_assign<IV>(r);
  quen_math_vector_sum_compounds<IV>(r);
  // The compound assignments take a Real, truncated to 32 bits.
  quen_math_integer_vector_compounds<IV, double>(r, [](double b) { return quen_math_truncate32(b); });
  quen_math_vector_clamps<IV::tValue, V::tValue>(r);
}

void register_math_vectors2d(cQuenMathRegistrar& r) {
  using IV = cQuenVarIntegerVector2D;
  using V = cQuenVarVector2D;
  quen_math_vector_basics<V, IV>(r, "to_vector2d", [](const cVector2D<long long>& v) { return quen_math_to_real(v); });
  quen_math_vector_sums<V>(r);
  // Real and Integer scalars get separate rows; both compute in double, so dividing by an Integer
  // 2 keeps fractions.
  quen_math_real_vector_scalars<V, double>(r);
  quen_math_real_vector_scalars<V, long long>(r);
  quen_math_equality<V>(r);
  quen_math_assign<V>(r);
  quen_math_vector_sum_compounds<V>(r);
  quen_math_real_vector_compounds<V, double>(r);
  quen_math_real_vector_compounds<V, long long>(r);
  quen_math_vector_clamps<V::tValue, IV::tValue>(r);
}

}  // namespace Ivra
