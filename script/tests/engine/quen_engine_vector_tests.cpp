// The vector script types through their members: constructors, direction names,
// measures, in-place changes, host rules and the integer vectors' 64-bit values.
#include <cmath>
#include <limits>

#include "quen_engine_test_support.h"
#include "values/quen_exception.h"
#include "values/quen_var_nil.h"

namespace Ivra {
namespace {

using namespace test;
using cEngineVectors = cEngineTypes;
using tV2 = cVector2D<double>;
using tV3 = cVector3D<double>;
using tI2 = cVector2D<long long>;
using tI3 = cVector3D<long long>;

TEST_F(cEngineVectors, DirectionNames) {
  // Names match regardless of case: "LEFT", "Forward" and "one" are all accepted.
  EXPECT_EQ(value_of<cQuenVarVector3D>(construct<cQuenVarVector3D>({s("LEFT")})), tV3(-1, 0, 0));
  EXPECT_EQ(value_of<cQuenVarVector3D>(construct<cQuenVarVector3D>({s("Forward")})), tV3(0, 0, 1));
  EXPECT_EQ(value_of<cQuenVarVector2D>(construct<cQuenVarVector2D>({s("Down")})), tV2(0, -1));
  EXPECT_EQ(value_of<cQuenVarIntegerVector3D>(construct<cQuenVarIntegerVector3D>({s("Back")})), tI3(0, 0, -1));
  EXPECT_EQ(value_of<cQuenVarIntegerVector2D>(construct<cQuenVarIntegerVector2D>({s("one")})), tI2(1, 1));
  // The two-component types know no forward direction. The message quotes the name in lower case
  // although the argument is "Forward", so the lowered text is what gets reported.
  const std::vector<std::pair<uint32_t, const char*>> refusals = {
      {quen_type_vector2d, "Could not create vector2D from string forward"},
      {quen_type_integer_vector2d, "Could not create integerVector2D from string forward"}};
  for (const auto& [type, message] : refusals) {
    // The type is only known at run time here, so the constructor is called by type id, with a
    // null host because no value exists yet.
    EXPECT_EQ(message_of<exQuenBadInitialization>([&] { call_on(type, nullptr, "_Ctor", {s("Forward")}); }), message);
  }
  // The name is not trimmed: one trailing space is enough for a refusal, and the space shows up in
  // the message.
  EXPECT_EQ(message_of<exQuenBadInitialization>([&] { construct<cQuenVarVector3D>({s("zero ")}); }),
            "Could not create vector3D from string zero ");
  // A name must match as a whole; a valid beginning such as "up" does not suffice.
  EXPECT_EQ(message_of<exQuenBadInitialization>([&] { construct<cQuenVarIntegerVector3D>({s("Up2")}); }),
            "Could not create integerVector3D from string up2");
}

TEST_F(cEngineVectors, ComponentConstructorsTakeEveryMix) {
  // Mixed arguments go through the overload made for that mix, and the Integer 3 becomes the real
  // component 3.0.
  EXPECT_EQ(value_of<cQuenVarVector2D>(construct<cQuenVarVector2D>({i(3), r(0.5)})), tV2(3, 0.5));
  EXPECT_EQ(value_of<cQuenVarVector3D>(construct<cQuenVarVector3D>({i(1), r(2.5), i(3)})), tV3(1, 2.5, 3));
  const auto copy = construct<cQuenVarVector3D>({v3(4, 5, 6)});
  EXPECT_EQ(value_of<cQuenVarVector3D>(copy), tV3(4, 5, 6));
  EXPECT_EQ(copy->get_scope_depth(), -1);
  // Integer components keep their 64 bits.
  const long long big = (1LL << 32) + 5;
  // big is 4294967301; a detour through 32 bits would leave just 5.
  EXPECT_EQ(value_of<cQuenVarIntegerVector2D>(construct<cQuenVarIntegerVector2D>({i(big), i(-1)})), tI2(big, -1));
  // There is no Real overload, so the lookup itself fails instead of cutting off fractions
  // silently.
  EXPECT_THROW(find(quen_type_integer_vector2d, "_Ctor", {r(1), r(2)}), std::runtime_error);
}

TEST_F(cEngineVectors, Measures) {
  EXPECT_EQ(real_of(call(v2(3, 4), "magnitude")), 5);
  EXPECT_EQ(value_of<cQuenVarVector2D>(call(v2(3, 4), "normalized")), tV2(0.6, 0.8));
  // A zero vector has no direction; it stays zero instead of turning into not-a-number through a
  // division by its length.
  EXPECT_EQ(value_of<cQuenVarVector2D>(call(v2(0, 0), "normalized")), tV2(0, 0));
  struct cAngle {
    tV3 a, b;
    double expected;
  };
  // The right-angle value is pi/2 rounded to single precision; in double precision pi/2 is
  // 1.5707963267948966, which differs from the eighth decimal on. The comparison is exact, so the
  // constant cannot be replaced by the double value. Parallel vectors must give exactly 0 although
  // rounding can push a cosine slightly past 1, where acos is not a number, and a zero vector on
  // either side gives 0 as well.
  for (const auto& [a, b, expected] : {cAngle{{1, 0, 0}, {0, 1, 0}, 1.5707963705062866},
                                       cAngle{{1, 1, 1}, {2, 2, 2}, 0}, cAngle{{1, 0, 0}, {2, 0, 0}, 0},
                                       cAngle{{1, 0, 0}, {0, 0, 0}, 0}, cAngle{{0, 0, 0}, {0, 0, 0}, 0},
                                       cAngle{{1, 0, 0}, {-1, 0, 0}, std::acos(-1.0)}}) {
    const double angle = real_of(call(make<cQuenVarVector3D>(a), "get_angle_between", {make<cQuenVarVector3D>(b)}));
    EXPECT_EQ(angle, expected) << a << " and" << b;
  }
  // The dot product is 6 and the squared length of the target is 4, so the target is scaled by
  // 1.5: (0, 0, 2) becomes (0, 0, 3).
  EXPECT_EQ(value_of<cQuenVarVector3D>(call(v3(1, 2, 3), "get_projection_onto", {v3(0, 0, 2)})), tV3(0, 0, 3));
  // Projecting onto a zero vector would divide by a squared length of 0; the result is defined as
  // the zero vector.
  EXPECT_EQ(value_of<cQuenVarVector3D>(call(v3(1, 2, 3), "get_projection_onto", {v3(0, 0, 0)})), tV3(0, 0, 0));
}

TEST_F(cEngineVectors, ChangesReturnTheHostItself) {
  const auto v = mutable_value<cQuenVarVector3D>(tV3(1, 1, 1));
  const tQuenVarPtr after_set = call(v, "set", {i(1), r(2), i(3)});
  // This compares pointers, not components: set and scale hand back the very host they changed,
  // which is what makes chained calls act on one value.
  EXPECT_EQ(after_set, v);
  EXPECT_EQ(call(after_set, "scale", {i(3)}), v);
  EXPECT_EQ(value_of<cQuenVarVector3D>(v), tV3(3, 6, 9));
  // Back from (3, 6, 9) to (1, 2, 3); the vector factor then works component by component and
  // gives (2, 0, -3).
  call(v, "scale", {r(1.0 / 3)});
  call(v, "scale", {v3(2, 0, -1)});
  EXPECT_EQ(value_of<cQuenVarVector3D>(v), tV3(2, 0, -3));
  // normalize changes the host but returns Nil, so unlike set and scale it cannot be chained;
  // normalized is the variant that returns a vector.
  EXPECT_EQ(call(v, "normalize"), get_shared_nil());
  EXPECT_NEAR(v->get_value_or_null()->magnitude(), 1, 1e-15);

  // A vector that already has unit length must keep its exact components. Dividing again by a
  // computed length could move the last bits, so x and y are compared without tolerance.
  const auto unit = mutable_value<cQuenVarVector2D>(tV2(0.6, 0.8));
  const tV2 before = *unit->get_value_or_null();
  call(unit, "normalize");
  EXPECT_EQ(unit->get_value_or_null()->x, before.x);
  EXPECT_EQ(unit->get_value_or_null()->y, before.y);
}

TEST_F(cEngineVectors, IntegerVectorsKeep64BitsAndWrap) {
  const auto v = mutable_value<cQuenVarIntegerVector2D>(tI2(2, -4));
  call(v, "scale", {i(3)});
  EXPECT_EQ(value_of<cQuenVarIntegerVector2D>(v), tI2(6, -12));
  // 2147483648 is one more than a signed 32-bit integer can hold, and the second value would
  // shrink to 5 in 32 bits.
  call(v, "set", {i(2147483648LL), i((1LL << 32) + 5)});
  EXPECT_EQ(value_of<cQuenVarIntegerVector2D>(v), tI2(2147483648LL, (1LL << 32) + 5));
  // Doubling 2^62 gives 2^63, one past the largest 64-bit value, and the result wraps to the
  // smallest one. The other component is unaffected and becomes 2.
  call(v, "set", {i(1LL << 62), i(1)});
  call(v, "scale", {i(2)});
  EXPECT_EQ(value_of<cQuenVarIntegerVector2D>(v), tI2(std::numeric_limits<long long>::min(), 2));
  const auto w = mutable_value<cQuenVarIntegerVector3D>(tI3(7, 7, 7));
  // Component by component: 7 * 0, 7 * 5 and 7 * -1.
  call(w, "scale", {make<cQuenVarIntegerVector3D>(tI3(0, 5, -1))});
  EXPECT_EQ(value_of<cQuenVarIntegerVector3D>(w), tI3(0, 35, -7));
}

TEST_F(cEngineVectors, MutatingMembersNeedAMutableHost) {
  struct cCase {
    tQuenVarPtr host;
    const char* member;
    tQuenVarList arguments;
  };
  // The hosts cover real and integer vectors of both sizes, and set, scale and normalize each
  // appear at least once.
  const std::vector<cCase> cases = {
      {v2(1, 2), "set", {r(5), r(6)}},
      {v2(1, 2), "normalize", {}},
      {v3(1, 2, 3), "scale", {i(2)}},
      {make<cQuenVarIntegerVector3D>(tI3(1, 2, 3)), "set", {i(0), i(0), i(0)}},
      {make<cQuenVarIntegerVector2D>(tI2(1, 2), VF_NONE, 3), "scale", {i(9)}},
  };
  for (const auto& entry : cases) {
    // The text is taken before the call and compared afterwards, to show that the refusal comes
    // before the first component is written.
    const std::string before = entry.host->to_string();
    EXPECT_EQ(message_of<exQuenImmutableWrite>([&] { call(entry.host, entry.member, entry.arguments); }),
              "Function requires mutable host variable");
    EXPECT_EQ(entry.host->to_string(), before) << entry.member;
  }
  // magnitude only reads, so what fails here is the missing host and not its mutability. The
  // function is called directly, under a call state made from null pointers.
  const auto function = find(quen_type_vector2d, "magnitude", {});
  cQuenContextStatedCallStatePush state(context, nullptr, nullptr, nullptr, false);
  EXPECT_EQ(message_of<exQuenNullReference>([&] { function->call(context, {}); }),
            "Function expecting a valid this reference has no host variable");
  // A reference that was never pointed at a value is a host, but a null one, and gives a different
  // message from a missing host. It carries VF_MUTABLE, so normalize fails because of the null and
  // not because of the mutability rule.
  const tQuenVarPtr null_host = std::make_shared<cQuenVarVector2D>(context, 1, VF_REFERENCE | VF_MUTABLE,
                                                                   tQuenConstraints{});
  EXPECT_EQ(message_of<exQuenNullReference>([&] { call(null_host, "magnitude"); }),
            "Null Reference in this variable of type Vector2D");
  EXPECT_EQ(message_of<exQuenNullReference>([&] { call(null_host, "normalize"); }),
            "Null Reference in this variable of type Vector2D");
}

TEST_F(cEngineVectors, TextAndDataForms) {
  EXPECT_EQ(v2(0.5, 1)->to_string(), " <0.5, 1>");
  EXPECT_EQ(v3(1, 0.25, -3)->to_string(), " <1, 0.25, -3>");
  // Real components print with six significant digits in the default stream style, hence 1e-07 and
  // 1.25e+06.
  EXPECT_EQ(v3(0.1, 1e-7, 1250000)->to_string(), " <0.1, 1e-07, 1.25e+06>");
  EXPECT_EQ(make<cQuenVarIntegerVector3D>(tI3(1, -2, 3))->to_string(), " <1, -2, 3>");
  // 2^53 + 1 is the first whole number a double cannot hold; printing through a double would end
  // in 992.
  EXPECT_EQ(make<cQuenVarIntegerVector2D>(tI2((1LL << 53) + 1, 0))->to_string(), " <9007199254740993, 0>");
  const cDovValue data = v3(1, 2.5, 3)->to_dov();
  ASSERT_EQ(data.get_type(), cDovValue::LIST);
  // A fatal assertion, because the lines below index into the list.
  ASSERT_EQ(data.size(), 3u);
  EXPECT_EQ(data.values()[1].get_type(), cDovValue::FLOAT);
  EXPECT_EQ(data.values()[1].as_float(), 2.5);
  const cDovValue integers = make<cQuenVarIntegerVector2D>(tI2(4, -5))->to_dov();
  // The element type follows the component type: integer vectors give INTEGER entries, real
  // vectors FLOAT ones.
  EXPECT_EQ(integers.values()[1].get_type(), cDovValue::INTEGER);
  EXPECT_EQ(integers.values()[1].as_integer(), -5);
}

TEST_F(cEngineVectors, Equality) {
  // Three-component equality has a tolerance that lies between 5e-9 and 2e-8, whereas the
  // two-component type already tells apart values that differ by 1e-12.
  EXPECT_TRUE(v3(1, 2, 3)->equals(v3(1, 2, 3 + 5e-9)));
  EXPECT_FALSE(v3(1, 2, 3)->equals(v3(1, 2, 3 + 2e-8)));
  EXPECT_FALSE(v2(1, 2)->equals(v2(1, 2 + 1e-12)));
  // Vectors of different script types are unequal even when their components match.
  EXPECT_FALSE(v2(1, 2)->equals(make<cQuenVarIntegerVector2D>(tI2(1, 2))));
}

}  // namespace
}  // namespace Ivra
