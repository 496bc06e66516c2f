// The material script type Material over the engine's surface material.
#pragma once

#include <string>

#include "classes/material.h"
#include "engine/quen_engine_value.h"

namespace Ivra {

class cDovValue;
class cQuenFunctionTable;

// The class passes itself to the base as a template argument, so the shared engine-value code
// knows the script type as well as cMaterial.
class cQuenVarMaterial : public _cQuenVarEngineValue<cQuenVarMaterial, cMaterial> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_material;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  static tQuenProperties register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

// Leads from the native cMaterial to its script type at compile time; it must be declared before
// any code first uses cQuenNativeVar<cMaterial>.
template <>
struct cQuenNativeVar<cMaterial> {
  using type = cQuenVarMaterial;
};

}  // namespace Ivra
