// The argument-compatibility readers over numbers and stand-ins of the vector
// value types, alone and through a bound function's call.
#include <gtest/gtest.h>

#include "dov_value.h"
#include "binding/quen_binding.h"
#include "quen_binding_test_support.h"
#include "binding/quen_compatible.h"
#include "values/quen_exception.h"

namespace Ivra {
namespace {

using namespace testing_support;

// A vector value as the vector types hold it: cQuenVar_Basic over the vector.
template <class T, uint32_t Id>
class cTestVector : public cQuenVar_Basic<T> {
 public:
  static constexpr uint32_t VarTypeId = Id;
  // The id is printed in decimal, so 0x310101 gives the name TestVector3211521. Each id makes its
  // own class, with its own copy of this static string.
  static inline const std::string TypeName = "TestVector" + std::to_string(Id);
  cTestVector(cQuenContextStated&, int32_t depth, uint32_t flags, const tQuenConstraints& constraints)
      : cQuenVar_Basic<T>(depth, flags, constraints) {}
  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  cDovValue to_dov() const override { return {}; }
  std::string to_string() const override { return TypeName; }
  tQuenVarPtr clone(cQuenContextStated& c, bool make_mutable, bool allow_ref) override {
    // The base depends on T, so the compiler needs both this-> and the template keyword to read
    // clone_as as a member template.
    return this->template clone_as<cTestVector>(c, make_mutable, allow_ref);
  }
  void serialize(cQuenContextStated&, std::ostream&) override {}
  void deserialize(cQuenContextStated&, std::istream&) override {}
};

using cVec2 = cTestVector<cVector2D<double>, 0x310101>;
using cIntVec2 = cTestVector<cVector2D<long long>, 0x310102>;
using cVec3 = cTestVector<cVector3D<double>, 0x310103>;
using cIntVec3 = cTestVector<cVector3D<long long>, 0x310104>;

class CompatibleTest : public ::testing::Test {
 protected:
  // V is named by the caller and T is deduced from the value, as in
  // make<cVec2>(cVector2D<double>(1.5, -1.5)).
  template <class V, class T>
  tQuenVarPtr make(const T& value) {
    return quen_init_from_value<V>(context, value);
  }
  // The test framework builds a new fixture for every test, so values and functions made in one
  // test never reach another.
  cQuenContextStated context;
};

// Runs a reader and hands back its refusal by value, so index, expected kind and received kind can
// be checked after the handler ends. An exception of another type passes through and fails the
// test.
template <class F>
exDovScriptFunctionInvalidParamTypeInternal refusal_of(F&& f) {
  try {
    f();
  } catch (const exDovScriptFunctionInvalidParamTypeInternal& e) {
    return e;
  }
  // Stands for a reader that took its arguments. The index -1 matches no expected position, so a
  // missing refusal shows up as a failed comparison.
  return {-1, "(accepted)", ""};
}

TEST_F(CompatibleTest, NumbersAndRefusals) {
  EXPECT_EQ(get_real_compatible(context, 0, integer(context, 3)), 3.0);
  EXPECT_EQ(get_real_compatible(context, 0, real(context, 2.5)), 2.5);
  // The index is only a label for the error: 1 is passed here with a single value and comes back
  // unchanged.
  auto refused = refusal_of([&] { get_real_compatible(context, 1, text(context, "x")); });
  EXPECT_EQ(refused.get_index(), 1);
  EXPECT_EQ(refused.get_expected(), "Real_compatible");
  EXPECT_EQ(refused.get_received(), "String");

  // Through a bound function the caller sees the script error naming the parameter.
  auto function = _create_function(context, "volume", [](cQuenContextStated* c, const tQuenVarPtr& level,
                                                         const tQuenVarPtr& volume) {
    // The operands of + may be read in either order, but Level is a number and passes, so only
    // Volume at index 1 can be refused.
    return get_real_compatible(*c, 0, level) + get_real_compatible(*c, 1, volume);
  }, {{"Level"}, {"Volume"}});
  std::vector<tQuenVarPtr> args{integer(context, 1), text(context, "loud")};
  try {
    function->call(context, args);
    // Without this, a call that returned normally would let the test pass with nothing checked.
    ADD_FAILURE();
  } catch (const exQuenFunctionInvalidParamType& e) {
    // The reader knows only index and kinds; the bound call adds the name and signature. The two
    // value-pointer parameters show as Wildcard and the lambda's double as Real. The text is
    // compared whole, so any rewording has to be made here too.
    EXPECT_EQ(e.get_message(), "Recieved cQuenVar type String when type Real_compatible was expected as parameter 1 "
                               "in function call to volume(Wildcard, Wildcard)->Real");
  }
}

TEST_F(CompatibleTest, VectorsConvertAndTruncate) {
  auto v2 = make<cVec2>(cVector2D<double>(1.5, -1.5));
  auto i2 = make<cIntVec2>(cVector2D<long long>(1, 2));
  // The fractions tell truncation from other roundings: 2.9 gives 2 where rounding gives 3, and
  // -2.9 gives -2 where flooring gives -3.
  auto v3 = make<cVec3>(cVector3D<double>(2.9, -2.9, 0.5));
  auto i3 = make<cIntVec3>(cVector3D<long long>(4, 5, 6));
  EXPECT_EQ(get_integer_vector2d_compatible(context, 0, v2), cVector2D<long long>(1, -1));
  EXPECT_EQ(get_vector2d_compatible(context, 0, i2), cVector2D<double>(1, 2));
  EXPECT_EQ(get_integer_vector3d_compatible(context, 0, v3), cVector3D<long long>(2, -2, 0));
  EXPECT_EQ(get_vector3d_compatible(context, 0, i3), cVector3D<double>(4, 5, 6));
  // This overload takes one value per component, and each is truncated toward zero on its own.
  EXPECT_EQ(get_integer_vector2d_compatible(context, 0, real(context, 2.9), real(context, -2.9)),
            cVector2D<long long>(2, -2));
  // A lone number fills every component, after truncation for the integer readers: -2.9 becomes
  // (-2, -2). A vector passes through as it would in the plain reader.
  EXPECT_EQ(get_vector2d_or_scalar_compatible(context, 0, integer(context, 4)), cVector2D<double>(4, 4));
  EXPECT_EQ(get_integer_vector3d_or_scalar_compatible(context, 0, integer(context, 4)), cVector3D<long long>(4, 4, 4));
  EXPECT_EQ(get_integer_vector2d_or_scalar_compatible(context, 0, real(context, -2.9)), cVector2D<long long>(-2, -2));
  EXPECT_EQ(get_vector3d_or_scalar_compatible(context, 0, v3), cVector3D<double>(2.9, -2.9, 0.5));

  struct cCase {
    std::function<void()> read;
    // Expected position: the base index for a value read as a whole vector, or base plus component
    // offset when components come separately. With base 3 and a vector as second component, that
    // is 4.
    int index;
    // A refused component is reported with the scalar kind, a refused whole value with the vector
    // kind. The scalar-accepting reader reports the plain vector kind too.
    const char* kind;
  };
  const std::vector<cCase> refusals = {
      {[&] { get_vector2d_compatible(context, 0, v3); }, 0, "Vector2D_compatible"},
      {[&] { get_vector3d_compatible(context, 2, i2); }, 2, "Vector3D_compatible"},
      {[&] { get_integer_vector2d_compatible(context, 0, integer(context, 1)); }, 0, "IntegerVector2D_compatible"},
      {[&] { get_integer_vector3d_or_scalar_compatible(context, 0, text(context, "")); }, 0,
       "IntegerVector3D_compatible"},
      {[&] { get_vector3d_compatible(context, 0, real(context, 1), real(context, 2), text(context, "z")); }, 2,
       "Real_compatible"},
      {[&] { get_integer_vector2d_compatible(context, 3, integer(context, 1), v2); }, 4, "Integer_compatible"},
  };
  for (const auto& c : refusals) {
    auto refused = refusal_of(c.read);
    EXPECT_EQ(refused.get_index(), c.index);
    EXPECT_EQ(refused.get_expected(), c.kind);
  }
}

TEST_F(CompatibleTest, PairsOfPoints) {
  using tPair = std::pair<cVector2D<long long>, cVector2D<long long>>;
  auto i2 = make<cIntVec2>(cVector2D<long long>(1, 2));
  auto v2 = make<cVec2>(cVector2D<double>(3.5, 4.5));
  // With three values, the place of the vector decides the split: here it is the first point and
  // the two numbers form the second, 4.7 being cut to 4.
  std::vector<tQuenVarPtr> vector_first{i2, integer(context, 3), real(context, 4.7)};
  EXPECT_EQ(get_integer_vector2d_compatible_pair(context, 0, vector_first), tPair({1, 2}, {3, 4}));
  std::vector<tQuenVarPtr> vector_last{integer(context, 1), integer(context, 2), v2};
  EXPECT_EQ(get_integer_vector2d_compatible_pair(context, 0, vector_last), tPair({1, 2}, {3, 4}));
  std::vector<tQuenVarPtr> two{v2, i2};
  EXPECT_EQ(get_integer_vector2d_compatible_pair(context, 0, two), tPair({3, 4}, {1, 2}));
  std::vector<tQuenVarPtr> four{integer(context, 1), integer(context, 2), real(context, 3.2), integer(context, 4)};
  EXPECT_EQ(get_integer_vector2d_compatible_pair(context, 0, four), tPair({1, 2}, {3, 4}));
  // The second point of the three-value forms reports its own positions.
  std::vector<tQuenVarPtr> bad{i2, integer(context, 3), text(context, "y")};
  // The vector takes position 0 and the number position 1, so the text is reported at 2.
  EXPECT_EQ(refusal_of([&] { get_integer_vector2d_compatible_pair(context, 0, bad); }).get_index(), 2);

  // Five values fit none of the accepted forms, so the list is refused as a whole and the received
  // kind joins every argument's type name with commas.
  std::vector<tQuenVarPtr> five(5, integer(context, 1));
  auto refused = refusal_of([&] { get_integer_vector2d_compatible_pair(context, 0, five); });
  EXPECT_EQ(refused.get_expected(), "IntegerVector2D_compatible_pair");
  EXPECT_EQ(refused.get_received(), "Integer,Integer,Integer,Integer,Integer");
  std::vector<tQuenVarPtr> one{integer(context, 1)};
  EXPECT_EQ(refusal_of([&] { get_integer_vector2d_compatible_pair(context, 0, one); }).get_received(), "Integer");
}

}  // namespace
}  // namespace Ivra
