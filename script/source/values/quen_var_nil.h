// cQuenVarNil and the one shared Nil value that stands for every missing result.
#pragma once

#include "values/quen_var.h"

namespace Ivra {

class cQuenVarNil : public cQuenVar {
 public:
  static constexpr uint32_t VarTypeId = quen_type_nil;
  static const std::string TypeName;
  static constexpr uint32_t ConstraintCount = 0;

  cQuenVarNil(cQuenContextStated& context, int32_t scope_depth, uint32_t flags,
              const tQuenConstraints& constraints);
  // The shared Nil: no context, scope depth -1, no flags.
  cQuenVarNil();

  bool is_null() const override { return true; }
  bool equals(const tQuenVarPtr&) const override { return false; }
  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  cDovValue to_dov() const override;
  std::string to_string() const override { return "Nil"; }
  void set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) override;
  void* get_pvalue() override;
  void bind_to_property(const tQuenVarPtr& host, const InternalPropertyDef& definition) override;
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override;
  void serialize(cQuenContextStated&, std::ostream&) override {}
  void deserialize(cQuenContextStated&, std::istream&) override {}
};

// The shared Nil value, made on first use and alive until exit.
const tQuenVarPtr& get_shared_nil();

}  // namespace Ivra
