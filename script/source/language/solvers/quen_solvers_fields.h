// The property site's read of a plain name key off a Dictionary in place, inline
// where the frames and the general path read fields.
#pragma once

#include <typeinfo>

#include "context/quen_context.h"
#include "language/solvers/quen_solvers.h"
#include "values/quen_var_dictionary.h"

namespace Ivra {

// A variable of a plain name property's name would be the key; most names have
// none (nor a root to look in).
// Inline everywhere: a field read's commonest check, which the compiler would
// otherwise call once the frames read fields in more places.
[[gnu::always_inline]] inline bool quen_names_variable(cQuenContextStated& context,
                                                       const cQuenContextStated::Symbol& symbol) {
  if (const tQuenVarPtr* bound = context.find_scoped_binding(symbol)) return *bound != nullptr;  // no copy
  return context.has_roots() && context.find_variable(symbol);
}

// True when the value is a Dictionary; the dynamic type answers for the common case
// without a virtual call.
[[gnu::always_inline]] inline bool quen_is_dictionary(const cQuenVar& value) {
  return &typeid(value) == &typeid(cQuenVarDictionary) || value.get_type_id() == quen_type_dictionary;
}

// The key's element past the hunter check; inline where fields are read, with the
// search past the remembered place out of line.
[[gnu::always_inline]] inline const tQuenVarPtr* cQuenExpressionSolverPropertyOperation::find_key(
    cQuenContextStated& context, const cQuenVarDictionary& dictionary) const {
  const uint64_t epoch = context.get_reset_epoch();
  if (_key_epoch != epoch) [[unlikely]] check_dictionary_key(context, epoch);
  if (!_key_symbol || quen_names_variable(context, *_key_symbol)) return nullptr;
  const auto* entries = dictionary.get_value_or_null();
  return entries ? entries->find_text(_key_text, _key_hint) : nullptr;
}

[[gnu::always_inline]] inline const tQuenVarPtr* cQuenExpressionSolverPropertyOperation::find_field(
    cQuenContextStated& context, const cQuenVar& object) const {
  if (!quen_caches_enabled() || !quen_is_dictionary(object)) return nullptr;
  return find_key(context, static_cast<const cQuenVarDictionary&>(object));
}

[[gnu::always_inline]] inline const tQuenVarPtr* cQuenExpressionSolverPropertyOperation::find_field_at_hint(
    const cQuenContextStated& context, const cQuenVar& object) const {
  if (!quen_caches_enabled() || &typeid(object) != &typeid(cQuenVarDictionary)) return nullptr;
  if (_key_epoch != context.get_reset_epoch() || !_key_symbol || !_key_symbol->bindings.empty() ||
      context.has_roots()) {
    return nullptr;
  }
  const auto* entries = static_cast<const cQuenVarDictionary&>(object).get_value_or_null();
  return entries ? entries->at_hint(_key_text, _key_hint) : nullptr;
}

}  // namespace Ivra
