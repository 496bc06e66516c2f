// Frames: the variable a name site found last, kept while the name's bindings stand.
#pragma once

#include <cstdint>

#include "context/quen_context.h"

namespace Ivra {

// A binding changes only with the symbol's version, and holds its variable while it
// stands: the variable found stays the one the name finds until the version moves
// (or a root dictionary comes to hide the bottom scope it was bound in). Its type is
// kept with it, as the same object keeps its type.
struct cQuenNameSeen {
  mutable cQuenVar* variable = nullptr;
  mutable uint64_t version = 0;
  mutable uint32_t type = 0;
  mutable bool at_bottom = false;  // bound in the bottom scope, which a root hides

  // What find_scoped_variable finds for the symbol, with its type id in `type`.
  [[gnu::always_inline]] cQuenVar* find(const cQuenContextStated& context,
                                        const cQuenContextStated::Symbol& symbol) const {
    if (cQuenVar* kept = still(context, symbol)) return kept;
    return find_again(context, symbol);
  }
  // The variable found last while it is still the one the name finds; else null,
  // with nothing looked for.
  [[gnu::always_inline]] cQuenVar* still(const cQuenContextStated& context,
                                         const cQuenContextStated::Symbol& symbol) const {
    return variable && symbol.version == version && !(at_bottom && context.has_roots()) ? variable : nullptr;
  }

 private:
  [[gnu::noinline]] cQuenVar* find_again(const cQuenContextStated& context,
                                         const cQuenContextStated::Symbol& symbol) const {
    variable = context.find_scoped_variable(symbol);
    if (variable) {
      version = symbol.version;
      at_bottom = symbol.bindings.back().scope == 0;
      type = variable->get_type_id();
    }
    return variable;
  }
};

}  // namespace Ivra
