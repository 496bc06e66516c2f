// Mathematics library rows 53, 181-188 and 243-276: the state property read,
// zones, cameras, colours, gradients, materials and lights.
#include "engine/quen_fsm_state.h"
#include "mathematics/quen_math_parts.h"
#include "engine/quen_var_camera.h"
#include "engine/quen_var_color.h"
#include "engine/quen_var_gradient.h"
#include "engine/quen_var_light.h"
#include "engine/quen_var_material.h"
#include "values/quen_var_scalar.h"
#include "engine/quen_var_zone.h"

namespace Ivra {
namespace {

// "!", "==", "!=" and "=" of a zone class.
template <class V>
void register_zone(cQuenMathRegistrar& r) {
  using T = typename V::tValue;
  // The result is is_zero() itself, so "!" is true for a zero zone, although the script name reads
  // non_zero.
  r.unary(DUO_NOT, "operator.non_zero", quen_math_params_x(), [](const T& v) { return v.is_zero(); });
  quen_math_equality<V>(r);
  quen_math_assign<V>(r);
}

// "==", "!=" and "=" of a value class.
template <class V>
void register_comparable(cQuenMathRegistrar& r) {
  quen_math_equality<V>(r);
  quen_math_assign<V>(r);
}

// A colour's scalar: a Real to the nearest float, an Integer through the nearest
// double.
float color_scalar(double value) { return quen_math_to_float(value); }
// The Integer is rounded twice, first to double and then to float. 16777217 is exact as a double,
// but the float step makes it 16777216.
float color_scalar(long long value) { return quen_math_to_float(static_cast<double>(value)); }

}  // namespace

void register_math_state_property(cQuenMathRegistrar& r) {
  // Binds a plain function by address where most rows here use a lambda. The log entry's parameter
  // and result types are still derived from the callable's type.
  r.binary(DBO_READ_PROPERTY, "read_property", quen_math_params_ab(), &quen_read_fsm_state_property);
}

// Each zone class takes four rows ("!", "==", "!=", "="), so the two fill rows 181-188 and the
// splines follow. A row added here shifts every later row number, including those quoted in file
// headers.
void register_math_zones_splines(cQuenMathRegistrar& r) {
  register_zone<cQuenVarZone2D>(r);
  register_zone<cQuenVarZone3D>(r);
  register_math_splines(r);
}

void register_math_cameras(cQuenMathRegistrar& r) {
  register_comparable<cQuenVarCamera2D>(r);
  register_comparable<cQuenVarCamera3D>(r);
}

// Three classes with three rows each make nine rows, 268-276, directly after the nineteen colour
// rows.
void register_math_appearance(cQuenMathRegistrar& r) {
  register_comparable<cQuenVarGradient>(r);
  register_comparable<cQuenVarMaterial>(r);
  register_comparable<cQuenVarLight>(r);
}

// Colours combine with colours component type to component type, while a number operand goes
// through color_scalar first. The number must stand on the right: this family binds no row with a
// number as A.
void register_math_colors(cQuenMathRegistrar& r) {
  using T = cColor;
  using C = cQuenContextStated;
  using V = cQuenVarColor;
  const auto& ab = quen_math_params_ab();
  r.function("to_string", quen_math_params_source(), [](const T& v) { return v.to_hex(); });
  r.unary(DUO_NEGATIVE, "operator.negative", quen_math_params_x(), [](const T& v) { return -v; });
  r.binary(DBO_MULTIPLY, "operator.multiply", ab, [](const T& a, const T& b) { return a * b; });
  r.binary(DBO_ADD, "operator.add", ab, [](const T& a, const T& b) { return a + b; });
  r.binary(DBO_SUBTRACT, "operator.subtract", ab, [](const T& a, const T& b) { return a - b; });
  // Real and Integer have separate rows, and the type of b picks the color_scalar overload at
  // compile time. A Real loses precision here: 0.1 reaches the colour as the float
  // 0.100000001490116.
  r.binary(DBO_DIVIDE, "operator.divide", ab, [](const T& a, double b) { return a / color_scalar(b); });
  r.binary(DBO_DIVIDE, "operator.divide", ab, [](const T& a, long long b) { return a / color_scalar(b); });
  r.binary(DBO_MULTIPLY, "operator.multiply", ab, [](const T& a, double b) { return a * color_scalar(b); });
  r.binary(DBO_MULTIPLY, "operator.multiply", ab, [](const T& a, long long b) { return a * color_scalar(b); });
  quen_math_equality<V>(r);
  quen_math_assign<V>(r);
  // quen_math_compound passes the context to each callable, which is why the unused C& has to stay
  // in the signature. The callable only returns the new colour; the helper stores it afterwards,
  // so both operands are read before the target changes.
  quen_math_compound<V, T>(r, DBO_ADD_ASSIGN, "operator.add_assign", [](C&, const T& v, const T& b) { return v + b; });
  quen_math_compound<V, T>(r, DBO_SUBTRACT_ASSIGN, "operator.subtract_assign",
                           [](C&, const T& v, const T& b) { return v - b; });
  quen_math_compound<V, T>(r, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign",
                           [](C&, const T& v, const T& b) { return v * b; });
  // The second template argument is B's type and has to be spelled out, because it cannot be
  // deduced from the lambda. These rows use the same conversion as "*" and "/", so c *= 2 and c =
  // c * 2 agree.
  quen_math_compound<V, double>(r, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign",
                                [](C&, const T& v, double b) { return v * color_scalar(b); });
  quen_math_compound<V, long long>(r, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign",
                                   [](C&, const T& v, long long b) { return v * color_scalar(b); });
  quen_math_compound<V, double>(r, DBO_DIVIDE_ASSIGN, "operator.divide_assign",
                                [](C&, const T& v, double b) { return v / color_scalar(b); });
  quen_math_compound<V, long long>(r, DBO_DIVIDE_ASSIGN, "operator.divide_assign",
                                   [](C&, const T& v, long long b) { return v / color_scalar(b); });
}

}  // namespace Ivra
