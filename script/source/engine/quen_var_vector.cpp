// The vector script types: names, text and data forms, and properties.
#include "engine/quen_var_vector.h"

#include "dov_value.h"
#include "engine/quen_engine_value_forms.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

const std::string cQuenVarVector2D::TypeName = "Vector2D";
const std::string cQuenVarVector3D::TypeName = "Vector3D";
const std::string cQuenVarIntegerVector2D::TypeName = "IntegerVector2D";
const std::string cQuenVarIntegerVector3D::TypeName = "IntegerVector3D";

namespace {

// Gives the components as a two-element list, or an empty cDovValue when the holder has no value.
// One template serves the Real and Integer types because T is deduced from the holder's base
// class.
template <class T>
cDovValue list_2d(const cQuenVar_Basic<cVector2D<T>>& holder) {
  const auto* v = holder.get_value_or_null();
  return v ? cDovValue{v->x, v->y} : cDovValue();
}

// The 3D counterpart, with the same null check before any component is read.
template <class T>
cDovValue list_3d(const cQuenVar_Basic<cVector3D<T>>& holder) {
  const auto* v = holder.get_value_or_null();
  return v ? cDovValue{v->x, v->y, v->z} : cDovValue();
}

template <class T>
tQuenProperties properties_2d() {
  return {{"x", quen_property<&cVector2D<T>::x>()}, {"y", quen_property<&cVector2D<T>::y>()}};
}

template <class T>
tQuenProperties properties_3d() {
  return {{"x", quen_property<&cVector3D<T>::x>()},
          {"y", quen_property<&cVector3D<T>::y>()},
          {"z", quen_property<&cVector3D<T>::z>()}};
}

// The position of a name is its index into the values table of direction_2d, so both must be
// changed together and in the same order.
const char* const direction_names_2d[] = {"zero", "one", "right", "up", "left", "down"};
// Not the 2D list with extras at the end: "forward" takes index 4, which moves "left" from 4 to 5
// and "down" from 5 to 6.
const char* const direction_names_3d[] = {"zero", "one", "right", "up", "forward", "left", "down", "back"};

// Looks up the index of the name and returns the vector in that place: "up" is index 3 and gives
// (0, 1). The word is only passed on to the lookup.
template <class V>
V direction_2d(cQuenContextStated& context, const std::string& text, const char* word) {
  static const V values[] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  return values[quen_find_text_name(context, text, direction_names_2d, word)];
}

template <class V>
V direction_3d(cQuenContextStated& context, const std::string& text, const char* word) {
  // Needs one entry for each name in direction_names_3d, since the index is used with no further
  // check: "back" is index 7 and gives (0, 0, -1). The table is static, so it is built once for
  // each vector type.
  static const V values[] = {{0, 0, 0},  {1, 1, 1},  {1, 0, 0},  {0, 1, 0},
                             {0, 0, 1},  {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  return values[quen_find_text_name(context, text, direction_names_3d, word)];
}

}  // namespace

// Exposes the very array the lookup uses, so a listed name is also one the lookup knows.
std::span<const char* const> quen_direction_names_2d() { return direction_names_2d; }
std::span<const char* const> quen_direction_names_3d() { return direction_names_3d; }

// The templates are local to this file, so these four functions are how other code reaches them.
// Each fixes the vector type and the word that goes with it.
cVector2D<double> quen_direction_vector2d(cQuenContextStated& context, const std::string& text) {
  return direction_2d<cVector2D<double>>(context, text, "vector2D");
}
cVector3D<double> quen_direction_vector3d(cQuenContextStated& context, const std::string& text) {
  return direction_3d<cVector3D<double>>(context, text, "vector3D");
}
// Uses the same names and table as the Real version, but the components are long long from the
// start, so nothing is converted.
cVector2D<long long> quen_direction_integer_vector2d(cQuenContextStated& context, const std::string& text) {
  return direction_2d<cVector2D<long long>>(context, text, "integerVector2D");
}
cVector3D<long long> quen_direction_integer_vector3d(cQuenContextStated& context, const std::string& text) {
  return direction_3d<cVector3D<long long>>(context, text, "integerVector3D");
}

// Unlike Matrix or Quaternion, whose data form is a label, a vector's data form holds its actual
// components.
cDovValue cQuenVarVector2D::to_dov() const { return list_2d(*this); }
std::string cQuenVarVector2D::to_string() const { return quen_stream_text(*this); }
tQuenProperties cQuenVarVector2D::register_properties(cQuenContextStated&) { return properties_2d<double>(); }

cDovValue cQuenVarVector3D::to_dov() const { return list_3d(*this); }
std::string cQuenVarVector3D::to_string() const { return quen_stream_text(*this); }
tQuenProperties cQuenVarVector3D::register_properties(cQuenContextStated&) { return properties_3d<double>(); }

// The components go into the list as long long, without passing through double, so large Integers
// keep every digit.
cDovValue cQuenVarIntegerVector2D::to_dov() const { return list_2d(*this); }
std::string cQuenVarIntegerVector2D::to_string() const { return quen_stream_text(*this); }
tQuenProperties cQuenVarIntegerVector2D::register_properties(cQuenContextStated&) {
  return properties_2d<long long>();
}

cDovValue cQuenVarIntegerVector3D::to_dov() const { return list_3d(*this); }
std::string cQuenVarIntegerVector3D::to_string() const { return quen_stream_text(*this); }
// Must use the same element type as the class's native vector, because the member pointers belong
// to cVector3D<long long>.
tQuenProperties cQuenVarIntegerVector3D::register_properties(cQuenContextStated&) {
  return properties_3d<long long>();
}

}  // namespace Ivra
