// The Spline3D script type over the engine's spline cSpline3D.
#pragma once

#include <iosfwd>
#include <string>

#include "engine/quen_engine_value.h"
#include "classes/spline.h"

namespace Ivra {

class cDovValue;
class cQuenFunctionTable;

class cQuenVarSpline3D : public _cQuenVarEngineValue<cQuenVarSpline3D, cSpline3D> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_spline3d;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  // A corrupt count or room becomes exQuenDeserializeParse.
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

template <>
struct cQuenNativeVar<cSpline3D> {
  using type = cQuenVarSpline3D;
};

}  // namespace Ivra
