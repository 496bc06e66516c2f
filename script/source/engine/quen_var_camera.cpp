// The camera script types: fixed text labels, properties over the camera's
// position and orientation, and the zoom members.
#include "engine/quen_var_camera.h"

#include "dov_value.h"
#include "binding/quen_binding.h"
#include "engine/quen_var_vector.h"

namespace Ivra {

// Exposes the two engine cameras to scripts through property tables and member tables. Properties
// are described by a function returning the address of a part of the camera together with the
// script type of that part, while zoom goes through bound functions. Both types can be constructed
// as a copy of another camera, and their text forms are constant labels that carry no camera
// state.
const std::string cQuenVarCamera2D::TypeName = "Camera2D";
const std::string cQuenVarCamera3D::TypeName = "Camera3D";

namespace {

using tContext = cQuenContextStated;

// These accessors return untyped addresses, so the type id given beside each one in
// register_properties is the only statement of what lies there; change the two together.
void* camera_position_2d(cCamera2D& camera) { return &camera.position(); }
void* camera_position_3d(cCamera3D& camera) { return &camera.position(); }
void* camera_orientation_3d(cCamera3D& camera) { return &camera.orientation(); }

}  // namespace

cDovValue cQuenVarCamera2D::to_dov() const { return cDovValue("[Camera2D]"); }
std::string cQuenVarCamera2D::to_string() const { return "[Camera2D]"; }

tQuenProperties cQuenVarCamera2D::register_properties(tContext&) {
  return {{"position", quen_property_at<cCamera2D, &camera_position_2d>(quen_type_vector2d)}};
}

cQuenFunctionTable cQuenVarCamera2D::register_members(tContext& c) {
  cQuenFunctionTable t;
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarCamera2D> source) {
    return quen_make_variable_copy<cQuenVarCamera2D>(c, source.get_var());
  }, {{"Source"}});
  quen_bind_member(c, t, "zoom", [](tContext& c, cQuenThis<cQuenVarCamera2D> self) {
    return double(quen_host_value(c, self).zoom());
  }, {});
  quen_bind_member(c, t, "set_zoom", [](tContext& c, cQuenMutableThis<cQuenVarCamera2D> self, double magnitude) {
    // Scripts pass a double but the camera is given a float, so a magnitude of 0.1 arrives as
    // about 0.100000001.
    quen_host_value(c, self).set_zoom(static_cast<float>(magnitude));
  }, {{"Magnitude"}});
  return t;
}

cDovValue cQuenVarCamera3D::to_dov() const { return cDovValue("[Camera3D]"); }
std::string cQuenVarCamera3D::to_string() const { return "[Camera3D]"; }

tQuenProperties cQuenVarCamera3D::register_properties(tContext&) {
  return {{"position", quen_property_at<cCamera3D, &camera_position_3d>(quen_type_vector3d)},
          {"orientation", quen_property_at<cCamera3D, &camera_orientation_3d>(quen_type_matrix)}};
}

// Only the copy constructor is bound here, so scripts change a 3D camera through its position and
// orientation properties.
cQuenFunctionTable cQuenVarCamera3D::register_members(tContext& c) {
  cQuenFunctionTable t;
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarCamera3D> source) {
    return quen_make_variable_copy<cQuenVarCamera3D>(c, source.get_var());
  }, {{"Source"}});
  return t;
}

}  // namespace Ivra
