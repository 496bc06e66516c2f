// The Matrix script type over the engine's 3x3 matrix cMatrix3D.
#pragma once

#include <string>

#include "classes/matrix.h"
#include "engine/quen_engine_value.h"

namespace Ivra {

class cDovValue;
class cQuenFunctionTable;

class cQuenVarMatrix : public _cQuenVarEngineValue<cQuenVarMatrix, cMatrix3D> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_matrix;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

template <>
struct cQuenNativeVar<cMatrix3D> {
  using type = cQuenVarMatrix;
};

// The names the String constructor takes, for the reference.
std::span<const char* const> quen_matrix_names();

}  // namespace Ivra
