// Core library steps 46-100: Integer and Real negation, arithmetic, conversions,
// rounding, power, log and the numeric assignments.
#include <cmath>

#include "values/quen_core_math.h"
#include "library/quen_core_parts.h"
#include "binding/quen_binding_pure.h"

namespace Ivra {
namespace {

using cInteger = cQuenVarInteger;
using cReal = cQuenVarReal;

// An assigning operator of lvalue class V whose new value is f(current, b).
template <class V, class B, class F>
void bind_compound(cQuenContextStated& context, DOV_BINARY_OPERATION op, const char* name, F f) {
  // f is copied into the bound body, so it must not hold references to locals of the registering
  // function. It receives the context first, for the operations that need it to raise.
  bind_binary_operator(context, op, name, quen_params_mutable_ab(),
                       [f](cQuenContextStated* c, cQuenVarRef<V>, B b) {
                         // The mutability check comes before f, so an immutable lvalue raises
                         // without the operation being computed.
                         auto target = quen_assign_target<V>(*c);
                         // f finishes before set_value starts: if it raises, the target keeps its
                         // old value.
                         target->set_value(f(*c, *target->get_value(*c), b));
                         return target;
                       });
}

// Integer arguments convert to double on the call. A negative base with a fractional exponent
// gives NaN, and an exponent of 0 gives 1.
double real_power(double a, double b) { return std::pow(a, b); }

void register_integer_functions(cQuenContextStated& context) {
  const auto ab = quen_params_ab();
  const tQuenDescriptors source = {{"Source"}};
  // Plain -x would be undefined in C++ for the smallest Integer, whose positive counterpart does
  // not fit, so the helper does the negation.
  bind_unary_operator(context, DUO_NEGATIVE, "operator.negative", quen_params_x(),
                      [](long long x) { return quen_wrapping_negate(x); });
  bind_pure_function(context, "to_integer", [](long long v) { return v; }, source);
  bind_pure_function(context, "to_integer", [](bool v) -> long long { return v ? 1 : 0; }, source);
  // A bare cast of NaN or of a double outside the Integer range is undefined in C++. Each Real to
  // Integer conversion here goes through this helper for that reason.
  bind_pure_function(context, "to_integer", [](double v) { return quen_saturate_to_integer(v); }, source);
  // The four roundings differ only in the step before the conversion. For -2.5, floor gives -3,
  // ceil -2, round -3 and trunc -2; round takes halves away from zero, so 2.5 becomes 3.
  bind_pure_function(context, "floor", [](double x) { return quen_saturate_to_integer(std::floor(x)); }, quen_params_x());
  bind_pure_function(context, "ceil", [](double x) { return quen_saturate_to_integer(std::ceil(x)); }, quen_params_x());
  bind_pure_function(context, "round", [](double x) { return quen_saturate_to_integer(std::round(x)); }, quen_params_x());
  bind_pure_function(context, "trunc", [](double x) { return quen_saturate_to_integer(std::trunc(x)); }, quen_params_x());

  bind_binary_operator(context, DBO_POWER, "power", ab,
                       [](long long a, long long b) { return quen_integer_power(a, b); });
  // Remainder and quotient receive the context, unlike the other Integer operations, because a
  // zero divisor leaves no Integer to return.
  bind_binary_operator(context, DBO_MODULUS, "operator.modulus", ab,
                       [](cQuenContextStated* c, long long a, long long b) { return quen_integer_remainder(*c, a, b); });
  bind_binary_operator(context, DBO_DIVIDE, "operator.divide", ab,
                       [](cQuenContextStated* c, long long a, long long b) { return quen_integer_divide(*c, a, b); });
  // Signed overflow is undefined in C++, so products, sums and differences go through helpers and
  // not through the bare operators.
  bind_binary_operator(context, DBO_MULTIPLY, "operator.multiply", ab,
                       [](long long a, long long b) { return quen_wrapping_multiply(a, b); });
  bind_binary_operator(context, DBO_ADD, "operator.add", ab,
                       [](long long a, long long b) { return quen_wrapping_add(a, b); });
  bind_binary_operator(context, DBO_SUBTRACT, "operator.subtract", ab,
                       [](long long a, long long b) { return quen_wrapping_subtract(a, b); });

  using tInt = long long;
  quen_bind_assign<cInteger>(context);
  // Each compound form calls the same helper as its plain operator, so both compute the same
  // number. The right operand is an Integer in all six; no form taking a Real into an Integer
  // lvalue is bound here.
  bind_compound<cInteger, tInt>(context, DBO_POWER_ASSIGN, "operator.power_assign",
                                [](cQuenContextStated&, tInt a, tInt b) { return quen_integer_power(a, b); });
  bind_compound<cInteger, tInt>(context, DBO_MODULUS_ASSIGN, "operator.modulus_assign",
                                [](cQuenContextStated& c, tInt a, tInt b) { return quen_integer_remainder(c, a, b); });
  bind_compound<cInteger, tInt>(context, DBO_DIVIDE_ASSIGN, "operator.divide_assign",
                                [](cQuenContextStated& c, tInt a, tInt b) { return quen_integer_divide(c, a, b); });
  bind_compound<cInteger, tInt>(context, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign",
                                [](cQuenContextStated&, tInt a, tInt b) { return quen_wrapping_multiply(a, b); });
  bind_compound<cInteger, tInt>(context, DBO_ADD_ASSIGN, "operator.add_assign",
                                [](cQuenContextStated&, tInt a, tInt b) { return quen_wrapping_add(a, b); });
  bind_compound<cInteger, tInt>(context, DBO_SUBTRACT_ASSIGN, "operator.subtract_assign",
                                [](cQuenContextStated&, tInt a, tInt b) { return quen_wrapping_subtract(a, b); });
}

// power, log, /, *, +, - of one pair of operand types, computed in doubles.
template <class A, class B>
void register_real_pair(cQuenContextStated& context) {
  // Used with at least one Real in the pair. Both operands become doubles before the operation, so
  // an Integer above 2^53 may already be rounded when it is added or multiplied.
  const auto ab = quen_params_ab();
  bind_binary_operator(context, DBO_POWER, "power", ab, [](A a, B b) { return real_power(a, b); });
  // Two natural logarithms are divided, so the result can miss a whole number by the last digit:
  // log(1000, 10) typically gives 2.9999999999999996. Base 1 divides by zero, and a negative X
  // gives NaN.
  bind_function(context, "log", [](A x, B base) {
    return std::log(static_cast<double>(x)) / std::log(static_cast<double>(base));
  }, {{"X"}, {"Base"}});
  // 7 / 2.0 gives 3.5. A zero divisor raises nothing: floating-point rules give an infinity, or
  // NaN for 0 / 0, so no context is needed.
  bind_binary_operator(context, DBO_DIVIDE, "operator.divide", ab,
                       [](A a, B b) { return static_cast<double>(a) / static_cast<double>(b); });
  bind_binary_operator(context, DBO_MULTIPLY, "operator.multiply", ab,
                       [](A a, B b) { return static_cast<double>(a) * static_cast<double>(b); });
  bind_binary_operator(context, DBO_ADD, "operator.add", ab,
                       [](A a, B b) { return static_cast<double>(a) + static_cast<double>(b); });
  bind_binary_operator(context, DBO_SUBTRACT, "operator.subtract", ab,
                       [](A a, B b) { return static_cast<double>(a) - static_cast<double>(b); });
}

// =, ^=, /=, *=, +=, -= of a Real lvalue with a right operand of native type B.
template <class B>
void register_real_assignments(cQuenContextStated& context) {
  // Only a Real source can go through set_from_variable as a value of the same class; an Integer
  // needs the conversion in the other branch.
  if constexpr (std::is_same_v<B, double>) {
    quen_bind_assign<cReal>(context);
  } else {
    // An Integer into a Real: converted and stored, never rebinding a reference.
    bind_binary_operator(context, DBO_ASSIGN, "operator.assign", quen_params_mutable_ab(),
                         [](cQuenContextStated* c, cQuenVarRef<cReal>, long long b) {
                           // Applies the same mutability check as the other assigning operators,
                           // before the value is written in place.
                           auto target = quen_assign_target<cReal>(*c);
                           *target->get_value(*c) = static_cast<double>(b);
                           return target;
                         });
  }
  // The current value is always a double and only B varies: 1.5 raised by an Integer 2 stores
  // 2.25.
  bind_compound<cReal, B>(context, DBO_POWER_ASSIGN, "operator.power_assign",
                          [](cQuenContextStated&, double a, B b) { return real_power(a, b); });
  bind_compound<cReal, B>(context, DBO_DIVIDE_ASSIGN, "operator.divide_assign",
                          [](cQuenContextStated&, double a, B b) { return a / static_cast<double>(b); });
  bind_compound<cReal, B>(context, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign",
                          [](cQuenContextStated&, double a, B b) { return a * static_cast<double>(b); });
  bind_compound<cReal, B>(context, DBO_ADD_ASSIGN, "operator.add_assign",
                          [](cQuenContextStated&, double a, B b) { return a + static_cast<double>(b); });
  bind_compound<cReal, B>(context, DBO_SUBTRACT_ASSIGN, "operator.subtract_assign",
                          [](cQuenContextStated&, double a, B b) { return a - static_cast<double>(b); });
}

void register_real_functions(cQuenContextStated& context) {
  const tQuenDescriptors source = {{"Source"}};
  // Flips the sign bit, so 0.0 becomes -0.0, which still compares equal to it.
  bind_unary_operator(context, DUO_NEGATIVE, "operator.negative", quen_params_x(), [](double x) { return -x; });
  bind_function(context, "to_real", [](double v) { return v; }, source);
  bind_function(context, "to_real", [](bool v) { return v ? 1.0 : 0.0; }, source);
  bind_function(context, "to_real", [](long long v) { return static_cast<double>(v); }, source);
  // There is no pair of two Integers here: those operators are bound by the Integer step and
  // return Integers.
  register_real_pair<double, double>(context);
  register_real_pair<long long, double>(context);
  register_real_pair<double, long long>(context);
  register_real_assignments<double>(context);
  register_real_assignments<long long>(context);
}

}  // namespace

// Integers take 21 bindings and Reals 34 (4 unary and to_real, 3 pairs of 6, 2 assignment sets of
// 6), which makes the 55 steps from 46 to 100.
void register_core_numbers(cQuenContextStated& context) {
  register_integer_functions(context);
  register_real_functions(context);
}

}  // namespace Ivra
