// The colour script type Color over the engine's RGBA colour.
#pragma once

#include <string>

#include "classes/color.h"
#include "engine/quen_engine_value.h"

namespace Ivra {

class cDovValue;
class cQuenFunctionTable;

// A new colour is opaque white.
template <>
struct cQuenDefaultValue<cColor> {
  static cColor make() { return cColor(1, 1, 1, 1); }
};

class cQuenVarColor : public _cQuenVarEngineValue<cQuenVarColor, cColor> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_color;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

template <>
struct cQuenNativeVar<cColor> {
  using type = cQuenVarColor;
};

// The colour of a name of the named-colour table (any letter case) or of a hex
// code without prefix; a bad code throws the colour's own std::runtime_error.
cColor quen_color_from_text(const std::string& text);

}  // namespace Ivra
