// cQuenVarDictionary: scalar data-value keys mapped to shared script values.
#pragma once

#include <map>

#include "dov_value.h"
#include "context/quen_function.h"
#include "values/quen_dictionary_entries.h"
#include "values/quen_var_container_base.h"

namespace Ivra {

using tQuenDictionaryMap = cQuenDictionaryEntries;

// Keeps keyed entries on top of the container base, which supplies the stored map, its null state
// and the access to it. This class adds what depends on keys: comparison, conversion, streaming
// and the member table. New values come from the static creators, of which create_from_dov ends in
// init_from_value.
class cQuenVarDictionary : public _cQuenVarContainer<tQuenDictionaryMap> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_dictionary;
  static const std::string TypeName;
  static constexpr uint32_t ConstraintCount = 1;

  // The context goes unused; it is in the signature because the creating helpers pass it to the
  // constructor.
  cQuenVarDictionary(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : _cQuenVarContainer(scope_depth, flags, constraints) {}

  bool equals(const tQuenVarPtr& other) const override;
  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  cDovValue to_dov() const override;
  std::string to_string() const override;
  tQuenVarList get_elements(cQuenContextStated& context) override;
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
    return clone_container<cQuenVarDictionary>(context, make_mutable, allow_ref);
  }
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  // Elements are reported by key through get_named_children, so the unnamed list stays empty;
  // filling both would report each element twice.
  std::vector<cQuenVar*> get_children() const override { return {}; }
  std::map<std::string, cQuenVar*> get_named_children() const override;

  // With the default flags the new Dictionary is not mutable, and insert, remove_key and merge
  // will refuse it; pass VF_MUTABLE for one that scripts may change.
  static std::shared_ptr<cQuenVarDictionary> init_from_value(cQuenContextStated& context,
                                                             const tQuenDictionaryMap& value,
                                                             int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                                             const tQuenConstraints& constraints = {}) {
    return quen_init_from_value<cQuenVarDictionary>(context, value, scope_depth, flags, constraints);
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
