// The members of the real vector script types Vector2D and Vector3D, in their
// registration order.
#include "binding/quen_binding.h"
#include "engine/quen_var_vector.h"

namespace Ivra {
namespace {

using tV2 = cVector2D<double>;
using tV3 = cVector3D<double>;
using tThis2 = cQuenThis<cQuenVarVector2D>;
using tMutable2 = cQuenMutableThis<cQuenVarVector2D>;
using tThis3 = cQuenThis<cQuenVarVector3D>;
using tMutable3 = cQuenMutableThis<cQuenVarVector3D>;
using tContext = cQuenContextStated;

// Real or Integer components: one overload per combination, X and Y each
// long long (Integer) or double (Real).
template <class X, class Y>
void bind_ctor_2d(tContext& c, cQuenFunctionTable& t) {
  // The lambda's parameter types make the overload; its native result becomes a Vector2D through
  // cQuenNativeVar. Integers are widened to double, exact up to 2^53 in size.
  quen_bind_member(c, t, "_Ctor", [](X x, Y y) { return tV2(double(x), double(y)); }, {{"X"}, {"Y"}});
}

template <class X, class Y>
void bind_set_2d(tContext& c, cQuenFunctionTable& t) {
  // The lambda captures nothing: its own c hides the outer one, so it works with the context it is
  // called with, not the one used to register it.
  quen_bind_member(c, t, "set", [](tContext& c, tMutable2 self, X x, Y y) {
    quen_host_value(c, self).set(double(x), double(y));
    // Returns the variable itself, not a native copy, so that a chained call goes on changing the
    // same vector.
    return self.get_shared();
  }, {{"X"}, {"Y"}});
}

template <class F>
void bind_scale_2d(tContext& c, cQuenFunctionTable& t) {
  // Shares its name with the overload that takes a vector; the argument's type tells them apart,
  // and a number of either kind multiplies as a double.
  quen_bind_member(c, t, "scale", [](tContext& c, tMutable2 self, F factor) {
    quen_host_value(c, self) *= double(factor);
    return self.get_shared();
  }, {{"Factor"}});
}

template <class X, class Y, class Z>
void bind_ctor_3d(tContext& c, cQuenFunctionTable& t) {
  // Three components of two kinds each need 2 * 2 * 2 = 8 instantiations, which register_members
  // lists one by one.
  quen_bind_member(c, t, "_Ctor", [](X x, Y y, Z z) { return tV3(double(x), double(y), double(z)); },
                   {{"X"}, {"Y"}, {"Z"}});
}

template <class X, class Y, class Z>
void bind_set_3d(tContext& c, cQuenFunctionTable& t) {
  // As in the 2D form, the mutable self is what lets the call write the vector in place.
  quen_bind_member(c, t, "set", [](tContext& c, tMutable3 self, X x, Y y, Z z) {
    quen_host_value(c, self).set(double(x), double(y), double(z));
    return self.get_shared();
  }, {{"X"}, {"Y"}, {"Z"}});
}

template <class F>
void bind_scale_3d(tContext& c, cQuenFunctionTable& t) {
  quen_bind_member(c, t, "scale", [](tContext& c, tMutable3 self, F factor) {
    quen_host_value(c, self) *= double(factor);
    return self.get_shared();
  }, {{"Factor"}});
}

}  // namespace

// Fills a local table and returns it. The order of the calls is the registration order of the
// members, so moving a line changes the table.
cQuenFunctionTable cQuenVarVector2D::register_members(tContext& c) {
  cQuenFunctionTable t;
  // Takes the variable rather than its native vector, because the copy is made from the variable
  // by quen_make_variable_copy.
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarVector2D> other) {
    return quen_make_variable_copy<cQuenVarVector2D>(c, other.get_var());
  }, {{"Other"}});
  // A text that names no direction throws from the lookup, so no vector is made.
  quen_bind_member(c, t, "_Ctor", [](tContext& c, const std::string& id) {
    return quen_direction_vector2d(c, id);
  }, {{"VectorID"}});
  // With a separate overload for each mix, Vector2D(1, 2.5) has an exact match in the long long,
  // double form.
  bind_ctor_2d<double, double>(c, t);
  bind_ctor_2d<long long, double>(c, t);
  bind_ctor_2d<double, long long>(c, t);
  bind_ctor_2d<long long, long long>(c, t);
  quen_bind_member(c, t, "magnitude", [](tContext& c, tThis2 self) { return quen_host_value(c, self).magnitude(); }, {});
  // Takes a read-only self and returns the result by value, leaving the vector as it was;
  // normalize below changes it in place.
  quen_bind_member(c, t, "normalized", [](tContext& c, tThis2 self) { return quen_host_value(c, self).normalized(); }, {});
  // Returns nothing, so unlike set and scale it cannot be chained.
  quen_bind_member(c, t, "normalize", [](tContext& c, tMutable2 self) { quen_host_value(c, self).normalize(); }, {});
  quen_bind_member(c, t, "scale", [](tContext& c, tMutable2 self, const tV2& factor) {
    quen_host_value(c, self).scale(factor);
    return self.get_shared();
  }, {{"FactorVector"}});
  bind_scale_2d<double>(c, t);
  bind_scale_2d<long long>(c, t);
  // The two mixed forms come in the opposite order to the constructors': here the Integer Y is
  // registered before the Integer X.
  bind_set_2d<double, double>(c, t);
  bind_set_2d<double, long long>(c, t);
  bind_set_2d<long long, double>(c, t);
  bind_set_2d<long long, long long>(c, t);
  return t;
}

// Follows the sequence of the 2D type, then adds the angle and projection members, which Vector2D
// does not have.
cQuenFunctionTable cQuenVarVector3D::register_members(tContext& c) {
  cQuenFunctionTable t;
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarVector3D> other) {
    return quen_make_variable_copy<cQuenVarVector3D>(c, other.get_var());
  }, {{"Other"}});
  quen_bind_member(c, t, "_Ctor", [](tContext& c, const std::string& id) {
    return quen_direction_vector3d(c, id);
  }, {{"VectorID"}});
  // Ordered by how many components are Integer: none, one, two, then all three.
  bind_ctor_3d<double, double, double>(c, t);
  bind_ctor_3d<long long, double, double>(c, t);
  bind_ctor_3d<double, long long, double>(c, t);
  bind_ctor_3d<double, double, long long>(c, t);
  bind_ctor_3d<long long, long long, double>(c, t);
  bind_ctor_3d<double, long long, long long>(c, t);
  bind_ctor_3d<long long, double, long long>(c, t);
  bind_ctor_3d<long long, long long, long long>(c, t);
  quen_bind_member(c, t, "magnitude", [](tContext& c, tThis3 self) { return quen_host_value(c, self).magnitude(); }, {});
  quen_bind_member(c, t, "normalized", [](tContext& c, tThis3 self) { return quen_host_value(c, self).normalized(); }, {});
  quen_bind_member(c, t, "normalize", [](tContext& c, tMutable3 self) { quen_host_value(c, self).normalize(); }, {});
  quen_bind_member(c, t, "scale", [](tContext& c, tMutable3 self, const tV3& factor) {
    quen_host_value(c, self).scale(factor);
    return self.get_shared();
  }, {{"FactorVector"}});
  bind_scale_3d<double>(c, t);
  bind_scale_3d<long long>(c, t);
  // Ordered like counting in binary with Integer as 1 and Z as the lowest digit: 000, 001, 010, up
  // to 111. A new form must not be slotted in by the constructors' order.
  bind_set_3d<double, double, double>(c, t);
  bind_set_3d<double, double, long long>(c, t);
  bind_set_3d<double, long long, double>(c, t);
  bind_set_3d<double, long long, long long>(c, t);
  bind_set_3d<long long, double, double>(c, t);
  bind_set_3d<long long, double, long long>(c, t);
  bind_set_3d<long long, long long, double>(c, t);
  bind_set_3d<long long, long long, long long>(c, t);
  // The result of angle_to is passed on as it is, with no change of unit here.
  quen_bind_member(c, t, "get_angle_between", [](tContext& c, tThis3 self, const tV3& other) {
    return quen_host_value(c, self).angle_to(other);
  }, {{"Other"}});
  // The order matters: self is projected and Other is what it is projected onto. Neither is
  // changed.
  quen_bind_member(c, t, "get_projection_onto", [](tContext& c, tThis3 self, const tV3& other) {
    return quen_host_value(c, self).project_onto(other);
  }, {{"Other"}});
  return t;
}

}  // namespace Ivra
