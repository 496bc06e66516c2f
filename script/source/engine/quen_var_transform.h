// The Transform2D and Transform3D script types over the engine's scaled
// transforms; their constructor overloads are in quen_transform_constructors.h.
#pragma once

#include <iosfwd>
#include <string>

#include "engine/quen_engine_value.h"
#include "classes/transform.h"

namespace Ivra {

class cDovValue;
class cQuenFunctionTable;

// A new Transform2D is at the origin, unrotated, with the scale (0, 0).
template <>
struct cQuenDefaultValue<cTransform2DScaled> {
  static cTransform2DScaled make() { return cTransform2DScaled({0, 0}, 0.0, {0, 0}); }
};
template <>
struct cQuenDefaultValue<cTransform3DScaled> {
  static cTransform3DScaled make() { return cTransform3DScaled({0, 0, 0}, identity_quaternion, 1.0); }
};

class cQuenVarTransform2D : public _cQuenVarEngineValue<cQuenVarTransform2D, cTransform2DScaled> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_transform2d;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  // Position, rotation and scale as raw doubles: 40 bytes.
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  static tQuenProperties register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

class cQuenVarTransform3D : public _cQuenVarEngineValue<cQuenVarTransform3D, cTransform3DScaled> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_transform3d;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  // Position and scale as raw doubles, the orientation as four floats: 64 bytes.
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  static tQuenProperties register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

template <>
struct cQuenNativeVar<cTransform2DScaled> {
  using type = cQuenVarTransform2D;
};
template <>
struct cQuenNativeVar<cTransform3DScaled> {
  using type = cQuenVarTransform3D;
};

}  // namespace Ivra
