// The zone script types: default values, text and data forms, geometry members,
// reversed corners, not-a-number points and changes through the corner properties.
#include <cmath>
#include <limits>

#include "quen_engine_test_support.h"
#include "values/quen_exception.h"

namespace Ivra {
namespace {

using namespace test;
using cEngineZones = cEngineTypes;
using tV2 = cVector2D<double>;
using tV3 = cVector3D<double>;
using tZ2 = cZone2D<double>;

// The cast is unchecked and the pointer is dereferenced at once, so this may only be given a
// non-null Boolean result.
bool truth(const tQuenVarPtr& value) { return *static_cast<cQuenVarBoolean&>(*value).get_value_or_null(); }

TEST_F(cEngineZones, DefaultsAndForms) {
  const tQuenVarPtr zone2 = context.get_type_entry(quen_type_zone2d)->create(context, 1, VF_MUTABLE, {});
  // The first corner of a default 2D zone holds negative zeros, which show up in the text.
  // Negative zero compares equal to zero, so the zone still contains the origin. The default 3D
  // zone prints plain zeros.
  EXPECT_EQ(zone2->to_string(), " <(-0, -0)-(0, 0)>");
  EXPECT_TRUE(truth(call(zone2, "contains", {v2(0, 0)})));
  const tQuenVarPtr zone3 = context.get_type_entry(quen_type_zone3d)->create(context, 1, VF_MUTABLE, {});
  EXPECT_EQ(zone3->to_string(), " <(0, 0, 0)-(0, 0, 0)>");
  const auto box = make<cQuenVarZone3D>(cZone3D(tV3(1, 2, 3), tV3(4.5, 5, 1500000)));
  EXPECT_EQ(box->to_string(), " <(1, 2, 3)-(4.5, 5, 1.5e+06)>");
  const cDovValue data = box->to_dov();
  ASSERT_EQ(data.size(), 6u);
  // The corners are written one after the other as a flat list. In three dimensions index 3 is the
  // x of the second corner, while in two dimensions the same index is its y.
  EXPECT_EQ(data.values()[3].as_float(), 4.5);
  EXPECT_EQ(make<cQuenVarZone2D>(tZ2(tV2(1, 2), tV2(3, 4)))->to_dov().values()[3].as_float(), 4);
}

TEST_F(cEngineZones, ContainsAndIntersects) {
  // The two queries treat borders differently: contains counts edges and corners as inside,
  // intersects asks for a real overlap.
  const tQuenVarPtr zone = make<cQuenVarZone2D>(tZ2(tV2(0, 0), tV2(2, 2)));
  EXPECT_TRUE(truth(call(zone, "contains", {v2(2, 1)})));  // on an edge
  EXPECT_TRUE(truth(call(zone, "contains", {v2(0, 0)})));  // on a corner
  // Comparisons with not-a-number are false, and the answer for such a point has to be false too.
  EXPECT_FALSE(truth(call(zone, "contains", {v2(std::numeric_limits<double>::quiet_NaN(), 1)})));
  EXPECT_TRUE(truth(call(zone, "contains", {zone})));
  EXPECT_TRUE(truth(call(zone, "intersects", {zone})));
  // The zones share only the edge x = 2, which is not an intersection.
  const tQuenVarPtr touching = make<cQuenVarZone2D>(tZ2(tV2(2, 0), tV2(4, 2)));
  EXPECT_FALSE(truth(call(zone, "intersects", {touching})));
  // These overlap for x from 1.5 to 2 and y from 1 to 2.
  const tQuenVarPtr overlapping = make<cQuenVarZone2D>(tZ2(tV2(1.5, 1), tV2(4, 2)));
  EXPECT_TRUE(truth(call(zone, "intersects", {overlapping})));
  // This zone has width but no height, so there is no overlap to find, not even with itself.
  const tQuenVarPtr flat = make<cQuenVarZone2D>(tZ2(tV2(0, 1), tV2(2, 1)));
  EXPECT_FALSE(truth(call(flat, "intersects", {flat})));
  // A reversed zone contains no point, but is contained where both corners are.
  const tQuenVarPtr reversed = make<cQuenVarZone2D>(tZ2(tV2(2, 2), tV2(0, 0)));
  EXPECT_FALSE(truth(call(reversed, "contains", {v2(1, 1)})));
  EXPECT_TRUE(truth(call(zone, "contains", {reversed})));
  // range is the second corner minus the first, without taking absolute values: 0 - 2 = -2 on both
  // axes.
  EXPECT_EQ(value_of<cQuenVarVector2D>(call(reversed, "range")), tV2(-2, -2));
  const tQuenVarPtr box = make<cQuenVarZone3D>(cZone3D(tV3(0, 0, 0), tV3(1, 1, 1)));
  // The same border rules in three dimensions: the boxes share the face x = 1 and do not
  // intersect, yet a point on that face is contained in the first box.
  const tQuenVarPtr next_box = make<cQuenVarZone3D>(cZone3D(tV3(1, 0, 0), tV3(2, 1, 1)));
  EXPECT_FALSE(truth(call(box, "intersects", {next_box})));
  EXPECT_TRUE(truth(call(box, "contains", {v3(1, 0.5, 0)})));
  EXPECT_FALSE(truth(call(box, "contains", {next_box})));
}

TEST_F(cEngineZones, Measures) {
  const tQuenVarPtr zone = make<cQuenVarZone2D>(tZ2(tV2(-3, 1), tV2(2, 5)));
  // Each axis gives the smaller distance from zero of its two bounds: 2 out of 3 and 2 for x, 1
  // out of 1 and 5 for y. The result may thus mix both corners, and it is not negative even for
  // the zone below that lies wholly on the negative side.
  EXPECT_EQ(value_of<cQuenVarVector2D>(call(zone, "abs_extremity")), tV2(2, 1));
  // The midpoint per axis: (-3 + 2) / 2 = -0.5 and (1 + 5) / 2 = 3.
  EXPECT_EQ(value_of<cQuenVarVector2D>(call(zone, "center")), tV2(-0.5, 3));
  EXPECT_EQ(value_of<cQuenVarVector2D>(call(zone, "range")), tV2(5, 4));
  EXPECT_EQ(value_of<cQuenVarVector2D>(call(make<cQuenVarZone2D>(tZ2(tV2(-4, -4), tV2(-1, -2))), "abs_extremity")),
            tV2(1, 2));
  // The points are random, so only their position inside the zone can be checked, over twenty
  // draws.
  for (int n = 0; n < 20; ++n) EXPECT_TRUE(truth(call(zone, "contains", {call(zone, "random_point")})));
  // A zone without extent leaves a single possible point, which makes random_point predictable.
  const tQuenVarPtr point_zone = make<cQuenVarZone3D>(cZone3D(tV3(1, 2, 3), tV3(1, 2, 3)));
  EXPECT_EQ(value_of<cQuenVarVector3D>(call(point_zone, "random_point")), tV3(1, 2, 3));
  EXPECT_EQ(value_of<cQuenVarVector3D>(call(point_zone, "center")), tV3(1, 2, 3));
}

TEST_F(cEngineZones, ExpandAndSet) {
  // The start is reversed on purpose. Expanding takes the minimum with the first corner and the
  // maximum with the second, without ordering them first: min(2, 1) = 1 and max(0, 1) = 1, so the
  // zone collapses onto the point.
  const auto zone = mutable_value<cQuenVarZone2D>(tZ2(tV2(2, 2), tV2(0, 0)));
  EXPECT_EQ(call(zone, "expand_to_contain", {v2(1, 1)}), zone);
  EXPECT_EQ(value_of<cQuenVarZone2D>(zone), tZ2(tV2(1, 1), tV2(1, 1)));
  EXPECT_TRUE(truth(call(zone, "contains", {v2(1, 1)})));
  // From (0, 0)-(1, 1) the first corner goes to (min(0, -1), min(0, 0)) = (-1, 0) and the second
  // to (max(1, 0), max(1, 3)) = (1, 3). The chain works because set returns the zone itself.
  const tQuenVarPtr chained = call(call(zone, "set", {v2(0, 0), v2(1, 1)}), "expand_to_contain",
                                   {make<cQuenVarZone2D>(tZ2(tV2(-1, 0), tV2(0, 3)))});
  EXPECT_EQ(chained, zone);
  EXPECT_EQ(value_of<cQuenVarZone2D>(zone), tZ2(tV2(-1, 0), tV2(1, 3)));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A not-a-number coordinate is not skipped: it replaces both bounds of its axis. The other axis
  // is handled separately and keeps its 3, since max(3, 2) = 3.
  call(zone, "expand_to_contain", {v2(nan, 2)});
  EXPECT_TRUE(std::isnan(zone->get_value_or_null()->first.x));
  EXPECT_TRUE(std::isnan(zone->get_value_or_null()->second.x));
  EXPECT_EQ(zone->get_value_or_null()->second.y, 3);

  const tQuenVarPtr fixed = make<cQuenVarZone2D>(tZ2(tV2(0, 0), tV2(1, 1)), VF_NONE, 1);
  EXPECT_EQ(message_of<exQuenImmutableWrite>([&] { call(fixed, "set", {v2(5, 5), v2(6, 6)}); }),
            "Function requires mutable host variable");
  EXPECT_EQ(message_of<exQuenImmutableWrite>([&] { call(fixed, "expand_to_contain", {v2(5, 5)}); }),
            "Function requires mutable host variable");
  // Neither refused call may have moved a corner.
  EXPECT_EQ(value_of<cQuenVarZone2D>(fixed), tZ2(tV2(0, 0), tV2(1, 1)));
}

TEST_F(cEngineZones, CornerPropertiesReferToTheZone) {
  const auto zone = mutable_value<cQuenVarZone2D>(tZ2(tV2(0, 0), tV2(4, 4)));
  const auto& properties = context.get_type_entry(quen_type_zone2d)->properties;
  // The property values are not copies: they are tied to a corner of the zone, and the writes
  // below go through them into the zone.
  const tQuenVarPtr min = quen_make_property_value(context, zone, properties.at("min"));
  const tQuenVarPtr max = quen_make_property_value(context, zone, properties.at("max"));
  EXPECT_TRUE(min->is_mutable());
  EXPECT_EQ(value_of<cQuenVarVector2D>(min), tV2(0, 0));
  // set with its own corners swaps them: both are read before either is written.
  call(zone, "set", {max, min});
  EXPECT_EQ(value_of<cQuenVarZone2D>(zone), tZ2(tV2(4, 4), tV2(0, 0)));
  // After the swap min still stands for the first corner, whatever value lies there. Writing (-1,
  // -1) turns the reversed zone (4, 4)-(0, 0) into (-1, -1)-(0, 0), which then contains the point
  // tested.
  min->set_from_variable(context, v2(-1, -1));
  EXPECT_EQ(zone->get_value_or_null()->first, tV2(-1, -1));
  EXPECT_TRUE(truth(call(zone, "contains", {v2(-0.5, -0.5)})));
  // Members called on the property value change the zone as well, not just assignments.
  call(min, "set", {r(7), r(8)});
  EXPECT_EQ(zone->get_value_or_null()->first, tV2(7, 8));
  const tQuenVarPtr fixed = make<cQuenVarZone3D>(cZone3D(), VF_NONE, 1);
  // A corner takes its mutability from the zone, so an immutable zone cannot be changed by way of
  // its properties.
  const tQuenVarPtr fixed_min =
      quen_make_property_value(context, fixed, context.get_type_entry(quen_type_zone3d)->properties.at("min"));
  EXPECT_FALSE(fixed_min->is_mutable());
}

TEST_F(cEngineZones, Equality) {
  // A difference of 1e-9 is within the tolerance for 3D zones but makes 2D zones unequal, in line
  // with the equality of the vector types.
  const cZone3D a(tV3(0, 0, 0), tV3(1, 1, 1));
  const cZone3D b(tV3(0, 0, 1e-9), tV3(1, 1, 1));
  EXPECT_TRUE(make<cQuenVarZone3D>(a)->equals(make<cQuenVarZone3D>(b)));
  EXPECT_FALSE(make<cQuenVarZone2D>(tZ2(tV2(0, 0), tV2(1, 1)))->equals(make<cQuenVarZone2D>(tZ2(tV2(0, 1e-9), tV2(1, 1)))));
}

}  // namespace
}  // namespace Ivra
