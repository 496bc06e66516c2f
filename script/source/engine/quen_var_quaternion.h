// The Quaternion script type over the engine's rotation quaternion cQuaternion.
#pragma once

#include <string>

#include "classes/quaternion.h"
#include "engine/quen_engine_value.h"

namespace Ivra {

class cDovValue;
class cQuenFunctionTable;

class cQuenVarQuaternion : public _cQuenVarEngineValue<cQuenVarQuaternion, cQuaternion> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_quaternion;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  static tQuenProperties register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

template <>
struct cQuenNativeVar<cQuaternion> {
  using type = cQuenVarQuaternion;
};

// The names the String constructor takes, for the reference.
std::span<const char* const> quen_quaternion_names();

}  // namespace Ivra
