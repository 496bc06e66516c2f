// The transform script types: fixed text labels, the d, r, s properties, the
// value-stream payloads and the copy constructors ahead of the overloads.
#include "engine/quen_var_transform.h"

#include <istream>
#include <ostream>

#include "util/binary_stream.h"
#include "dov_value.h"
#include "binding/quen_binding.h"
#include "engine/quen_transform_constructors.h"
#include "engine/quen_var_quaternion.h"
#include "engine/quen_var_vector.h"

namespace Ivra {

const std::string cQuenVarTransform2D::TypeName = "Transform2D";
const std::string cQuenVarTransform3D::TypeName = "Transform3D";

namespace {

using tContext = cQuenContextStated;

// These accessors give the address of a field as void*, which drops its type. The type id paired
// with each in register_properties must therefore name the field's real type, or the script would
// read the bytes wrongly.
void* transform_position_2d(cTransform2DScaled& t) { return &t.position; }
void* transform_rotation_2d(cTransform2DScaled& t) { return &t.rotation; }
void* transform_scale_2d(cTransform2DScaled& t) { return &t.scale; }
void* transform_position_3d(cTransform3DScaled& t) { return &t.position; }
void* transform_orientation_3d(cTransform3DScaled& t) { return &t.orientation; }
void* transform_scale_3d(cTransform3DScaled& t) { return &t.scale; }

}  // namespace

// Built from to_string, so the data and text forms always carry the same label.
cDovValue cQuenVarTransform2D::to_dov() const { return cDovValue(to_string()); }
std::string cQuenVarTransform2D::to_string() const { return "(TRANSFORM2D)"; }

// The format has no field tags, so deserialize must read in exactly this order. The sizes add up
// to 16 + 8 + 16 = 40 bytes.
void cQuenVarTransform2D::serialize(tContext& context, std::ostream& stream) {
  const cTransform2DScaled& t = *get_value(context);
  t.position.serialize(stream);
  write_binary<double>(stream, t.rotation);
  t.scale.serialize(stream);
}

// Reads into a local copy and stores it last. If a read or the payload check throws, set_value
// isn't reached and the held transform keeps its old value.
void cQuenVarTransform2D::deserialize(tContext& context, std::istream& stream) {
  cTransform2DScaled t = *get_value(context);
  t.position.deserialize(stream);
  read_binary<double>(stream, t.rotation);
  t.scale.deserialize(stream);
  // Has to stand after the last read, to cover the whole payload, and before set_value.
  quen_check_payload(context, stream);
  set_value(t);
}

// d, r and s map to position, rotation and scale. The rotation is a single Real here, whereas the
// 3D type exposes a Quaternion under the same name.
tQuenProperties cQuenVarTransform2D::register_properties(tContext&) {
  return {{"d", quen_property_at<cTransform2DScaled, &transform_position_2d>(quen_type_vector2d)},
          {"r", quen_property_at<cTransform2DScaled, &transform_rotation_2d>(quen_type_real)},
          {"s", quen_property_at<cTransform2DScaled, &transform_scale_2d>(quen_type_vector2d)}};
}

// The copy constructor is bound here because it takes the script variable itself; it must stay
// ahead of the shared overloads to keep the registration order.
cQuenFunctionTable cQuenVarTransform2D::register_members(tContext& c) {
  cQuenFunctionTable t;
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarTransform2D> source) {
    return quen_make_variable_copy<cQuenVarTransform2D>(c, source.get_var());
  }, {{"Source"}});
  register_transform2d_constructors(t, c);
  return t;
}

cDovValue cQuenVarTransform3D::to_dov() const { return cDovValue(to_string()); }
std::string cQuenVarTransform3D::to_string() const { return "(TRANSFORM3D)"; }

// Position and scale take 24 bytes each and the orientation 4 * 4 = 16, which gives 64. The
// orientation sits in the middle, and the reader relies on that.
void cQuenVarTransform3D::serialize(tContext& context, std::ostream& stream) {
  const cTransform3DScaled& t = *get_value(context);
  t.position.serialize(stream);
  t.orientation.serialize(stream);
  t.scale.serialize(stream);
}

// Follows the same plan as the 2D version: fill a copy, check the stream, then store, so a throw
// partway can't leave a half-read transform behind.
void cQuenVarTransform3D::deserialize(tContext& context, std::istream& stream) {
  cTransform3DScaled t = *get_value(context);
  t.position.deserialize(stream);
  t.orientation.deserialize(stream);
  t.scale.deserialize(stream);
  quen_check_payload(context, stream);
  set_value(t);
}

// The ids must follow the accessors: vectors for d and s, a quaternion for r.
tQuenProperties cQuenVarTransform3D::register_properties(tContext&) {
  return {{"d", quen_property_at<cTransform3DScaled, &transform_position_3d>(quen_type_vector3d)},
          {"r", quen_property_at<cTransform3DScaled, &transform_orientation_3d>(quen_type_quaternion)},
          {"s", quen_property_at<cTransform3DScaled, &transform_scale_3d>(quen_type_vector3d)}};
}

// Binds the copy constructor first and then lets register_transform3d_constructors add the
// remaining overloads to the same table.
cQuenFunctionTable cQuenVarTransform3D::register_members(tContext& c) {
  cQuenFunctionTable t;
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarTransform3D> source) {
    return quen_make_variable_copy<cQuenVarTransform3D>(c, source.get_var());
  }, {{"Source"}});
  register_transform3d_constructors(t, c);
  return t;
}

}  // namespace Ivra
