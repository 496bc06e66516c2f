// The Quaternion script type: text and data forms, the x, y, z, w properties and
// its 18 members, in their registration order.
#include "engine/quen_var_quaternion.h"

#include "dov_value.h"
#include "engine/quen_angles.h"
#include "binding/quen_binding.h"
#include "engine/quen_engine_value_forms.h"
#include "engine/quen_var_vector.h"

namespace Ivra {

const std::string cQuenVarQuaternion::TypeName = "Quaternion";

// Only a label goes into the data form, so the components can't be read back from it.
cDovValue cQuenVarQuaternion::to_dov() const { return cDovValue("[Quaternion]"); }
std::string cQuenVarQuaternion::to_string() const { return quen_stream_text(*this); }

// Each name is tied to a cQuaternion member through a template argument, so renaming a member
// breaks the build here rather than at run time.
tQuenProperties cQuenVarQuaternion::register_properties(cQuenContextStated&) {
  return {{"x", quen_property<&cQuaternion::x>()},
          {"y", quen_property<&cQuaternion::y>()},
          {"z", quen_property<&cQuaternion::z>()},
          {"w", quen_property<&cQuaternion::w>()}};
}

namespace {

using tContext = cQuenContextStated;
using tV3 = cVector3D<double>;
using tQuaternionThis = cQuenThis<cQuenVarQuaternion>;
using tQuaternionMutable = cQuenMutableThis<cQuenVarQuaternion>;

// The String constructor matches against this list and quen_quaternion_names exposes it, so the
// two can't drift apart.
const char* const quaternion_names[] = {"identity"};
const tQuenDescriptors components = {{"X"}, {"Y"}, {"Z"}, {"W"}};

// The turns about the quaternion's own axes take the angle negated.
template <class A>
void quaternion_bind_axis_rotations(tContext& c, cQuenFunctionTable& t) {
  // The cast comes before the minus sign, so the Integer version negates a double and even the
  // smallest long long can't overflow. A yaw of 90 passes -90.0 to quen_script_radians, where the
  // Matrix member passes 90.0.
  quen_bind_member(c, t, "yaw", [](tContext& c, tQuaternionMutable self, A angle) {
    quen_host_value(c, self).rotate_y(quen_script_radians(-double(angle)));
    return self.get_shared();
  }, {{"Angle"}});
  quen_bind_member(c, t, "roll", [](tContext& c, tQuaternionMutable self, A angle) {
    quen_host_value(c, self).rotate_z(quen_script_radians(-double(angle)));
    return self.get_shared();
  }, {{"Angle"}});
  quen_bind_member(c, t, "pitch", [](tContext& c, tQuaternionMutable self, A angle) {
    quen_host_value(c, self).rotate_x(quen_script_radians(-double(angle)));
    return self.get_shared();
  }, {{"Angle"}});
}

// Registers the six "_Ctor" overloads. Three numbers mean Euler angles and four mean raw
// components, so the argument count alone separates those two.
void quaternion_bind_constructors(tContext& c, cQuenFunctionTable& t) {
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarQuaternion> source) {
    return quen_make_variable_copy<cQuenVarQuaternion>(c, source.get_var());
  }, {{"Source"}});
  // Named like the Matrix type's parameter.
  quen_bind_member(c, t, "_Ctor", [](tContext& c, const std::string& id) {
    quen_find_text_name(c, id, quaternion_names, "quaternion");
    return cQuaternion(0, 0, 0, 1);
  }, {{"MatrixID"}});
  // The numbers are passed on without normalising, w last. A script that wants unit length calls
  // normalize or normalized afterwards.
  quen_bind_member(c, t, "_Ctor", [](double x, double y, double z, double w) {
    return cQuaternion(x, y, z, w);
  }, components);
  quen_bind_member(c, t, "_Ctor", [](const tV3& forward, const tV3& up) {
    cQuaternion q;
    q.set_orientation(forward, up);
    return q;
  }, {{"Forward"}, {"Up"}});
  // The angle keeps its sign here, unlike in yaw, roll, pitch and the Euler overload, which negate
  // theirs.
  quen_bind_member(c, t, "_Ctor", [](const tV3& axis, double angle) {
    cQuaternion q;
    q.set_axis_angle(axis, quen_script_radians(angle));
    return q;
  }, {{"Axis"}, {"Angle"}});
  // All three angles are negated after conversion, matching the sign used by the axis turns.
  // Arguments 10, 20, 30 reach set_from_euler as the negated radians of 10, 20 and 30, in the
  // order pitch, yaw, roll.
  quen_bind_member(c, t, "_Ctor", [](double pitch, double yaw, double roll) {
    cQuaternion q;
    q.set_from_euler(-quen_script_radians(pitch), -quen_script_radians(yaw), -quen_script_radians(roll));
    return q;
  }, {{"Pitch"}, {"Yaw"}, {"Roll"}});
}

}  // namespace

std::span<const char* const> quen_quaternion_names() { return quaternion_names; }

// The total of 18 is 6 constructors, 3 readers, normalize, 6 axis turns, slerp and set.
// Constructors go in first, and the table is returned by value.
cQuenFunctionTable cQuenVarQuaternion::register_members(tContext& c) {
  cQuenFunctionTable t;
  quaternion_bind_constructors(c, t);
  quen_bind_member(c, t, "conjugate", [](tContext& c, tQuaternionThis self) {
    return quen_host_value(c, self).conjugate();
  }, {});
  quen_bind_member(c, t, "magnitude", [](tContext& c, tQuaternionThis self) {
    return quen_host_value(c, self).magnitude();
  }, {});
  // Returns the unit-length result as a value of its own and takes the read-only self; normalize
  // below changes the script's quaternion instead.
  quen_bind_member(c, t, "normalized", [](tContext& c, tQuaternionThis self) {
    return quen_host_value(c, self).normalized();
  }, {});
  quen_bind_member(c, t, "normalize", [](tContext& c, tQuaternionMutable self) {
    quen_host_value(c, self).normalize();
    return self.get_shared();
  }, {});
  // Two instantiations give yaw, roll and pitch an Integer and a Real overload each, Integer
  // first.
  quaternion_bind_axis_rotations<long long>(c, t);
  quaternion_bind_axis_rotations<double>(c, t);
  // Runs on the held quaternion and then returns the shared self; the fraction is passed on
  // without clamping here.
  quen_bind_member(c, t, "slerp", [](tContext& c, tQuaternionMutable self, const cQuaternion& other, double fraction) {
    quen_host_value(c, self).slerp(other, fraction);
    return self.get_shared();
  }, {{"Other"}, {"T"}});
  // Assigns a whole new quaternion, so the four components change together; the order is that of
  // the constructor, whose descriptors it reuses.
  quen_bind_member(c, t, "set", [](tContext& c, tQuaternionMutable self, double x, double y, double z, double w) {
    quen_host_value(c, self) = cQuaternion(x, y, z, w);
    return self.get_shared();
  }, components);
  return t;
}

}  // namespace Ivra
