// The value holders of the engine types: assignment by value and by reference,
// clones, copies, external storage and owners kept alive, and the value stream.
#include <sstream>

#include "quen_engine_test_support.h"
#include "values/quen_exception.h"

namespace Ivra {
namespace {

using namespace test;
using cEngineHolders = cEngineTypes;
using cEngineStream = cEngineTypes;
using tV2 = cVector2D<double>;
using tV3 = cVector3D<double>;

TEST_F(cEngineHolders, AssignmentRules) {
  // The two vector types do not convert into each other on assignment, even though 1 and 2 would
  // fit both. The refused assignment leaves the target as it was.
  const auto integers = mutable_value<cQuenVarIntegerVector2D>({1, 2});
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { integers->set_from_variable(context, v2(1, 2)); }),
            "Attempt to call set_from_variable for lValue type IntegerVector2D and rValue type Vector2D");
  EXPECT_EQ(value_of<cQuenVarIntegerVector2D>(integers), cVector2D<long long>(1, 2));

  // Each call makes a fresh null reference at the given depth. It is mutable, so the refusals
  // below come from the binding rules and not from a write check.
  auto reference = [&](int32_t depth) {
    return std::make_shared<cQuenVarVector3D>(context, depth, VF_REFERENCE | VF_MUTABLE, tQuenConstraints{});
  };
  // Depth 2 is the yardstick for what follows. A value at depth 3 is refused because its scope
  // ends before the reference's, and a temporary is refused because the reference has no storage
  // yet to copy into.
  const auto at_two = reference(2);
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { at_two->set_from_variable(context, make<cQuenVarVector3D>({}, 0, 3)); }),
            "Attempt to assign by reference in set_from_variable with rValue existing on a deeper scope than lValue");
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { at_two->set_from_variable(context, v3(1, 1, 1)); }),
            "Attempt to assign by value in set_from_variable for a nullref lValue of type Vector3D from Vector3D");
  // Depth 1 is shallower than 2, so this assignment binds. The write through outer on the next
  // line is then visible through at_two, which a copy would not show.
  const auto outer = make<cQuenVarVector3D>({1, 2, 3}, VF_MUTABLE, 1);
  at_two->set_from_variable(context, outer);
  outer->get_value_or_null()->x = 9;
  EXPECT_EQ(value_of<cQuenVarVector3D>(at_two).x, 9);
  at_two->set_from_variable(context, v3(4, 5, 6));  // a temporary copies into the bound storage
  EXPECT_EQ(value_of<cQuenVarVector3D>(outer), tV3(4, 5, 6));
  // A reference at depth -1 is exempt from the depth comparison: it accepts a value at depth 5. As
  // a null reference cannot be assigned by value, success means that it was bound.
  const auto unscoped = reference(-1);
  unscoped->set_from_variable(context, make<cQuenVarVector3D>({7, 7, 7}, 0, 5));
  EXPECT_EQ(value_of<cQuenVarVector3D>(unscoped), tV3(7, 7, 7));
  // Binding to a null reference leaves a null reference; reading from one is refused.
  at_two->set_from_variable(context, reference(1));
  // The earlier binding to outer is gone, not kept as a fallback.
  EXPECT_TRUE(at_two->is_null());
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { outer->set_from_variable(context, reference(1)); }),
            "Attempt to get value of nullref variable of type Vector3D");
  // Comparing with a null reference answers false from either side and does not throw, unlike
  // assigning from one.
  EXPECT_FALSE(outer->equals(reference(1)));
  EXPECT_FALSE(reference(1)->equals(outer));
}

TEST_F(cEngineHolders, CloneTable) {
  // The value has a real scope depth, 3, which is what lets the first clone be a reference; the
  // temporary further down is copied.
  const auto scoped = make<cQuenVarZone2D>(cZone2D<double>(tV2(0, 0), tV2(1, 1)), VF_MUTABLE, 3);
  tQuenVarPtr shared = scoped->clone(context, false, true);
  // The source is mutable, yet the reference is not: VF_REFERENCE is the only flag left on it.
  EXPECT_EQ(shared->get_flags(), uint32_t(VF_REFERENCE));
  EXPECT_EQ(shared->get_pvalue(), scoped->get_pvalue());
  // Written after cloning, so the 5 can reach the clone only through shared storage.
  scoped->get_value_or_null()->second.x = 5;
  EXPECT_EQ(value_of<cQuenVarZone2D>(shared).second.x, 5);
  // Dropping the reference must not destroy the value, which still belongs to scoped.
  shared.reset();
  EXPECT_EQ(value_of<cQuenVarZone2D>(scoped).second.x, 5);

  const tQuenVarPtr copied = scoped->clone(context, true, false);
  EXPECT_EQ(copied->get_flags(), uint32_t(VF_MUTABLE));
  EXPECT_NE(copied->get_pvalue(), scoped->get_pvalue());
  // Unlike scoped, this value has no scope depth, and the clone is a separate value even though
  // the last argument is true.
  const tQuenVarPtr temporary_copy = make<cQuenVarColor>(cColor(0, 0, 1, 1))->clone(context, true, true);
  EXPECT_FALSE(temporary_copy->is_reference());
  EXPECT_EQ(value_of<cQuenVarColor>(temporary_copy), cColor(0, 0, 1, 1));

  tV3 outside(1, 2, 3);
  // The same rule applies to external storage: at depth -1 the clone gets its own copy of the
  // vector, while at depth 2 it refers to the same address. The reference then drops VF_EXTERNAL
  // as well.
  const auto external = quen_make_external_var<cQuenVarVector3D>(context, &outside, -1, VF_REFERENCE | VF_EXTERNAL);
  const tQuenVarPtr external_copy = external->clone(context, false, true);
  EXPECT_NE(external_copy->get_pvalue(), &outside);
  const auto scoped_external = quen_make_external_var<cQuenVarVector3D>(context, &outside, 2, VF_REFERENCE | VF_EXTERNAL);
  const tQuenVarPtr external_reference = scoped_external->clone(context, false, true);
  EXPECT_EQ(external_reference->get_flags(), uint32_t(VF_REFERENCE));
  EXPECT_EQ(external_reference->get_pvalue(), &outside);
}

TEST_F(cEngineHolders, ExternalStorage) {
  // The variable wraps this local vector without owning it, so point has to outlive external.
  // Assignments and mutating members write straight into it, as the checks on point show.
  tV3 point(0, 0, 0);
  const auto external = quen_make_external_var<cQuenVarVector3D>(context, &point, -1,
                                                                 VF_REFERENCE | VF_EXTERNAL | VF_MUTABLE);
  external->set_from_variable(context, make<cQuenVarVector3D>({1, 2, 3}, 0, 4));  // copies whatever the depth
  EXPECT_EQ(point, tV3(1, 2, 3));
  call(external, "scale", {i(2)});
  EXPECT_EQ(point, tV3(2, 4, 6));
  // Wrapping an outside pointer needs VF_REFERENCE and VF_EXTERNAL together. This call lacks the
  // external flag and the next one the reference flag; each has its own message.
  EXPECT_EQ(message_of<exQuenInvalidType>([&] {
              quen_make_external_var<cQuenVarVector3D>(context, &point, -1, VF_REFERENCE);
            }),
            "Attempt to init from external pointer on a non-external basic variable type Vector3D");
  EXPECT_EQ(message_of<exQuenInvalidType>([&] {
              quen_make_external_var<cQuenVarReal>(context, &point.x, -1, VF_EXTERNAL);
            }),
            "Attempt to init from external pointer on a non-reference basic variable type Real");
}

TEST_F(cEngineHolders, PropertiesAndElementsKeepTheirOwnerAlive) {
  tQuenVarPtr property;
  tQuenVarPtr element;
  {
    // The zone's only named owner ends with this block. The property and the element must
    // therefore keep it alive themselves, or the reads after the block would touch freed memory.
    const auto zone = mutable_value<cQuenVarZone3D>(cZone3D(tV3(1, 2, 3), tV3(4, 5, 6)));
    property = quen_make_property_value(context, zone, context.get_type_entry(quen_type_zone3d)->properties.at("max"));
    // The last argument names the owner to hold on to. A bare address inside the zone would not
    // extend its life.
    element = quen_make_external_var<cQuenVarReal>(context, &zone->get_value_or_null()->first.y, -1,
                                                   VF_REFERENCE | VF_EXTERNAL, zone);
  }
  EXPECT_EQ(value_of<cQuenVarVector3D>(property), tV3(4, 5, 6));
  EXPECT_EQ(real_of(element), 2);
  // A property of a property: x points into the vector that property exposes, which itself lies
  // inside the zone. Releasing the middle link must not free the zone, so x still reads 4.
  const tQuenVarPtr x = quen_make_property_value(context, property,
                                                 context.get_type_entry(quen_type_vector3d)->properties.at("x"));
  property.reset();
  EXPECT_EQ(real_of(x), 4);
}

TEST_F(cEngineHolders, CopyConstructorFlags) {
  // Depth 2 shows that the copy keeps the mutable flag but not the scope: it starts as an unscoped
  // value at depth -1.
  const auto owned = make<cQuenVarVector2D>({1, 2}, VF_MUTABLE, 2);
  const auto copy = quen_make_variable_copy<cQuenVarVector2D>(context, owned);
  EXPECT_EQ(copy->get_flags(), uint32_t(VF_MUTABLE));
  EXPECT_EQ(copy->get_scope_depth(), -1);
  EXPECT_NE(copy->get_pvalue(), owned->get_pvalue());
  // The immutable reference a by-value parameter receives shares the variable's value.
  const tQuenVarPtr argument = owned->clone(context, false, true);
  // When the source is an immutable reference, the copy shares its storage instead of duplicating
  // the value. It stays immutable, so the owner cannot be changed through it.
  const auto shared = quen_make_variable_copy<cQuenVarVector2D>(context, argument);
  EXPECT_EQ(shared->get_pvalue(), owned->get_pvalue());
  EXPECT_FALSE(shared->is_mutable());
}

TEST_F(cEngineHolders, NewValuesAndNullReferences) {
  // A new value needs storage of its own, so it can be neither a reference nor external.
  for (uint32_t flags : {2u, 6u}) {
    EXPECT_EQ(message_of<exQuenInvalidType>([&] { make<cQuenVarZone3D>(cZone3D(), flags); }),
              "Attempt to init from value on a reference basic variable type Zone3D");
  }
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { make<cQuenVarColor>(cColor(1, 1, 1, 1), VF_EXTERNAL); }),
            "Attempt to init from value on an external basic variable type Color");
  const auto fresh = make<cQuenVarVector2D>({1, 2});
  EXPECT_EQ(fresh->get_scope_depth(), -1);
  EXPECT_EQ(fresh->get_flags(), uint32_t(VF_NONE));
  // The text and data forms of a null reference are empty and nil, but the value stream cannot
  // express one, so serialize throws.
  const tQuenVarPtr null = std::make_shared<cQuenVarZone2D>(context, 1, VF_REFERENCE, tQuenConstraints{});
  EXPECT_EQ(null->to_string(), "");
  EXPECT_TRUE(null->to_dov().is_nil());
  std::ostringstream stream;
  EXPECT_EQ(message_of<exQuenInvalidType>([&] { null->serialize(context, stream); }),
            "Attempt to get value of nullref variable of type Zone2D");
}

// Every engine type reads back from its own bytes as an equal value.
TEST_F(cEngineStream, RoundTripsAndPayloads) {
  // A null payload skips the comparison with fixed bytes; the case still goes through the round
  // trip.
  struct cCase {
    tQuenVarPtr value;
    const char* payload;
  };
  // The byte texts pin details that comparing values would miss. The zone's first corner is
  // negative zero (final byte 80), which compares equal to 0. The camera ends in a 4-byte float
  // after two doubles. Color channels are clamped to 0 to 1 and cut to a byte: 1.5 gives FF, -0.2
  // gives 00, and 0.5 * 255 = 127.5 gives 7F.
  const std::vector<cCase> cases = {
      {v3(1, 2, 3), "00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 00 40 00 00 00 00 00 00 08 40"},
      {make<cQuenVarIntegerVector2D>({1, -1}, VF_MUTABLE),
       "01 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF"},
      {v2(-0.5, 0.25), "00 00 00 00 00 00 E0 BF 00 00 00 00 00 00 D0 3F"},
      {make<cQuenVarIntegerVector3D>({1, 2, -3}), nullptr},
      {make<cQuenVarZone2D>(cZone2D<double>(0.0)),
       "00 00 00 00 00 00 00 80 00 00 00 00 00 00 00 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {make<cQuenVarZone3D>(cZone3D(tV3(1, 2, 3), tV3(4, 5, 6))), nullptr},
      {make<cQuenVarCamera2D>(cCamera2D({1, 2}, 2)),
       "00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 00 40 00 00 00 40"},
      {make<cQuenVarColor>(cColor(1.5f, -0.2f, 0.5f, 1)), "FF 00 7F FF"},
  };
  for (const auto& entry : cases) {
    const std::string payload = payload_of(context, entry.value);
    if (entry.payload) {
      EXPECT_EQ(payload, entry.payload) << entry.value->get_type_name();
    }
    const std::string record = stream_of(context, entry.value);
    const tQuenVarPtr back = read_back(context, record);
    ASSERT_EQ(back->get_type_id(), entry.value->get_type_id());
    EXPECT_EQ(back->is_mutable(), entry.value->is_mutable());
    EXPECT_EQ(payload_of(context, back), payload) << entry.value->get_type_name();
    // A color loses precision in its bytes, so it does not equal its source after reading. Its
    // payload is still compared above, and its exact result is checked after the loop.
    if (back->get_type_id() != quen_type_color) {
      EXPECT_TRUE(back->equals(entry.value)) << back->to_string();
    }
  }
  const tQuenVarPtr color = read_back(context, stream_of(context, make<cQuenVarColor>(cColor(1.5f, -0.2f, 0.5f, 1))));
  // The clamped channels come back as 1 and 0, and the byte 127 as 127 / 255, slightly below the
  // original 0.5.
  EXPECT_EQ(value_of<cQuenVarColor>(color), cColor(1, 0, 127.0f / 255, 1));
  std::ostringstream camera3;
  make<cQuenVarCamera3D>(cCamera3D())->serialize(context, camera3);
  EXPECT_EQ(camera3.str().size(), 60u);
  EXPECT_EQ(bytes_of(camera3.str().substr(24, 8)), "00 00 80 3F 00 00 00 00");
  // A record opens with the length of the type name as a 4-byte little-endian number, then the
  // name without a terminator. The explicit 12 is needed because the literal contains zero bytes.
  EXPECT_EQ(stream_of(context, v2(0, 0)).substr(0, 12), std::string("\x08\0\0\0Vector2D", 12));
}

TEST_F(cEngineStream, TruncatedPayloadsAreRefused) {
  for (const tQuenVarPtr& value : {v3(1, 2, 3), tQuenVarPtr(make<cQuenVarCamera2D>(cCamera2D()))}) {
    const std::string record = stream_of(context, value);
    // The vector ends in an 8-byte double and the camera in a 4-byte float. Cutting one byte
    // splits the last number of either; cutting four halves the double but removes the float
    // whole, so a cut between two fields is covered too.
    for (size_t cut : {record.size() - 1, record.size() - 4}) {
      EXPECT_THROW(read_back(context, record.substr(0, cut)), exQuenDeserializeParse) << cut;
    }
  }
}

}  // namespace
}  // namespace Ivra
