// The state machine script type FSM over the engine's cFSM, with its literal
// FSM { Name: { key: expression, ... }, ... }.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "classes/fsm.h"
#include "context/quen_context.h"
#include "engine/quen_engine_value.h"

namespace Ivra {

class cDovValue;
class cQuenFunctionTable;

class cQuenVarFSM : public _cQuenVarEngineValue<cQuenVarFSM, cFSM> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_fsm;
  static const std::string TypeName;
  using _cQuenVarEngineValue::_cQuenVarEngineValue;

  // A machine equals nothing, not even itself.
  bool equals(const tQuenVarPtr&) const override { return false; }
  cDovValue to_dov() const override;
  std::string to_string() const override { return "[FSM]"; }
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;

  static tQuenProperties register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
  static std::map<std::string, cQuenContextStated::tInitializer, std::less<>> register_arbitrary_initializers(
      cQuenContextStated& context);

  // The literal after its opening "{"; leaves the position on the closing "}".
  static tQuenVarPtr parse_literal(cQuenContextStated& context, int& position, std::span<const cDovValue> tokens,
                                   bool is_mutable, bool is_ref, const tQuenConstraints& constraints, bool scan_only);
};

template <>
struct cQuenNativeVar<cFSM> {
  using type = cQuenVarFSM;
};

}  // namespace Ivra
