// cQuenVarType: a value naming a registered type; calling it runs the type's _Ctor.
#pragma once

#include "context/quen_function.h"
#include "values/quen_var.h"

namespace Ivra {

// Stores a type id directly in the object, where the other value types keep their value in a base
// class. With no separate storage to point at, get_pvalue and bind_to_property throw, and
// get_value needs no context. Calling the value goes through find_function, which yields a
// constructor of the type held or an empty pointer.
class cQuenVarType : public cQuenVar {
 public:
  static constexpr uint32_t VarTypeId = quen_type_type;
  static const std::string TypeName;
  static constexpr uint32_t ConstraintCount = 0;

  cQuenVarType(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : cQuenVar(scope_depth, flags, constraints) {}

  // There is no null state: even a newly built value already names a type, the wildcard.
  bool is_null() const override { return false; }
  bool equals(const tQuenVarPtr& other) const override;
  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  cDovValue to_dov() const override;
  std::string to_string() const override;
  void set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) override;
  void* get_pvalue() override;
  void bind_to_property(const tQuenVarPtr& host, const InternalPropertyDef& definition) override;
  tQuenVarPtr find_function(cQuenContextStated& context, std::span<const uint32_t> argument_types) override;
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override;
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  std::string describe_summary(cQuenContextStated& context) const override;

  uint32_t get_value() const { return _held; }
  // Stores the id as given, without looking it up, and tests neither flags nor mutability.
  void set_value(uint32_t type_id) { _held = type_id; }

  static std::shared_ptr<cQuenVarType> init_from_value(cQuenContextStated& context, uint32_t type_id,
                                                       int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                                       const tQuenConstraints& constraints = {});
  static cQuenFunctionTable register_members(cQuenContextStated& context);

 private:
  uint32_t _held = quen_type_wildcard;
};

}  // namespace Ivra
