// Matrix, Quaternion, Spline3D and the transforms below the script level: value
// stream payloads and refusals, the flags of made values, host checks and the
// order in which constructor bodies read null references.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "util/binary_stream.h"
#include "dov_value.h"
#include "quen_engine_test_support.h"
#include "engine/quen_var_matrix.h"
#include "engine/quen_var_quaternion.h"
#include "engine/quen_var_spline.h"
#include "engine/quen_var_transform.h"

namespace Ivra::test {
namespace {

// The helpers build values directly, without a constructor call from the script side, so a test
// picks the flags itself, and they read single numbers back out of serialized bytes by offset.
class cEngineGeometry : public cEngineTypes {
 protected:
  // With the default VF_NONE the quaternion is immutable; a test that needs a writable one passes
  // VF_MUTABLE.
  tQuenVarPtr quaternion(double x, double y, double z, double w, uint32_t flags = VF_NONE) {
    return make<cQuenVarQuaternion>(cQuaternion(x, y, z, w), flags);
  }
  // Gives a reference at scope depth 1 that nothing has been bound to. It has a type, so overload
  // lookup works on it, but reading its value throws.
  template <class T>
  tQuenVarPtr unbound_reference() {
    return std::make_shared<T>(context, 1, VF_REFERENCE, tQuenConstraints());
  }
  // The first 8-byte or 4-byte little-endian number at `offset` of a payload.
  static double double_at(const std::string& data, size_t offset) {
    // The bytes are copied because a number inside a string need not be aligned for its type.
    // Nothing checks the offset here, so callers assert the payload size first.
    double value = 0;
    std::memcpy(&value, data.data() + offset, sizeof(value));
    return value;
  }
  static float float_at(const std::string& data, size_t offset) {
    float value = 0;
    std::memcpy(&value, data.data() + offset, sizeof(value));
    return value;
  }
  // Holds only what the value's own serialize writes. The type name and flags that stream_of puts
  // in front are absent, so offsets count from the first byte of the value.
  std::string payload(const tQuenVarPtr& value) {
    std::ostringstream stream;
    value->serialize(context, stream);
    return stream.str();
  }
};

TEST_F(cEngineGeometry, PayloadsOfTheValueStream) {
  // Nine numbers in 36 bytes means four bytes each, in argument order: offset 4 is the second
  // number and offset 32 the ninth. The 0.1 comes back as 0.1f, so matrices are stored in single
  // precision.
  const std::string matrix = payload(make<cQuenVarMatrix>(cMatrix3D(1, 2, 3, 4, 5, 6, 7, 8, 0.1)));
  ASSERT_EQ(matrix.size(), 36u);
  EXPECT_EQ(float_at(matrix, 4), 2.0f);
  EXPECT_EQ(float_at(matrix, 32), 0.1f);

  const std::string q = payload(quaternion(1, 2, 3, 0.1));
  // Four little-endian floats in the order x, y, z, w: 00 00 80 3F is 1 and CD CC CC 3D is 0.1f.
  EXPECT_EQ(bytes_of(q), "00 00 80 3F 00 00 00 40 00 00 40 40 CD CC CC 3D");

  // Here the numbers keep double precision: five of 8 bytes make 40, with the position first, then
  // the rotation, then the scale.
  const std::string t2 = payload(make<cQuenVarTransform2D>(cTransform2DScaled({1, 2}, 0.25, {3, 4})));
  ASSERT_EQ(t2.size(), 40u);
  const double fields[] = {1, 2, 0.25, 3, 4};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(double_at(t2, 8 * i), fields[i]);

  // The layout mixes widths: three doubles of position at 0 to 23, four floats of orientation at
  // 24 to 39, three doubles of scale at 40 to 63. So offset 16 is the position's z, 24 and 36 are
  // the orientation's x and w, and 56 is the scale's z.
  const std::string t3 = payload(
      make<cQuenVarTransform3D>(cTransform3DScaled({1, 2, 3}, cQuaternion(0.1, 0, 0, 1), {4, 5, 6})));
  ASSERT_EQ(t3.size(), 64u);
  EXPECT_EQ(double_at(t3, 16), 3.0);
  EXPECT_EQ(float_at(t3, 24), 0.1f);
  EXPECT_EQ(float_at(t3, 36), 1.0f);
  EXPECT_EQ(double_at(t3, 56), 6.0);

  // An empty spline is just its 9-byte header, and each point adds three doubles, 24 bytes. With
  // two points the header starts with the count 2 and the size is 9 + 48 = 57; offset 9 + 24 = 33
  // is the x of the second point.
  cSpline3D spline(true);
  EXPECT_EQ(payload(make<cQuenVarSpline3D>(spline)).size(), 9u);
  spline.add_point({1, 2, 3});
  spline.add_point({4.5, 0, -1});
  const std::string s = payload(make<cQuenVarSpline3D>(spline));
  ASSERT_EQ(s.size(), 9u + 2 * 24u);
  EXPECT_EQ(bytes_of(s.substr(0, 9)), "02 00 00 00 08 00 00 00 01");
  EXPECT_EQ(double_at(s, 9 + 24), 4.5);
}

TEST_F(cEngineGeometry, RoundTripsThroughTheValueStream) {
  // Fractions such as 0.1 stand only in fields stored as doubles. The matrix and the orientations
  // use numbers a float holds exactly, such as 0.5, because otherwise the equality check below
  // would fail on rounding. The quaternion is the one mutable value, so both states of that flag
  // are covered.
  const tQuenVarPtr values[] = {
      make<cQuenVarMatrix>(cMatrix3D(1, 2, 3, 4, 5, 6, 7, 8, 9)),
      quaternion(0, 0.5, 0, 1, VF_MUTABLE),
      make<cQuenVarSpline3D>(cSpline3D(std::deque<cVector3D<double>>{{1, 2, 3}, {0.1, 0.2, 0.3}}, true)),
      make<cQuenVarTransform2D>(cTransform2DScaled({0.1, -2}, 1.5707963705062866, {3, 0.3})),
      make<cQuenVarTransform3D>(cTransform3DScaled({0.1, 2, 3}, cQuaternion(0, 0, 0.5, 1), {1, 0.2, 3})),
  };
  // Writing the value that was read must give the same bytes again, so repeated saving and loading
  // does not change a record.
  for (const auto& value : values) {
    const std::string data = stream_of(context, value);
    const tQuenVarPtr back = read_back(context, data);
    EXPECT_TRUE(back->equals(value)) << value->get_type_name();
    EXPECT_EQ(back->is_mutable(), value->is_mutable());
    EXPECT_EQ(stream_of(context, back), data) << value->get_type_name();
  }
  // The orientation keeps single precision only.
  auto t = read_back(context, stream_of(context, make<cQuenVarTransform3D>(cTransform3DScaled(
                                                     {0, 0, 0}, cQuaternion(0.1, 0, 0, 1), 1.0))));
  // This is 0.1 rounded to a float and widened back to double, which differs from the double 0.1
  // in the ninth decimal place.
  EXPECT_EQ(value_of<cQuenVarTransform3D>(t).orientation.x, 0.10000000149011612);
}

TEST_F(cEngineGeometry, TruncatedOrCorruptPayloadsAreRefused) {
  const tQuenVarPtr values[] = {make<cQuenVarMatrix>(cMatrix3D()), quaternion(0, 0, 0, 1),
                                   make<cQuenVarTransform2D>(cTransform2DScaled({1, 2}, 3, {4, 5})),
                                   make<cQuenVarTransform3D>(cTransform3DScaled({1, 2, 3}, {0, 0, 0, 1}, 1.0)),
                                   make<cQuenVarSpline3D>(cSpline3D(std::deque<cVector3D<double>>{{1, 2, 3}},
                                                                    false))};
  // Losing a single byte is enough to be refused. The spline has one point, so the cut falls
  // inside the point's last coordinate and not in the header.
  for (const tQuenVarPtr& value : values) {
    const std::string data = stream_of(context, value);
    EXPECT_THROW(read_back(context, data.substr(0, data.size() - 1)), exQuenDeserializeParse)
        << value->get_type_name();
  }
  // A spline header whose count the stream cannot hold fails before the points
  // are allocated: beyond the length cap, or beyond the bytes that follow.
  const std::string name_and_flags = stream_of(context, make<cQuenVarSpline3D>(cSpline3D()));
  // The payload of an empty spline is exactly the 9 header bytes, so cutting them off leaves the
  // type name and flags, in front of which nothing needs to be rebuilt by hand.
  const std::string header = name_and_flags.substr(0, name_and_flags.size() - 9);
  // A million points would need 24,000,000 bytes, and -1 must not be taken for a huge unsigned
  // size.
  for (int32_t count : {0x7FFFFFFF, 1000000, -1}) {
    std::ostringstream corrupt;
    corrupt << header;
    write_binary<int32_t>(corrupt, count);
    write_binary<int32_t>(corrupt, 8);
    write_binary<unsigned char>(corrupt, 0);
    // These 48 bytes would hold two whole points, so the header itself is complete and the refusal
    // comes from the count.
    corrupt << std::string(48, '\0');
    EXPECT_THROW(read_back(context, corrupt.str()), exQuenDeserializeParse) << count;
  }
}

TEST_F(cEngineGeometry, TextAndDataForms) {
  // The data form of these types is a fixed tag without their numbers, and the spline's tag is
  // "[Spline]" although its type is named Spline3D.
  EXPECT_EQ(make<cQuenVarMatrix>(cMatrix3D())->to_dov().as_string(), "[Matrix]");
  EXPECT_EQ(quaternion(1, 2, 3, 4)->to_dov().as_string(), "[Quaternion]");
  EXPECT_EQ(make<cQuenVarSpline3D>(cSpline3D(true))->to_dov().as_string(), "[Spline]");
  const auto t2 = make<cQuenVarTransform2D>(cTransform2DScaled({1, 2}, 3, {4, 5}));
  const auto t3 = make<cQuenVarTransform3D>(cTransform3DScaled({1, 2, 3}, {0, 0, 0, 1}, 2.0));
  EXPECT_EQ(t2->to_string(), "(TRANSFORM2D)");
  EXPECT_EQ(t2->to_dov().as_string(), "(TRANSFORM2D)");
  EXPECT_EQ(t3->to_string(), "(TRANSFORM3D)");
  EXPECT_EQ(t3->to_dov().as_string(), "(TRANSFORM3D)");
  // Unlike its data form, the quaternion's text shows its components. The leading space belongs to
  // the expected text.
  EXPECT_EQ(quaternion(1, 2, 3, 4)->to_string(), " <1, 2, 3, 4>");
}

TEST_F(cEngineGeometry, MadeValuesAreTemporariesAndCopiesKeepTheirFlags) {
  // One value per type, each made through its script constructor, so the flags and depth checked
  // below come from the constructor and not from the make helper.
  const tQuenVarPtr made[] = {
      construct<cQuenVarMatrix>({s("Identity")}),
      construct<cQuenVarQuaternion>({r(1), r(2), r(3), r(4)}),
      construct<cQuenVarSpline3D>({make<cQuenVarBoolean>(true)}),
      construct<cQuenVarTransform2D>({i(3), i(4), i(90), r(2)}),
      construct<cQuenVarTransform3D>({v3(1, 2, 3)}),
  };
  for (const auto& value : made) {
    EXPECT_EQ(value->get_flags(), VF_NONE) << value->get_type_name();
    EXPECT_EQ(value->get_scope_depth(), -1) << value->get_type_name();
  }
  // A mutating member with a constructor's result as its host is refused and
  // leaves it unchanged.
  EXPECT_EQ(message_of<exQuenImmutableWrite>([&] { call(made[0], "yaw", {i(10)}); }),
            "Function requires mutable host variable");
  // The refused yaw left the matrix as it was. The check also shows that "Identity" makes the same
  // matrix as a default cMatrix3D.
  EXPECT_EQ(value_of<cQuenVarMatrix>(made[0]), cMatrix3D());
  EXPECT_THROW(call(made[1], "normalize"), exQuenImmutableWrite);
  EXPECT_THROW(call(made[2], "add", {v3(1, 2, 3)}), exQuenImmutableWrite);

  // Running both flag sets shows that the copy takes its mutability from the source, unlike the
  // constructors above, whose results have VF_NONE.
  for (uint32_t flags : {VF_NONE, VF_MUTABLE}) {
    const tQuenVarPtr sources[] = {
        make<cQuenVarMatrix>(cMatrix3D(), flags),
        quaternion(0, 0, 0, 1, flags),
        make<cQuenVarSpline3D>(cSpline3D(), flags),
        make<cQuenVarTransform2D>(cTransform2DScaled({1, 2}, 3, {4, 5}), flags),
        make<cQuenVarTransform3D>(cTransform3DScaled({1, 2, 3}, {0, 0, 0, 1}, 1.0), flags),
    };
    // The body itself: the call rules hand a mutable argument over as an
    // immutable clone.
    for (const auto& source : sources) {
      // The source's own type picks the copying overload, and its functor is called directly with
      // the untouched argument.
      const tQuenVarList arguments = {source};
      const tQuenVarPtr copy = find(source->get_type_id(), "_Ctor", arguments)->get_functor()->call(context, arguments);
      EXPECT_EQ(copy->get_flags(), flags) << source->get_type_name();
      // Equal values at different addresses: the copy owns its storage, so a later write to one
      // cannot show up in the other.
      EXPECT_NE(copy->get_pvalue(), source->get_pvalue()) << source->get_type_name();
      EXPECT_TRUE(copy->equals(source)) << source->get_type_name();
    }
  }
}

TEST_F(cEngineGeometry, HostChecks) {
  // Two kinds of missing host give different errors. A null reference passed as host is named by
  // its type, while a call with no host at all reports whether the member needed a valid or a
  // mutable one: determinant only reads, normalize writes.
  const tQuenVarPtr null_spline = unbound_reference<cQuenVarSpline3D>();
  EXPECT_EQ(message_of<exQuenNullReference>([&] { call(null_spline, "size"); }),
            "Null Reference in this variable of type Spline3D");
  EXPECT_EQ(message_of<exQuenNullReference>([&] { call_on(quen_type_matrix, nullptr, "determinant"); }),
            "Function expecting a valid this reference has no host variable");
  EXPECT_EQ(message_of<exQuenNullReference>([&] { call_on(quen_type_quaternion, nullptr, "normalize"); }),
            "Function expecting a mutable this reference has no host variable");
}

TEST_F(cEngineGeometry, BodiesReadTheirArgumentsFromTheLast) {
  const std::string nullref = "Attempt to get value of nullref variable of type ";
  // Both the first and the last argument are null, and the error names the last one's type.
  // Reading from the first would report Integer instead.
  EXPECT_EQ(message_of<exQuenInvalidType>([&] {
              construct<cQuenVarTransform2D>(
                  {unbound_reference<cQuenVarInteger>(), r(1), i(0), unbound_reference<cQuenVarVector2D>()});
            }),
            nullref + "Vector2D");
  // Only the first argument is null here, and it is still refused once the others have been read.
  EXPECT_EQ(message_of<exQuenInvalidType>([&] {
              construct<cQuenVarTransform2D>({unbound_reference<cQuenVarIntegerVector2D>(), r(1), r(2)});
            }),
            nullref + "IntegerVector2D");
  EXPECT_EQ(message_of<exQuenInvalidType>([&] {
              construct<cQuenVarTransform3D>({unbound_reference<cQuenVarInteger>(), r(1), r(2),
                                              unbound_reference<cQuenVarQuaternion>()});
            }),
            nullref + "Quaternion");
  // The null Real is the first of three coordinates, so it is the last to be read and still raises
  // the error.
  EXPECT_EQ(message_of<exQuenInvalidType>([&] {
              construct<cQuenVarTransform3D>({unbound_reference<cQuenVarReal>(), r(1), r(2)});
            }),
            nullref + "Real");
}

TEST_F(cEngineGeometry, ConstructorFunctionsCannotBeStored) {
  // Only looked up, not called: the functor behind the overload is what the test tries to store.
  auto f = find(quen_type_transform3d, "_Ctor", {v3(1, 2, 3)});
  std::ostringstream out;
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { f->get_functor()->serialize(context, out); }),
            "Attempt to call serialize targeting a Function type variable with a bound functor");
  std::istringstream in("abc");
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { f->get_functor()->deserialize(context, in); }),
            "Attempt to call deserialize targeting a Function type variable with a bound functor");
  // Both refusals come before any input or output: no byte was written, and the read position is
  // still at the start of "abc".
  EXPECT_TRUE(out.str().empty());
  EXPECT_EQ(in.tellg(), 0);
  EXPECT_EQ(f->get_body_text(), "");
}

TEST_F(cEngineGeometry, ConstructorsKeepWhatTheyAreGiven) {
  // 2^53 + 1 is the first positive integer a double cannot hold. Converting 9007199254740993 to
  // the position's double rounds it to the even neighbour 9007199254740992.
  const auto big = (1LL << 53) + 1;
  auto t = value_of<cQuenVarTransform3D>(construct<cQuenVarTransform3D>({i(big), r(0.5), i(-2)}));
  EXPECT_EQ(t.position.x, 9007199254740992.0);
  EXPECT_EQ(t.position.z, -2.0);
  auto u = value_of<cQuenVarTransform2D>(
      construct<cQuenVarTransform2D>({make<cQuenVarIntegerVector2D>(cVector2D<long long>(-2, 7)), r(-90), i(0)}));
  EXPECT_EQ(u.position, cVector2D<double>(-2, 7));
  // The argument is in degrees and the stored rotation in radians. The number is a quarter turn
  // rounded to single precision and widened again; in full double precision it would be
  // -1.5707963267948966.
  EXPECT_EQ(u.rotation, -1.5707963705062866);
  // One size fills both components, and a size of 0 is kept as given, not replaced by 1.
  EXPECT_EQ(u.scale, cVector2D<double>(0, 0));
  // The quaternion of a half turn about x.
  auto w = value_of<cQuenVarTransform3D>(construct<cQuenVarTransform3D>(
      {v3(0, 0, 0), make<cQuenVarMatrix>(cMatrix3D(1, 0, 0, 0, -1, 0, 0, 0, -1))}));
  // The matrix has the trace 1 - 1 - 1 = -1, so w = sqrt(1 + trace) / 2 = 0. A conversion that
  // divides by w would break here; x has to come from the diagonal instead, sqrt(1 + 1 + 1 + 1) /
  // 2 = 1.
  EXPECT_EQ(w.orientation, cQuaternion(1, 0, 0, 0));
  // No size was passed, so the scale is 1 on all axes.
  EXPECT_EQ(w.scale, cVector3D<double>(1, 1, 1));
}

}  // namespace
}  // namespace Ivra::test
