// cQuenVarSet: a collection of distinct value objects (unique by identity).
#pragma once

#include <set>

#include "context/quen_function.h"
#include "values/quen_var_container_base.h"

namespace Ivra {

using tQuenSetValue = std::set<tQuenVarPtr>;

// std::set orders these pointers by address, so identity decides what counts as a duplicate: two
// separate Integer values that both hold 1 are two elements, while adding one object twice keeps
// one. Iterating the std::set follows addresses, not the order of insertion, and may differ
// between runs.
class cQuenVarSet : public _cQuenVarContainer<tQuenSetValue> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_set;
  static const std::string TypeName;
  static constexpr uint32_t ConstraintCount = 1;

  cQuenVarSet(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : _cQuenVarContainer(scope_depth, flags, constraints) {}

  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
    return clone_container<cQuenVarSet>(context, make_mutable, allow_ref);
  }

  // Goes through the creator that the scalars and function groups use, with the same defaults.
  // Pass VF_MUTABLE for a set that add and merge may change, since both ask for a mutable host.
  static std::shared_ptr<cQuenVarSet> create(cQuenContextStated& context, const tQuenSetValue& elements,
                                             int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                             const tQuenConstraints& constraints = {}) {
    return quen_init_from_value<cQuenVarSet>(context, elements, scope_depth, flags, constraints);
  }
  static tQuenVarPtr create_from_variable(cQuenContextStated& context, const tQuenVarPtr& source,
                                          int32_t scope_depth);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
  // Typed literals, "{" for containers and "(" for Function (quen_initializers.cpp).
  static std::map<std::string, tQuenInitializer, std::less<>> register_arbitrary_initializers(cQuenContextStated& context);
};

}  // namespace Ivra
