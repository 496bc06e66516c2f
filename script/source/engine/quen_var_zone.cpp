// The zone script types: names, text and data forms, properties and members.
#include "engine/quen_var_zone.h"

#include "dov_value.h"
#include "binding/quen_binding.h"
#include "engine/quen_engine_value_forms.h"
#include "engine/quen_var_vector.h"

namespace Ivra {

// Gives both zone types their text and data forms, their properties and their members. Templates
// over the script class, the native zone and its corner type bind the members once for 2D and 3D,
// and each register_members calls them in its own order. Members reach the native zone through
// quen_host_value; those that change it return the same variable for chaining, the others return
// plain results.
const std::string cQuenVarZone2D::TypeName = "Zone2D";
const std::string cQuenVarZone3D::TypeName = "Zone3D";

namespace {

using tContext = cQuenContextStated;
using tZ2 = cZone2D<double>;
using tZ3 = cZone3D;
using tV2 = cVector2D<double>;
using tV3 = cVector3D<double>;

// The members both zone types share, in their order. Arguments are taken by
// value: a zone's own corners passed to set or expand_to_contain are read
// before either corner is written.
template <class tVar, class tZone, class tVector>
void bind_corner_members(tContext& c, cQuenFunctionTable& t) {
  using tMutable = cQuenMutableThis<tVar>;
  // Copies from the variable, not from a native zone as the members below take it.
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<tVar> other) {
    return quen_make_variable_copy<tVar>(c, other.get_var());
  }, {{"Other"}});
  // The corners go to the native constructor in the order given; nothing is compared or swapped
  // here.
  quen_bind_member(c, t, "_Ctor", [](tVector a, tVector b) { return tZone(a, b); }, {{"TopLeft"}, {"BottomRight"}});
  quen_bind_member(c, t, "set", [](tContext& c, tMutable self, tVector a, tVector b) {
    quen_host_value(c, self).set(a, b);
    return self.get_shared();
  }, {{"TopLeft"}, {"BottomRight"}});
  quen_bind_member(c, t, "expand_to_contain", [](tContext& c, tMutable self, tZone other) {
    quen_host_value(c, self).expand_to_contain(other);
    return self.get_shared();
  }, {{"Other"}});
  // The second overload of the name: a point extends the zone just as another zone does, and the
  // argument's type picks the form.
  quen_bind_member(c, t, "expand_to_contain", [](tContext& c, tMutable self, tVector point) {
    quen_host_value(c, self).expand_to_contain(point);
    return self.get_shared();
  }, {{"Point"}});
  // A reference is enough here, even when a zone is tested against itself, since neither side is
  // written.
  quen_bind_member(c, t, "intersects", [](tContext& c, cQuenThis<tVar> self, const tZone& other) {
    return quen_host_value(c, self).intersects(other);
  }, {{"Other"}});
}

// Kept apart from bind_contains_point because the two zone types register these overloads in
// opposite orders.
template <class tVar, class tZone, class tVector>
void bind_contains_zone(tContext& c, cQuenFunctionTable& t) {
  quen_bind_member(c, t, "contains", [](tContext& c, cQuenThis<tVar> self, const tZone& other) {
    const tZone& zone = quen_host_value(c, self);
    // Two corners are enough, because a zone is axis-aligned and all its points lie between them
    // on each axis. For a zone from (0, 0) to (10, 10), another from (2, 2) to (12, 5) has its
    // first corner inside, but 12 is past 10, so the answer is false.
    return zone.contains(other.first) && zone.contains(other.second);
  }, {{"Other"}});
}

template <class tVar, class tZone, class tVector>
void bind_contains_point(tContext& c, cQuenFunctionTable& t) {
  quen_bind_member(c, t, "contains", [](tContext& c, cQuenThis<tVar> self, const tVector& point) {
    return quen_host_value(c, self).contains(point);
  }, {{"Point"}});
}

template <class tVar, class tZone, class tVector>
void bind_measures(tContext& c, cQuenFunctionTable& t) {
  using tThis = cQuenThis<tVar>;
  // The script name differs from the native one: range is the zone's size().
  quen_bind_member(c, t, "range", [](tContext& c, tThis self) { return quen_host_value(c, self).size(); }, {});
  quen_bind_member(c, t, "center", [](tContext& c, tThis self) { return quen_host_value(c, self).center(); }, {});
  quen_bind_member(c, t, "abs_extremity", [](tContext& c, tThis self) {
    return quen_host_value(c, self).abs_extremity();
  }, {});
  quen_bind_member(c, t, "random_point", [](tContext& c, tThis self) {
    return quen_host_value(c, self).random_point();
  }, {});
}

template <class tZone>
tQuenProperties corner_properties() {
  // Binds the names straight to the stored corners, min to first and max to second, through member
  // pointers fixed at compile time.
  return {{"min", quen_property<&tZone::first>()}, {"max", quen_property<&tZone::second>()}};
}

}  // namespace

cDovValue cQuenVarZone2D::to_dov() const {
  const tZ2* z = get_value_or_null();
  // A flat list, first corner before second: (1, 2) to (3, 4) gives 1, 2, 3, 4. Without a value
  // the result is a default cDovValue, not a list of zeros.
  return z ? cDovValue{z->first.x, z->first.y, z->second.x, z->second.y} : cDovValue();
}
std::string cQuenVarZone2D::to_string() const { return quen_stream_text(*this); }
tQuenProperties cQuenVarZone2D::register_properties(tContext&) { return corner_properties<tZ2>(); }

cQuenFunctionTable cQuenVarZone2D::register_members(tContext& c) {
  cQuenFunctionTable t;
  bind_corner_members<cQuenVarZone2D, tZ2, tV2>(c, t);
  // The zone form of contains comes before the point form here, the reverse of Zone3D.
  bind_contains_zone<cQuenVarZone2D, tZ2, tV2>(c, t);
  bind_contains_point<cQuenVarZone2D, tZ2, tV2>(c, t);
  bind_measures<cQuenVarZone2D, tZ2, tV2>(c, t);
  return t;
}

cDovValue cQuenVarZone3D::to_dov() const {
  const tZ3* z = get_value_or_null();
  // Six numbers in the same corner order, x, y, z of the first and then of the second; readers
  // must tell the two types apart by length.
  return z ? cDovValue{z->first.x, z->first.y, z->first.z, z->second.x, z->second.y, z->second.z} : cDovValue();
}
std::string cQuenVarZone3D::to_string() const { return quen_stream_text(*this); }
tQuenProperties cQuenVarZone3D::register_properties(tContext&) { return corner_properties<tZ3>(); }

cQuenFunctionTable cQuenVarZone3D::register_members(tContext& c) {
  cQuenFunctionTable t;
  bind_corner_members<cQuenVarZone3D, tZ3, tV3>(c, t);
  // Point before zone: keep this order when editing, as the overloads are registered in the order
  // of these calls.
  bind_contains_point<cQuenVarZone3D, tZ3, tV3>(c, t);
  bind_contains_zone<cQuenVarZone3D, tZ3, tV3>(c, t);
  bind_measures<cQuenVarZone3D, tZ3, tV3>(c, t);
  return t;
}

}  // namespace Ivra
