// The property site's read of a plain name key off a Dictionary in place, inline
// where the frames and the general path read fields.
#pragma once

#include "context/quen_context.h"
#include "language/quen_solvers.h"
#include "values/quen_var_dictionary.h"

namespace Ivra {

// A variable of a plain name property's name would be the key; most names have
// none (nor a root to look in).
inline bool quen_names_variable(cQuenContextStated& context, const cQuenContextStated::Symbol& symbol) {
  if (const tQuenVarPtr* bound = context.find_scoped_binding(symbol)) return *bound != nullptr;  // no copy
  return context.has_roots() && context.find_variable(symbol);
}

// The key's element past the hunter check.
inline const tQuenVarPtr* cQuenExpressionSolverPropertyOperation::find_key(cQuenContextStated& context,
                                                                           const cQuenVarDictionary& dictionary) const {
  const uint64_t epoch = context.get_reset_epoch();
  if (_key_epoch != epoch) [[unlikely]] check_dictionary_key(context, epoch);
  if (!_key_symbol || quen_names_variable(context, *_key_symbol)) return nullptr;
  const auto* entries = dictionary.get_value_or_null();
  return entries ? entries->find_text({_key_symbol->name, _key_hash, _key_head}, _key_hint) : nullptr;
}

inline const tQuenVarPtr* cQuenExpressionSolverPropertyOperation::find_field(cQuenContextStated& context,
                                                                             const cQuenVar& object) const {
  if (!quen_caches_enabled() || object.get_type_id() != quen_type_dictionary) return nullptr;
  return find_key(context, static_cast<const cQuenVarDictionary&>(object));
}

}  // namespace Ivra
