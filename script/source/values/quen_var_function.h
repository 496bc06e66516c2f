// cQuenVarFunction (one callable) and cQuenVarFunctionGroup (overloads of one name).
#pragma once

#include "context/quen_function.h"
#include "values/quen_var_basic.h"

namespace Ivra {

// Makes callables usable as script values: the first class wraps one shared cQuenFunction, the
// second holds a whole cQuenFunctionTable as its value. Both override find_function, so code that
// resolves a call passes the argument type ids to either and gets back a value, without caring
// whether one callable or a set of overloads lies behind the name. Both also plug their own type
// into the shared clone and creation helpers, which keeps flags, scope depth and constraints
// handled as in the other value types.
class cQuenVarFunction : public cQuenVar_RefPtr<cQuenFunction> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_function;
  static const std::string TypeName;
  static constexpr uint32_t ConstraintCount = 1;

  // The context goes unused, but creators pass it first, as make_shared does in
  // cQuenVarType::find_function. No function is taken here: that caller binds one afterwards with
  // set_ref.
  cQuenVarFunction(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : cQuenVar_RefPtr(scope_depth, flags, constraints) {}

  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  cDovValue to_dov() const override;
  std::string to_string() const override;
  tQuenVarPtr find_function(cQuenContextStated& context, std::span<const uint32_t> argument_types) override;
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
    return clone_as<cQuenVarFunction>(context, make_mutable, allow_ref);
  }
  // The function's record goes out before its body. A natively bound body refuses to be written,
  // so the call can throw exQuenInvalidType with the record already in the stream.
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  std::string describe_type_parameters(cQuenContextStated& context) const override;
  std::string describe_summary(cQuenContextStated& context) const override;
  bool is_expandable() const override;
  // Takes another variable, not a bare cQuenFunction, and so follows the same assignment rules as
  // set_from_variable.
  void set_value(cQuenContextStated& context, const tQuenVarPtr& rvalue) { set_from_variable(context, rvalue); }

  // Typed literals, "{" for containers and "(" for Function (quen_initializers.cpp).
  static std::map<std::string, tQuenInitializer, std::less<>> register_arbitrary_initializers(cQuenContextStated& context);
  static std::shared_ptr<cQuenVarFunction> init_from_value(cQuenContextStated& context,
                                                           const std::shared_ptr<cQuenFunction>& function,
                                                           int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                                           const tQuenConstraints& constraints = {});
};

// The table itself is the value here, where cQuenVarFunction only points to its function.
// Overloads are told apart by prototype: "twice" can exist once for Integer and once for Real, but
// a second Integer version is refused whatever its parameter is called.
class cQuenVarFunctionGroup : public cQuenVar_Basic<cQuenFunctionTable> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_function_group;
  static const std::string TypeName;
  static constexpr uint32_t ConstraintCount = 1;

  cQuenVarFunctionGroup(cQuenContextStated&, int32_t scope_depth, uint32_t flags,
                        const tQuenConstraints& constraints)
      : cQuenVar_Basic(scope_depth, flags, constraints) {}

  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  cDovValue to_dov() const override;
  std::string to_string() const override;
  tQuenVarPtr find_function(cQuenContextStated& context, std::span<const uint32_t> argument_types) override;
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
    return clone_as<cQuenVarFunctionGroup>(context, make_mutable, allow_ref);
  }
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  std::string describe_summary(cQuenContextStated& context) const override;
  std::string describe_content(cQuenContextStated& context) const override;
  // True even for an empty table, which can occur: a bind that fails after fetching its group
  // leaves the group behind without overloads.
  bool is_expandable() const override { return true; }

  // Adds one overload; false, changing nothing, when the same prototype is there.
  bool add_function(cQuenContextStated& context, const std::shared_ptr<cQuenFunction>& function);

  static std::shared_ptr<cQuenVarFunctionGroup> init_from_value(cQuenContextStated& context,
                                                                const cQuenFunctionTable& value,
                                                                int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                                                const tQuenConstraints& constraints = {}) {
    return quen_init_from_value<cQuenVarFunctionGroup>(context, value, scope_depth, flags, constraints);
  }
};

}  // namespace Ivra
