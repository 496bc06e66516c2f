// The mathematics library as a whole: a second registration, constants, the
// time queries, argument ownership across calls and repeated registration.
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/quen_engine_types.h"
#include "values/quen_exception.h"
#include "quen_math_test_support.h"
#include "quen_test_helpers.h"
#include "values/quen_var_function.h"
#include "engine/quen_engine_value_operators.h"
#include "engine/quen_var_fsm.h"
#include "engine/quen_var_matrix.h"
#include "engine/quen_var_spline.h"
#include "engine/quen_var_vector.h"

namespace Ivra::test {
namespace {

using cMathLibraryTest = cMathTest;

// The cast checks nothing at run time, so the value must really be a cQuenVarReal; the time tests
// make sure of that by asking execute_string for quen_type_real. The read goes through the
// context, so a reference gives the value it refers to at this moment, which the matrix row test
// depends on.
double real_of(cQuenContextStated& context, const tQuenVarPtr& value) {
  return *std::static_pointer_cast<cQuenVarReal>(value)->get_value(context);
}

TEST_F(cMathLibraryTest, SecondRegistrationIsRefusedAtTheFirstType) {
  const size_t types = context.get_types().size();
  // The context already holds the library at this point, so this call is the second registration.
  // It has to throw on FSM, and the unchanged type count below shows that no type slipped in
  // before the throw.
  const std::string message =
      message_of<exQuenContextDuplicate>([&] { register_math_library(context, application); });
  EXPECT_EQ(message, "Duplicate Variable TypeId 3212033 when trying to add type FSM on account of type FSM");
  EXPECT_EQ(context.get_types().size(), types);
}

TEST_F(cMathLibraryTest, TimeQueriesBeforeTheFirstFrame) {
  EXPECT_EQ(real_of(context, context.execute_string("return get_delta_time();", nullptr, quen_type_real)), 0.0);
  EXPECT_EQ(real_of(context, context.execute_string("return get_time();", nullptr, quen_type_real)), 0.0);
  // With a frame time of 0.0 the rate is infinite, not an error. std::isinf accepts both
  // infinities, hence the separate sign check.
  const double fps = real_of(context, context.execute_string("return get_fps();", nullptr, quen_type_real));
  EXPECT_TRUE(std::isinf(fps) && fps > 0);
}

TEST_F(cMathLibraryTest, TimeQueriesReadTheApplicationsFrame) {
  // Two separate quantities are set here: the value get_elapsed() refers to comes back as
  // get_delta_time(), while set_elapsed() feeds get_time(). 0.016f has no exact float, so its
  // widened value shows the extra digits expected below; 2.5f is exact and prints unchanged.
  application.get_elapsed() = 0.016f;
  application.set_elapsed(2.5f);
  EXPECT_EQ(value_of("get_delta_time()"), "Real 0.01600000075995922");
  EXPECT_EQ(value_of("get_fps()"), "Real 62.499996185302734");  // divided in single precision
  EXPECT_EQ(value_of("get_time()"), "Real 2.5");
}

TEST_F(cMathLibraryTest, ConstantsAreImmutableAndExact) {
  // These digits are the single-precision values of the constants widened to double. Holding them
  // in double precision would change the printed text and fail here.
  EXPECT_EQ(value_of("math.pi"), "Real 3.1415927410125732");
  EXPECT_EQ(value_of("math.root2"), "Real 1.4142135381698608");
  for (const auto& line : dump_registry(context)) {
    if (line.starts_with("constant ")) {
      EXPECT_TRUE(line.ends_with(" flags 0")) << line;
    }
  }
  // The assignment has to be refused, and the next check then reads the constant back to prove
  // that the attempt left it at zero.
  EXPECT_TRUE(value_of("math.v2zero = Vector2D(1, 1)").starts_with("ERROR ")) << value_of("math.v2zero = Vector2D(1, 1)");
  EXPECT_EQ(value_of("to_string(math.v2zero)"), "String ( 0.00, 0.00 )");
}

// A bound function of the library called as the function-call solver calls it.
tQuenVarPtr call(cQuenContextStated& context, const std::shared_ptr<cQuenFunction>& function,
                 const tQuenVarList& arguments) {
  // The state is a named local so that it lives until the function has returned. The first
  // argument is looked up only when there is one, because arguments[0] on an empty list would be
  // undefined behaviour.
  cQuenContextStatedCallStatePush state(context, nullptr, arguments.empty() ? nullptr : arguments[0], nullptr, false);
  return function->call(context, arguments);
}

TEST_F(cMathLibraryTest, CallsLeaveTheArgumentsOwnershipAsItWas) {
  const auto vector = quen_init_from_value<cQuenVarIntegerVector2D>(context, {7, -7});
  const auto two = integer(context, 2);
  // This is 2 to the power 32, whose low 32 bits are all zero. Integer vector division sees it as
  // a zero divisor, so it drives the throwing path below.
  const auto zero = integer(context, 4294967296);
  const auto divide = context.find_binary_operator(DBO_DIVIDE, vector->get_type_id(), quen_type_integer);
  ASSERT_TRUE(divide);
  // The counts are taken after the lookup and before the first call. The argument lists hold extra
  // owners only while a call runs, so both the normal return and the unwinding after the exception
  // must bring the counts back to these numbers.
  const long vector_owners = vector.use_count(), two_owners = two.use_count(), zero_owners = zero.use_count();
  const auto result = call(context, divide, {vector, two});
  // Integer division drops the fraction towards zero: 7 / 2 gives 3 and -7 / 2 gives -3, not -4.
  EXPECT_EQ(result->to_string(), " <3, -3>");
  EXPECT_EQ(result.use_count(), 1);
  EXPECT_THROW(call(context, divide, {vector, zero}), exQuenOutOfBounds);
  EXPECT_EQ(vector.use_count(), vector_owners);
  EXPECT_EQ(two.use_count(), two_owners);
  EXPECT_EQ(zero.use_count(), zero_owners);
}

TEST_F(cMathLibraryTest, AssigningOperatorReturnsItsOwnLeftOperand) {
  const auto left = quen_init_from_value<cQuenVarVector2D>(context, {1, 2}, 1, VF_MUTABLE);
  const auto right = quen_init_from_value<cQuenVarVector2D>(context, {3, 4});
  const auto add = context.find_binary_operator(DBO_ADD_ASSIGN, left->get_type_id(), left->get_type_id());
  ASSERT_TRUE(add);
  const auto result = call(context, add, {left, right});
  // Addresses are compared, not values: a fresh vector holding the same <4, 6> would fail. The sum
  // 1 + 3, 2 + 4 must be written into the left operand itself.
  EXPECT_EQ(result.get(), left.get());
  EXPECT_EQ(left->to_string(), " <4, 6>");
}

TEST_F(cMathLibraryTest, NullReferenceOperandLeavesTheLeftOperandAsItWas) {
  const auto left = quen_init_from_value<cQuenVarVector2D>(context, {1, 2}, 1, VF_MUTABLE);
  // A reference variable with nothing bound to it, so reading its value throws. The left operand
  // can stay <1, 2> only if that read comes before the first coordinate is written.
  const auto unbound = std::make_shared<cQuenVarVector2D>(context, 1, VF_REFERENCE, tQuenConstraints());
  const auto add = context.find_binary_operator(DBO_ADD_ASSIGN, left->get_type_id(), left->get_type_id());
  ASSERT_TRUE(add);
  const std::string message = message_of<exQuenInvalidType>([&] { call(context, add, {left, unbound}); });
  EXPECT_EQ(message, "Attempt to get value of nullref variable of type Vector2D");
  EXPECT_EQ(left->to_string(), " <1, 2>");
}

TEST_F(cMathLibraryTest, BoundFunctionsRefuseTheValueStream) {
  // Without parentheses the script returns the function itself instead of calling it, and the
  // wildcard type lets that value through.
  const auto group = context.execute_string("return ln;", nullptr, quen_type_wildcard);
  std::ostringstream stream;
  const std::string message = message_of<exQuenInvalidType>([&] { context.serialize_variable(stream, group); });
  EXPECT_EQ(message, "Attempt to call serialize targeting a Function type variable with a bound functor");
}

TEST_F(cMathLibraryTest, RepeatedResetAndRegistrationKeepsOneRegistrationEach) {
  const auto first = dump_registry(context);
  for (int cycle = 0; cycle < 100; ++cycle) {
    // The reset has to come first, since registering into a context that still holds the library
    // throws on a duplicate type. Anything a reset left behind would show up in the final
    // comparison with the first dump.
    context.reset();
    register_math_library(context, application);
  }
  EXPECT_EQ(dump_registry(context), first);
}

}  // namespace
}  // namespace Ivra::test

namespace Ivra::test {
namespace {

TEST_F(cMathLibraryTest, StatePropertiesAreTheStatesOwnValues) {
  quen_bind_value_operators<cQuenVarFSM>(context);  // the machine's declaration assigns
  // Entering state A through change runs on_begin, which reads the same property once as a member
  // and once by name. Both reads must give 4.
  EXPECT_EQ(run("mutable Array seen; mutable FSM m = FSM { A: { Speed: 4, on_begin: Function() {"
                " Integer a = this.Speed; Integer b = read_property(this, \"Speed\"); seen.add(a); seen.add(b); } } };"
                " m.change(\"A\"); return to_string(seen);"),
            "String 4, 4");
  // The error is raised inside the callback and has to travel out through change to the caller.
  EXPECT_EQ(run("mutable FSM n = FSM { A: { on_begin: Function() { Integer x = this.Missing; } } }; n.change(\"A\");"),
            "ERROR ExceptionPropertyNotFound: Could not find a property named Missing on this FSMState");
}

TEST_F(cMathLibraryTest, MatrixRowsFollowTheMatrixTheyCameFrom) {
  const auto matrix = context.execute_string(
      "mutable Matrix m = Matrix(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0); return m;", nullptr, quen_type_wildcard);
  auto row_of = context.find_binary_operator(DBO_READ_PROPERTY, matrix->get_type_id(), quen_type_integer);
  ASSERT_TRUE(row_of);
  tQuenVarPtr row = call(context, row_of, {matrix, integer(context, 1)});
  std::weak_ptr<cQuenVar> watched = matrix;
  const auto elements = row->get_elements(context);
  // An assertion that stops the test, because the checks below index the elements up to 2.
  ASSERT_EQ(elements.size(), 3u);
  *std::static_pointer_cast<cQuenVarMatrix>(matrix)->get_value(context) *= 2.0;
  // The elements were taken before the matrix was doubled, yet they show the new numbers: index 1
  // selects 2, 5, 8, so the first goes from 2 to 4 and the last from 8 to 16. They refer to the
  // matrix and hold no copies.
  EXPECT_EQ(real_of(context, elements[0]), 4.0);
  EXPECT_EQ(real_of(context, elements[2]), 16.0);
  EXPECT_TRUE(elements[1]->is_reference() && elements[1]->is_external() && !elements[1]->is_mutable());
}

TEST_F(cMathLibraryTest, ControlPointsRefuseWritesPastTheSplinesEnd) {
  const auto spline = context.execute_string(
      "mutable Spline3D s = Spline3D(false); s.add(Vector3D(1, 2, 3)); return s;", nullptr, quen_type_wildcard);
  const auto read = context.find_binary_operator(DBO_READ_PROPERTY, spline->get_type_id(), quen_type_integer);
  ASSERT_TRUE(read);
  const auto point = std::static_pointer_cast<cQuenVarVector3D>(call(context, read, {spline, integer(context, 0)}));
  // The point writes through to the spline. Once the spline is cleared, index 0 lies past its end
  // although the point object still exists, so the bounds must be checked at each write and not
  // just when the point is made.
  point->set_value({7, 8, 9});
  EXPECT_EQ(std::static_pointer_cast<cQuenVarSpline3D>(spline)->get_value(context)->get_point(0), (cVector3D<double>(7, 8, 9)));
  std::static_pointer_cast<cQuenVarSpline3D>(spline)->get_value(context)->clear();
  EXPECT_THROW(point->set_value({1, 1, 1}), exQuenOutOfBounds);
}

}  // namespace
}  // namespace Ivra::test
