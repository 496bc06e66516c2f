// The light script type Light over the engine's cLight, its kind tests and the
// argument readers of its named-parameter constructors.
#pragma once

#include <span>
#include <string>

#include "classes/light.h"
#include "engine/quen_engine_value.h"
#include "engine/quen_light_constructors.h"

namespace Ivra {

class cDovValue;
class cQuenFunctionTable;

class cQuenVarLight : public _cQuenVarEngineValue<cQuenVarLight, cLight> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_light;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  cDovValue to_dov() const override;
  std::string to_string() const override;
  static tQuenProperties register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

template <>
struct cQuenNativeVar<cLight> {
  using type = cQuenVarLight;
};

// The kinds scripts see: a spot when the cutoff is neither 180 nor 0 (NaN is a
// spot); else a point light when the direction is exactly zero; else directional.
bool quen_light_is_spot(const cLight& light);
bool quen_light_is_point(const cLight& light);
bool quen_light_is_directional(const cLight& light);

// A Color, or a String naming a colour or holding a hex code; anything else, or
// a bad code, throws exDovScriptFunctionInvalidParamTypeInternal ("color compatible").
cColor get_light_color_compatible(cQuenContextStated& context, size_t index, const tQuenVarPtr& argument);
// An Integer or a Real as the nearest 32-bit float ("Real_compatible").
float get_light_real_compatible(cQuenContextStated& context, size_t index, const tQuenVarPtr& argument);

// The body every named-parameter constructor of a shape shares; `arguments` are
// the call's arguments in parameter order.
std::shared_ptr<cQuenVarLight> make_light_from_arguments(cQuenContextStated& context, eLightShape shape,
                                                         std::span<const tQuenVarPtr* const> arguments);

// The registrations of the 142 named-parameter constructors, in creation order
// (each in a source file of its own to keep compile times apart).
void _add_light_constructors_small(cQuenContextStated& context, cQuenFunctionTable& table);
void _add_light_constructors_attenuated(cQuenContextStated& context, cQuenFunctionTable& table);
void _add_light_constructors_spot_low(cQuenContextStated& context, cQuenFunctionTable& table);
void _add_light_constructors_spot_high(cQuenContextStated& context, cQuenFunctionTable& table);

}  // namespace Ivra
