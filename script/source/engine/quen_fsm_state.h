// Script-written machine states: cScriptableFSMState runs script functions from
// its dictionary; FSMState is the script type through which a callback sees it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "classes/fsm_state.h"
#include "engine/quen_engine_value.h"

namespace Ivra {

class cDovValue;
class cQuenFunction;
class cQuenFunctionTable;

class cScriptableFSMState : public cFSMState, public std::enable_shared_from_this<cScriptableFSMState> {
 public:
  using tProperties = std::map<std::string, tQuenVarPtr>;

  // Takes the callbacks from the dictionary: a callback key whose value is not a
  // Function is refused with exQuenTypeError. Of the host (the machine's
  // variable) only its scope depth and flags are kept: the machine holds its
  // states, so a state holding the machine would keep both alive for ever.
  void initialize(const tQuenVarPtr& host, cQuenContextStated& context, tProperties properties);

  std::shared_ptr<cFSMState> clone() const override;
  void on_begin() override;
  void on_finish() override;
  std::string on_action(const std::string& action) override;
  std::string update(int first, int second, float delta) override;

  // The dictionary's own variable; an absent name throws exQuenPropertyNotFound.
  const tQuenVarPtr& get_property(cQuenContextStated& context, const std::string& name) const;
  bool contains_key(const std::string& name) const { return _properties.count(name) != 0; }
  // A new FSMState value referring to this state, as `this` of a callback.
  tQuenVarPtr make_state_variable();

 private:
  tQuenVarPtr call(const std::shared_ptr<cQuenFunction>& function, const tQuenVarPtr& argument);
  // The same with a Real argument given as its number (an update runs every frame).
  tQuenVarPtr call(const std::shared_ptr<cQuenFunction>& function, double argument);
  void run_nil_callback(const std::shared_ptr<cQuenFunction>& function, const char* message);
  // A callback's result as a text: a String, or Nil (none).
  std::string text_result(const tQuenVarPtr& result, const char* message);

  std::shared_ptr<cQuenFunction> _on_begin;
  std::shared_ptr<cQuenFunction> _on_finish;
  std::shared_ptr<cQuenFunction> _on_action;
  std::shared_ptr<cQuenFunction> _on_update;
  int32_t _host_depth = -1;
  uint32_t _host_flags = VF_NONE;
  cQuenContextStated* _context = nullptr;
  tProperties _properties;
};

class cQuenVarFSMState : public cQuenVar_RefPtr<cScriptableFSMState> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_fsm_state;
  static constexpr uint32_t ConstraintCount = 0;
  static const std::string TypeName;

  cQuenVarFSMState(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : cQuenVar_RefPtr(scope_depth, flags, constraints) {}

  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  cDovValue to_dov() const override;
  std::string to_string() const override { return "[FSMState]"; }
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
    return clone_as<cQuenVarFSMState>(context, make_mutable, allow_ref);
  }
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;

  // The state referred to; a value that refers to none throws exQuenNullReference.
  cScriptableFSMState& get_state(cQuenContextStated& context) const;

  static cQuenFunctionTable register_members(cQuenContextStated& context);
};

// The value a state's dictionary holds under a name, itself (not a copy): the
// body of "read_property", the "." of an FSMState and a String.
tQuenVarPtr quen_read_fsm_state_property(cQuenContextStated& context, const cQuenVarFSMState& state,
                                         const std::string& name);

// Binds "read_property" alone, for contexts without the mathematics library
// (which binds it in its own place).
void register_fsm_state_operators(cQuenContextStated& context);

}  // namespace Ivra
