// The vector script types: Vector2D, Vector3D, IntegerVector2D and IntegerVector3D.
#pragma once

#include <string>

#include "engine/quen_engine_value.h"
#include "classes/vector.h"

namespace Ivra {

// Wraps the native 2D and 3D vectors, with double or long long components, as script values. Each
// class hands its native type to the shared base, overrides the conversions of a held value, and
// offers static functions that give its properties and members for a context. The cQuenNativeVar
// specializations lead back from a native vector to its script class, so bound functions can take
// and return plain vectors. The direction functions make such vectors from a name, and the real
// types' text constructors use them.
class cDovValue;
class cQuenFunctionTable;

class cQuenVarVector2D : public _cQuenVarEngineValue<cQuenVarVector2D, cVector2D<double>> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_vector2d;
  // Defined in a source file, so initializers of statics in other source files should not count on
  // its text being there yet.
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  // cDovValue is only declared here: a caller that uses the result must include its full
  // definition.
  cDovValue to_dov() const override;
  std::string to_string() const override;
  static tQuenProperties register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

class cQuenVarVector3D : public _cQuenVarEngineValue<cQuenVarVector3D, cVector3D<double>> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_vector3d;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  static tQuenProperties register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

// Components stay long long, so whole numbers past 2^53 keep their value: 9007199254740993 would
// become 9007199254740992 as a double.
class cQuenVarIntegerVector2D : public _cQuenVarEngineValue<cQuenVarIntegerVector2D, cVector2D<long long>> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_integer_vector2d;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  static tQuenProperties register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

class cQuenVarIntegerVector3D : public _cQuenVarEngineValue<cQuenVarIntegerVector3D, cVector3D<long long>> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_integer_vector3d;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  static tQuenProperties register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

// The vector of a direction name ("zero", "one", "right", "up", "left", "down";
// the 3D types also "forward" and "back"), matched after lower-casing; any other
// text throws exQuenBadInitialization.
cVector2D<double> quen_direction_vector2d(cQuenContextStated& context, const std::string& text);
// The four functions take the same parameters and C++ cannot overload on the result alone, so the
// name has to carry the vector type.
cVector3D<double> quen_direction_vector3d(cQuenContextStated& context, const std::string& text);
cVector2D<long long> quen_direction_integer_vector2d(cQuenContextStated& context, const std::string& text);
cVector3D<long long> quen_direction_integer_vector3d(cQuenContextStated& context, const std::string& text);
// The direction names in their order, for the reference.
std::span<const char* const> quen_direction_names_2d();
// The span owns nothing: the array it views has to outlive its use.
std::span<const char* const> quen_direction_names_3d();

// Native vector parameters and results of bound functions are carried by these types.
template <>
struct cQuenNativeVar<cVector2D<double>> {
  using type = cQuenVarVector2D;
};
// This must be visible before a binding first uses the trait for this native type, so files that
// bind such functions include this header.
template <>
struct cQuenNativeVar<cVector3D<double>> {
  using type = cQuenVarVector3D;
};
template <>
struct cQuenNativeVar<cVector2D<long long>> {
  using type = cQuenVarIntegerVector2D;
};
template <>
struct cQuenNativeVar<cVector3D<long long>> {
  using type = cQuenVarIntegerVector3D;
};

}  // namespace Ivra
