// cQuenVarArray: the ordered list of shared script values (see cQuenArrayElements).
#pragma once

#include "context/quen_function.h"
#include "values/quen_array_elements.h"
#include "values/quen_var_container_base.h"

namespace Ivra {

// Gives the shared container behaviour an Array type id and name, over a list of script values.
// Assignment with its cycle check, serialization and the deep or shared clone all come from the
// base, and the class adds no state of its own. What it declares are factories that build arrays
// from native lists, dov values or other script values, and the registration of its script
// members.
class cQuenVarArray : public _cQuenVarContainer<cQuenArrayElements> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_array;
  static const std::string TypeName;
  // The single constraint is the element type; an array made with an empty constraint list takes
  // the wildcard restriction.
  static constexpr uint32_t ConstraintCount = 1;

  cQuenVarArray(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : _cQuenVarContainer(scope_depth, flags, constraints) {}

  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
    return clone_container<cQuenVarArray>(context, make_mutable, allow_ref);
  }

  static std::shared_ptr<cQuenVarArray> init_from_value(cQuenContextStated& context, const tQuenVarList& value,
                                                        int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                                        const tQuenConstraints& constraints = {}) {
    // The five arguments select the copying overload, which refuses the reference and external
    // flags before it makes the value.
    return quen_init_from_value<cQuenVarArray>(context, value, scope_depth, flags, constraints);
  }
  // A temporary Array of a list just made, moved in.
  static std::shared_ptr<cQuenVarArray> init_from_value(cQuenContextStated& context, tQuenVarList&& value) {
    // Wrapping the list makes an rvalue of the held type, which selects the moving overload. The
    // result has scope depth -1, so cloning it copies the elements even where references are
    // allowed.
    return quen_init_from_value<cQuenVarArray>(context, cQuenArrayElements(std::move(value)));
  }
  static tQuenVarPtr create_from_dov(cQuenContextStated& context, const cDovValue& value, int32_t scope_depth,
                                     bool is_mutable);
  static tQuenVarPtr create_from_variable(cQuenContextStated& context, const tQuenVarPtr& source,
                                          int32_t scope_depth);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
  // Typed literals, "{" for containers and "(" for Function (quen_initializers.cpp).
  static std::map<std::string, tQuenInitializer, std::less<>> register_arbitrary_initializers(cQuenContextStated& context);
};

}  // namespace Ivra
