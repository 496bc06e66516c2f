// Frames over Array elements: the type queries an element site repeats on every
// pass, answered without a virtual call while the site meets the kinds it met last.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "values/quen_var.h"
#include "values/quen_var_array.h"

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
  return &typeid(value) == &typeid(cQuenVarArray) || value.get_type_id() == quen_type_array;
}

// The boxed element of an Array (not null) at `index`, read in place; null for an
// index out of range, a list that keeps numbers alone or a null element.
[[gnu::always_inline]] inline cQuenVar* quen_frame_boxed_element(const cQuenVar& array, long long index) {
  const auto* elements = static_cast<const cQuenVarArray&>(array).get_value_or_null();
  if (!elements || elements->compact_type() || index < 0 || static_cast<unsigned long long>(index) >= elements->size()) {
    return nullptr;
  }
  return elements->boxed()[static_cast<size_t>(index)].get();
}

}  // namespace Ivra
