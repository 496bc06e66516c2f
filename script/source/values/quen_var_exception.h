// cQuenVarException: the value through which a script sees a caught exception.
#pragma once

#include "values/quen_exception.h"
#include "context/quen_function.h"
#include "values/quen_var.h"

namespace Ivra {

// Wraps one exception so that scripts can handle it like any other value. The exception is a
// direct member, which is why the value has no null state and why properties can refer to texts
// inside it. Scripts reach those texts through register_properties, C++ callers through
// get_exception.
class cQuenVarException : public cQuenVar {
 public:
  static constexpr uint32_t VarTypeId = quen_type_exception;
  static const std::string TypeName;
  static constexpr uint32_t ConstraintCount = 0;

  cQuenVarException(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : cQuenVar(scope_depth, flags, constraints) {}

  bool is_null() const override { return false; }
  // No Exception equals another, nor even itself, so scripts have to compare the properties
  // instead.
  bool equals(const tQuenVarPtr&) const override { return false; }
  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  cDovValue to_dov() const override;
  std::string to_string() const override { return "(Exception " + std::string(_exception.what()) + ")"; }
  void set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) override;
  // This is the address of the whole exception, whereas the address functions below point at
  // single texts within it.
  void* get_pvalue() override { return &_exception; }
  void bind_to_property(const tQuenVarPtr& host, const InternalPropertyDef& definition) override;
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override;
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;

  const exQuen& get_exception() const { return _exception; }

  static std::shared_ptr<cQuenVarException> init_from_value(cQuenContextStated& context, exQuen exception,
                                                            int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                                            const tQuenConstraints& constraints = {});
  static std::map<std::string, InternalPropertyDef, std::less<>> register_properties(cQuenContextStated& context);
  static cQuenFunctionTable register_members(cQuenContextStated& context);

 private:
  static void* code_address(cQuenVar& host);
  static void* reason_address(cQuenVar& host);
  static void* call_stack_address(cQuenVar& host);

  // Held by value and overwritten in place. Moving it behind a pointer that assignment replaces
  // would leave the property addresses dangling.
  exQuen _exception;
};

}  // namespace Ivra
