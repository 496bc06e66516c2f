// Frames over Array elements and Dictionary keys: the type queries an element site
// repeats on every pass, answered without a virtual call while the site meets the
// kinds it met last, and the in-place reads of elements and keys.
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

#include "values/quen_var.h"
#include "language/solvers/quen_scalar.h"
#include "values/quen_var_array.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

// The type id of the values a site meets, kept with their dynamic type: a value
// of the same dynamic type has the same type id, so only a new kind asks the value.
struct cQuenTypeSeen {
  mutable const std::type_info* kind = nullptr;
  mutable uint32_t type = 0;
  [[gnu::always_inline]] uint32_t of(const cQuenVar& value) const {
    const std::type_info* met = &typeid(value);
    if (met != kind) {
      type = value.get_type_id();
      kind = met;
    }
    return type;
  }
};

// True when the value is an Array; the dynamic type answers for the common case.
[[gnu::always_inline]] inline bool quen_frame_is_array(const cQuenVar& value) {
  return quen_is<cQuenVarArray>(value);
}

// True when the value is of the scalar type given (Integer, Real or Boolean); the
// dynamic type answers for the common case.
[[gnu::always_inline]] inline bool quen_frame_is_scalar(const cQuenVar& value, uint32_t type) {
  const std::type_info& kind = typeid(value);
  const bool plain = type == quen_type_integer ? &kind == &typeid(cQuenVarInteger)
                     : type == quen_type_real  ? &kind == &typeid(cQuenVarReal)
                                               : &kind == &typeid(cQuenVarBoolean);
  return plain || value.get_type_id() == type;
}

// The boxed element of an Array (not null) at `index`, read in place; null for an
// index out of range, a list that keeps numbers alone or a null element.
[[gnu::always_inline]] inline cQuenVar* quen_frame_boxed_element(const cQuenVar& array, long long index) {
  const auto* elements = static_cast<const cQuenVarArray&>(array).get_value_or_null();
  if (!elements || elements->number_type() || index < 0 || static_cast<unsigned long long>(index) >= elements->size()) {
    return nullptr;
  }
  return elements->boxed()[static_cast<size_t>(index)].get();
}

// "=" of a number of the elements' type into an Array that keeps the numbers of
// mutable variables (see cQuenArrayElements::insert_kept): stores the number, as
// the built-in "=" (`op` checked by the caller) stores it into such a variable.
// False, with nothing done, for anything else.
inline bool quen_frame_store_kept(const cQuenVar& array, long long index, const cQuenScalar& value) {
  auto* elements = const_cast<cQuenArrayElements*>(static_cast<const cQuenVarArray&>(array).get_value_or_null());
  if (!elements || elements->number_type() != value.type || !(elements->number_flags() & VF_MUTABLE) || index < 0 ||
      static_cast<unsigned long long>(index) >= elements->size()) {
    return false;
  }
  elements->set_word(static_cast<size_t>(index), quen_scalar_word(value));
  return true;
}

// The element of a Dictionary under an Integer or Real key, found as the core "."
// finds it; null for a missing key or a number of another type.
inline const tQuenVarPtr* quen_frame_number_key_element(const cQuenVar& dictionary, const cQuenScalar& key) {
  const auto* entries = static_cast<const cQuenVarDictionary&>(dictionary).get_value_or_null();
  if (!entries) return nullptr;
  cQuenDictionaryEntries::const_iterator found;
  if (key.type == quen_type_integer) {
    found = entries->find(cDovValue(key.integer));
  } else if (key.type == quen_type_real) {
    found = entries->find(cDovValue(key.real));
  } else {
    return nullptr;
  }
  return found != entries->end() ? &found->second : nullptr;
}

// The same under the text of a String value (none for a null one), compared without
// making a data value of the text, tried first where the site found such a key last.
inline const tQuenVarPtr* quen_frame_text_key_element(const cQuenVar& dictionary, const cQuenVarString& key,
                                                      const cQuenKeyHints& hints) {
  const std::string* text = key.get_value_or_null();
  const auto* entries = static_cast<const cQuenVarDictionary&>(dictionary).get_value_or_null();
  if (!text || !entries) return nullptr;
  const cQuenTextKey found(*text);
  return entries->find_text(found, hints.of(found));
}

}  // namespace Ivra
