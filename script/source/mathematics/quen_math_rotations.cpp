// Mathematics library rows 155-158, 173-176 and 193-242: rotation of a Vector3D
// by a Matrix or a Quaternion, and the Quaternion and Matrix families.
#include "classes/matrix.h"
#include "classes/quaternion.h"
#include "mathematics/quen_math_parts.h"
#include "values/quen_var_array.h"
#include "engine/quen_var_matrix.h"
#include "engine/quen_var_quaternion.h"
#include "values/quen_var_scalar.h"
#include "engine/quen_var_vector.h"

namespace Ivra {
namespace {

using tV3 = cVector3D<double>;
using tQ = cQuaternion;
using tM = cMatrix3D;
using C = cQuenContextStated;

// Works on a copy because transform changes its vector in place. Together with row_rotated this
// gives the two directions: for a pure rotation matrix one undoes the other up to rounding, but a
// matrix that also scales by 2 turns v into 4v after both.
tV3 column_rotated(const tV3& v, const tM& m) {
  tV3 result = v;
  result.transform(m);
  return result;
}
tV3 row_rotated(const tV3& v, const tM& m) {
  tV3 result = v;
  result *= m;
  return result;
}

// An Euler quaternion of three angles in degrees: Real angles convert in double
// precision, Integer ones in single precision.
double euler_angle(double degrees) { return quen_math_negated_radians(degrees); }
// Chosen by overload for Integer angles. The sign is flipped along with the conversion, so 90
// becomes about -1.570796.
float euler_angle(long long degrees) { return quen_math_negated_radians_float(degrees); }

template <class P, class Y, class R>
void register_euler(cQuenMathRegistrar& r) {
  // Each argument picks its own euler_angle overload. In math.euler(90, 0.5, 0) the pitch and roll
  // are converted in single precision and the yaw in double.
  r.function("math.euler", quen_math_params_euler(), [](P pitch, Y yaw, R roll) {
    return quen_math_quaternion_from_euler(make_vector3d(euler_angle(pitch), euler_angle(yaw), euler_angle(roll)));
  });
}

template <class A>
void register_axis_angles(cQuenMathRegistrar& r) {
  const auto& angle = quen_math_params_angle();
  // Integer angles do not pass through quen_math_negated_radians_float here, as they do in
  // math.euler, so math.pitch(30) and math.euler(30, 0, 0) may differ in the last digits.
  r.function("math.pitch", angle, [](A a) { return quen_math_quaternion_from_x_angle(quen_math_negated_radians(a)); });
  r.function("math.yaw", angle, [](A a) { return quen_math_quaternion_from_y_angle(quen_math_negated_radians(a)); });
  r.function("math.roll", angle, [](A a) { return quen_math_quaternion_from_z_angle(quen_math_negated_radians(a)); });
}

// "!", unary "-", "*", "+", "-" of two values and "/", "*" by a Real, shared by
// quaternions and matrices.
template <class V>
void register_rotation_arithmetic(cQuenMathRegistrar& r) {
  using T = typename V::tValue;
  const auto& ab = quen_math_params_ab();
  // The "!" row is not bound here: each family adds its own, because quaternions test is_zero and
  // matrices is_identity.
  r.unary(DUO_NEGATIVE, "operator.negative", quen_math_params_x(), [](const T& v) { return -v; });
  // Order matters for rotations, since a * b and b * a generally differ. A stays on the left here
  // and in "*=" below, so a *= b equals a = a * b.
  r.binary(DBO_MULTIPLY, "operator.multiply", ab, [](const T& a, const T& b) { return a * b; });
  r.binary(DBO_ADD, "operator.add", ab, [](const T& a, const T& b) { return a + b; });
  r.binary(DBO_SUBTRACT, "operator.subtract", ab, [](const T& a, const T& b) { return a - b; });
  r.binary(DBO_DIVIDE, "operator.divide", ab, [](const T& a, double b) { return a / b; });
  r.binary(DBO_MULTIPLY, "operator.multiply", ab, [](const T& a, double b) { return a * b; });
}

// "=", "+=", "-=", "*=" of two values and "*=", "/=" by a Real.
template <class V>
void register_rotation_assignments(cQuenMathRegistrar& r) {
  using T = typename V::tValue;
  quen_math_assign<V>(r);
  quen_math_compound<V, T>(r, DBO_ADD_ASSIGN, "operator.add_assign", [](C&, const T& v, const T& b) { return v + b; });
  quen_math_compound<V, T>(r, DBO_SUBTRACT_ASSIGN, "operator.subtract_assign",
                           [](C&, const T& v, const T& b) { return v - b; });
  // The value product and the Real scaling share one operator code and name; only the type of B
  // separates the two rows.
  quen_math_compound<V, T>(r, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign",
                           [](C&, const T& v, const T& b) { return v * b; });
  quen_math_compound<V, double>(r, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign",
                                [](C&, const T& v, double b) { return v * b; });
  quen_math_compound<V, double>(r, DBO_DIVIDE_ASSIGN, "operator.divide_assign",
                                [](C&, const T& v, double b) { return v / b; });
}

// The three Reals of "operator.read_row": references to elements i, i + 3 and
// i + 6 of the lvalue's matrix, which they keep alive; a position outside the
// matrix is the engine's scratch element.
std::shared_ptr<cQuenVarArray> matrix_row(cQuenContextStated& c, long long index) {
  // Takes the matrix variable from the call's lvalue and not from the argument, because the
  // elements returned must point into the stored matrix.
  const auto matrix = quen_lvalue<cQuenVarMatrix>(c);
  tM& value = *matrix->get_value(c);
  const tQuenVarPtr owner = matrix->get_storage_owner();
  // Only the low 32 bits of the index count, so 4294967296 selects the same row as 0, and -1
  // becomes 4294967295.
  const uint32_t first = static_cast<uint32_t>(quen_math_low32(index));
  tQuenVarList elements;
  // Runs exactly three times, as first + 9 is three steps away even after wrapping; a "<" test
  // would skip the loop when the end wraps. Index 1 visits 1, 4 and 7. Index 7 visits 7, 10 and
  // 13, of which only 7 is inside. Index -1 visits 4294967295, then wraps to 2 and 5 and stops at
  // 8, so only its first element is the scratch one.
  for (uint32_t k = first; k != first + 9; k += 3) {
    // 32-bit position arithmetic; anything past 8 (negative ones included) is outside.
    double* element = &value.element(k < 9 ? static_cast<int>(k) : -1);
    // Each Real refers to the double in place instead of copying it. Passing the owner keeps that
    // storage from being freed while the row is in use; the scratch element is not part of the
    // matrix and gets no owner.
    elements.push_back(quen_make_external_var<cQuenVarReal>(c, element, -1, VF_REFERENCE | VF_EXTERNAL,
                                                            k < 9 ? owner : tQuenVarPtr()));
  }
  // The array is mutable only when the matrix is, so a row read from a constant matrix is not
  // marked mutable.
  return cQuenVarArray::init_from_value(c, elements, -1, matrix->is_mutable() ? VF_MUTABLE : VF_NONE);
}

}  // namespace

void register_math_vector3d_rotations(cQuenMathRegistrar& r) {
  const auto& ab = quen_math_params_ab();
  // "/" takes the row form and "*" the column form. The assigning rows below use the same pairing,
  // so v /= m and v = v / m agree.
  r.binary(DBO_DIVIDE, "operator.rotate_backwards", ab, [](const tV3& v, const tM& m) { return row_rotated(v, m); });
  r.binary(DBO_MULTIPLY, "operator.rotate", ab, [](const tV3& v, const tM& m) { return column_rotated(v, m); });
  // A quaternion is turned into a matrix on every call and then follows the matrix path, so both
  // kinds of rotation share one direction convention.
  r.binary(DBO_DIVIDE, "operator.rotate_backwards", ab,
           [](const tV3& v, const tQ& q) { return row_rotated(v, tM(q)); });
  r.binary(DBO_MULTIPLY, "operator.rotate", ab, [](const tV3& v, const tQ& q) { return column_rotated(v, tM(q)); });
}

void register_math_vector3d_rotation_assigns(cQuenMathRegistrar& r) {
  using V = cQuenVarVector3D;
  // The target is the vector, so B alone decides between the matrix and quaternion rows.
  // column_rotated copies v, which leaves the stored vector untouched until the helper assigns the
  // result.
  quen_math_compound<V, tM>(r, DBO_MULTIPLY_ASSIGN, "operator.rotate_assign",
                            [](C&, const tV3& v, const tM& m) { return column_rotated(v, m); });
  quen_math_compound<V, tM>(r, DBO_DIVIDE_ASSIGN, "operator.rotate_backwards_assign",
                            [](C&, const tV3& v, const tM& m) { return row_rotated(v, m); });
  quen_math_compound<V, tQ>(r, DBO_MULTIPLY_ASSIGN, "operator.rotate_assign",
                            [](C&, const tV3& v, const tQ& q) { return column_rotated(v, tM(q)); });
  quen_math_compound<V, tQ>(r, DBO_DIVIDE_ASSIGN, "operator.rotate_backwards_assign",
                            [](C&, const tV3& v, const tQ& q) { return row_rotated(v, tM(q)); });
}

void register_math_quaternions(cQuenMathRegistrar& r) {
  using V = cQuenVarQuaternion;
  using I = long long;
  using R = double;
  r.function("to_string", quen_math_params_source(), [](const tQ& q) { return quen_math_text(q); });
  r.function("to_quaternion", quen_math_params_source(), [](const tM& m) { return tQ(m); });
  register_axis_angles<I>(r);
  register_axis_angles<R>(r);
  // The vector's components are only negated, with no conversion from degrees. A vector of about
  // (1.570796, 0, 0) therefore corresponds to math.euler(90, 0, 0).
  r.function("math.euler", quen_math_params_angle(), [](const tV3& angles) { return quen_math_quaternion_from_euler(-angles); });
  // The eight rows cover every mix of Real and Integer angles. Pitch alternates fastest, then yaw,
  // then roll, and the order is part of the row numbering.
  register_euler<R, R, R>(r);
  register_euler<I, R, R>(r);
  register_euler<R, I, R>(r);
  register_euler<I, I, R>(r);
  register_euler<R, R, I>(r);
  register_euler<I, R, I>(r);
  register_euler<R, I, I>(r);
  register_euler<I, I, I>(r);
  r.unary(DUO_NOT, "operator.non_zero", quen_math_params_x(), [](const tQ& q) { return q.is_zero(); });
  register_rotation_arithmetic<V>(r);
  quen_math_equality<V>(r);
  register_rotation_assignments<V>(r);
}

void register_math_matrices(cQuenMathRegistrar& r) {
  using V = cQuenVarMatrix;
  r.function("to_string", quen_math_params_source(), [](const tM& m) { return quen_math_text(m); });
  r.function("to_matrix", quen_math_params_source(), [](const tQ& q) { return tM(q); });
  // For a matrix "!" asks whether it is the identity, unlike the quaternion row, which asks for
  // zero.
  r.unary(DUO_NOT, "operator.non_zero", quen_math_params_x(), [](const tM& m) { return m.is_identity(); });
  register_rotation_arithmetic<V>(r);
  quen_math_equality<V>(r);
  // The unnamed matrix parameter gives the row its Matrix operand type; matrix_row finds the
  // variable itself through the context. The result is an array of references, not a vector value.
  r.binary(DBO_READ_PROPERTY, "operator.read_row", quen_math_params_ab(),
           [](C* c, const tM&, long long index) { return matrix_row(*c, index); });
  // Closes the eighteen matrix rows, 225-242, which follow the thirty-two quaternion rows,
  // 193-224.
  register_rotation_assignments<V>(r);
}

}  // namespace Ivra
