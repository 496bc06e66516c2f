// The zone script types Zone2D and Zone3D: axis-aligned rectangles and boxes.
#pragma once

#include <string>

#include "engine/quen_engine_value.h"
#include "classes/zone.h"

namespace Ivra {

// Declares the script types that hold a native 2D or 3D zone, built on the same base as the vector
// types. The cQuenNativeVar specializations let bound functions take and return native zones, and
// the cQuenDefaultValue one sets what a new Zone2D holds.
class cDovValue;
class cQuenFunctionTable;

// A new Zone2D is the square of half-size 0: its first corner holds negative zeros.
template <>
struct cQuenDefaultValue<cZone2D<double>> {
  // A negative zero compares equal to 0.0, yet a stream prints it as -0, so another way of making
  // the zone could change its text.
  static cZone2D<double> make() { return cZone2D<double>(0.0); }
};

class cQuenVarZone2D : public _cQuenVarEngineValue<cQuenVarZone2D, cZone2D<double>> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_zone2d;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  static tQuenProperties register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

// Has no cQuenDefaultValue specialization here, unlike Zone2D.
class cQuenVarZone3D : public _cQuenVarEngineValue<cQuenVarZone3D, cZone3D> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_zone3d;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  static tQuenProperties register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

template <>
struct cQuenNativeVar<cZone2D<double>> {
  using type = cQuenVarZone2D;
};
template <>
struct cQuenNativeVar<cZone3D> {
  using type = cQuenVarZone3D;
};

}  // namespace Ivra
