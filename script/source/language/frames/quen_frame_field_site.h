// cQuenFieldSite: a frame field's key for a reset epoch, and where the key sat in
// the last Dictionary array it was found in, checked before the site's solver.
#pragma once

#include <cstdint>

#include "values/quen_dictionary_entries.h"

namespace Ivra {

// Taken from the property solver once it has found its key read for the epoch
// (the key is the field's name of 1 to 16 bytes, fixed for the epoch), so that a
// read in place compares the array's key with words kept beside the node alone.
// The place follows the solver's: the site takes it again each time it misses.
struct cQuenFieldSite {
  mutable uint64_t epoch = ~uint64_t{0};  // no epoch's: not taken
  mutable cQuenTextKey key;
  mutable uint32_t hint = 0;

  [[gnu::always_inline]] bool taken_for(uint64_t now) const { return epoch == now; }
  // The element where the place holds the key in `entries`' array; null elsewhere.
  [[gnu::always_inline]] const tQuenVarPtr* at(const cQuenDictionaryEntries& entries) const {
    return entries.at_name_hint(key, hint);
  }
  // Taken for `now` where the key is a name of 1 to 16 bytes; else left untaken.
  void take(uint64_t now, const cQuenTextKey& name, uint32_t place) const {
    if (name.text.empty() || name.text.size() > 2 * sizeof(uint64_t)) return;
    epoch = now;
    key = name;
    hint = place;
  }
};

}  // namespace Ivra
