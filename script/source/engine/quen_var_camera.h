// The camera script types Camera2D and Camera3D. A scene hands its own cameras
// to scripts as external references, so scripts move the scene's view.
#pragma once

#include <string>

#include "classes/camera.h"
#include "engine/quen_engine_value.h"

namespace Ivra {

class cDovValue;
class cQuenFunctionTable;

class cQuenVarCamera2D : public _cQuenVarEngineValue<cQuenVarCamera2D, cCamera2D> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_camera2d;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  static tQuenProperties register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

class cQuenVarCamera3D : public _cQuenVarEngineValue<cQuenVarCamera3D, cCamera3D> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_camera3d;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  static tQuenProperties register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

template <>
struct cQuenNativeVar<cCamera2D> {
  using type = cQuenVarCamera2D;
};
template <>
struct cQuenNativeVar<cCamera3D> {
  using type = cQuenVarCamera3D;
};

}  // namespace Ivra
