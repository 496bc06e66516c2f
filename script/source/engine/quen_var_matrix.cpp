// The Matrix script type: text and data forms and its 21 members, in their
// registration order.
#include "engine/quen_var_matrix.h"

#include "dov_value.h"
#include "engine/quen_angles.h"
#include "binding/quen_binding.h"
#include "engine/quen_engine_value_forms.h"
#include "engine/quen_var_quaternion.h"
#include "engine/quen_var_vector.h"

namespace Ivra {

const std::string cQuenVarMatrix::TypeName = "Matrix";

// The data form is a fixed label and carries none of the nine elements; the text form goes through
// the stream instead.
cDovValue cQuenVarMatrix::to_dov() const { return cDovValue("[Matrix]"); }
std::string cQuenVarMatrix::to_string() const { return quen_stream_text(*this); }

namespace {

using tContext = cQuenContextStated;
using tV3 = cVector3D<double>;
using tMatrixThis = cQuenThis<cQuenVarMatrix>;
using tMatrixMutable = cQuenMutableThis<cQuenVarMatrix>;

// Serves both the String constructor and quen_matrix_names. That constructor ignores which entry
// matched, so a second name here would also need a branch there.
const char* const matrix_names[] = {"identity"};

// The nine parameters fill e0..e8 in order: "Mcr" is column c of row r.
const tQuenDescriptors nine_elements = {{"M00"}, {"M10"}, {"M20"}, {"M01"}, {"M11"},
                                        {"M21"}, {"M02"}, {"M12"}, {"M22"}};

// yaw, roll and pitch turn about Y, Z and X; an Integer angle counts as a Real.
template <class A>
void matrix_bind_axis_rotations(tContext& c, cQuenFunctionTable& t) {
  // The angle is widened to double, converted by quen_script_radians and applied to the held
  // matrix in place. Returning the shared self lets a script chain calls, as in yaw followed by
  // pitch.
  quen_bind_member(c, t, "yaw", [](tContext& c, tMatrixMutable self, A angle) {
    quen_host_value(c, self).rotate_y(quen_script_radians(double(angle)));
    return self.get_shared();
  }, {{"Angle"}});
  quen_bind_member(c, t, "roll", [](tContext& c, tMatrixMutable self, A angle) {
    quen_host_value(c, self).rotate_z(quen_script_radians(double(angle)));
    return self.get_shared();
  }, {{"Angle"}});
  quen_bind_member(c, t, "pitch", [](tContext& c, tMatrixMutable self, A angle) {
    quen_host_value(c, self).rotate_x(quen_script_radians(double(angle)));
    return self.get_shared();
  }, {{"Angle"}});
}

// All six overloads share the name "_Ctor" and are told apart by their parameters alone, so no two
// may take the same list of types.
void matrix_bind_constructors(tContext& c, cQuenFunctionTable& t) {
  // Takes the script variable itself rather than a cMatrix3D, because quen_make_variable_copy
  // works from the variable.
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarMatrix> source) {
    return quen_make_variable_copy<cQuenVarMatrix>(c, source.get_var());
  }, {{"Source"}});
  // The lookup's index is dropped because the table has a single entry; the call remains so that
  // the text is still matched against it.
  quen_bind_member(c, t, "_Ctor", [](tContext& c, const std::string& id) {
    quen_find_text_name(c, id, matrix_names, "matrix");
    return cMatrix3D();
  }, {{"MatrixID"}});
  // The arguments run along the rows: 1, 2, 3, 4, 5, 6, 7, 8, 9 puts 1, 2, 3 in row 0, and M01,
  // the fourth, receives 4.
  quen_bind_member(c, t, "_Ctor", [](double m00, double m10, double m20, double m01, double m11, double m21,
                                     double m02, double m12, double m22) {
    return cMatrix3D(m00, m10, m20, m01, m11, m21, m02, m12, m22);
  }, nine_elements);
  quen_bind_member(c, t, "_Ctor", [](const cQuaternion& source) {
    cMatrix3D m;
    m.set_rotation(source);
    return m;
  }, {{"Source"}});
  // Both parameters have the same type, so swapping them would still bind; forward has to come
  // first here and in set_orientation.
  quen_bind_member(c, t, "_Ctor", [](const tV3& forward, const tV3& up) {
    cMatrix3D m;
    m.set_orientation(forward, up);
    return m;
  }, {{"Forward"}, {"Up"}});
  // The axis is handed over as given, with no normalising step here; only the angle is converted.
  quen_bind_member(c, t, "_Ctor", [](const tV3& axis, double angle) {
    cMatrix3D m;
    m.set_axis_angle(axis, quen_script_radians(angle));
    return m;
  }, {{"Axis"}, {"Angle"}});
}

}  // namespace

// The array has static storage, so the returned span stays valid for the whole run.
std::span<const char* const> quen_matrix_names() { return matrix_names; }

// Fills a fresh table and returns it by value. The count is made up of 6 constructors, 5 readers,
// 2 rotate overloads, 6 axis turns, slerp and set, 21 in all.
cQuenFunctionTable cQuenVarMatrix::register_members(tContext& c) {
  cQuenFunctionTable t;
  matrix_bind_constructors(c, t);
  // Members that only read take tMatrixThis and return a result; those that change the matrix take
  // tMatrixMutable and return the shared self.
  quen_bind_member(c, t, "determinant", [](tContext& c, tMatrixThis self) {
    return quen_host_value(c, self).determinant();
  }, {});
  quen_bind_member(c, t, "transposed", [](tContext& c, tMatrixThis self) {
    return quen_host_value(c, self).transposed();
  }, {});
  // right, up and forward are columns 0, 1 and 2 of the matrix, in that order.
  quen_bind_member(c, t, "right", [](tContext& c, tMatrixThis self) { return column0(quen_host_value(c, self)); }, {});
  quen_bind_member(c, t, "up", [](tContext& c, tMatrixThis self) { return column1(quen_host_value(c, self)); }, {});
  quen_bind_member(c, t, "forward", [](tContext& c, tMatrixThis self) { return column2(quen_host_value(c, self)); }, {});
  // change_basis hands back its result, so it must be assigned through the reference m to reach
  // the script's matrix. The right side is complete before the store, which matters if other is
  // the same matrix.
  quen_bind_member(c, t, "rotate", [](tContext& c, tMatrixMutable self, const cMatrix3D& other) {
    cMatrix3D& m = quen_host_value(c, self);
    m = m.change_basis(other);
    return self.get_shared();
  }, {{"Other"}});
  // Turns the quaternion into a matrix first, so both rotate overloads end in the same
  // change_basis step.
  quen_bind_member(c, t, "rotate", [](tContext& c, tMatrixMutable self, const cQuaternion& other) {
    cMatrix3D& m = quen_host_value(c, self);
    m = m.change_basis(cMatrix3D(other));
    return self.get_shared();
  }, {{"Other"}});
  // Each call adds yaw, roll and pitch for one angle type. The Integer set is registered ahead of
  // the Real set, and swapping the calls would change the registration order.
  matrix_bind_axis_rotations<long long>(c, t);
  matrix_bind_axis_rotations<double>(c, t);
  quen_bind_member(c, t, "slerp", [](tContext& c, tMatrixMutable self, const cMatrix3D& other, double fraction) {
    quen_host_value(c, self).interpolate(other, fraction);
    return self.get_shared();
  }, {{"Other"}, {"T"}});
  // Replaces all nine elements at once, in the same order as the nine-number constructor, with
  // which it shares its descriptors.
  quen_bind_member(c, t, "set", [](tContext& c, tMatrixMutable self, double m00, double m10, double m20, double m01,
                                   double m11, double m21, double m02, double m12, double m22) {
    quen_host_value(c, self) = cMatrix3D(m00, m10, m20, m01, m11, m21, m02, m12, m22);
    return self.get_shared();
  }, nine_elements);
  return t;
}

}  // namespace Ivra
