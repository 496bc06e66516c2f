// The gradient script type Gradient over the engine's named colour functions.
#pragma once

#include <string>

#include "classes/gradient.h"
#include "engine/quen_engine_value.h"

namespace Ivra {

class cDovValue;
class cQuenFunctionTable;

// Equal gradients hold the same colour function; the value class refuses the
// value stream in both directions.
class cQuenVarGradient : public _cQuenVarEngineValue<cQuenVarGradient, cGradient> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_gradient;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

template <>
struct cQuenNativeVar<cGradient> {
  using type = cQuenVarGradient;
};

}  // namespace Ivra
