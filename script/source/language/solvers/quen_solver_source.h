// The source a solver quotes in its errors: the tokens it was parsed from, as a
// Dov list made when asked for.
#pragma once

#include <cstdint>
#include <memory>

#include "language/reading/quen_syntax.h"

namespace Ivra {

// Most solvers never fail, so the solvers of a parse share one copy of its tokens
// (or the running code's) instead of a list each: a run nested n levels deep would
// otherwise be copied n times.
class cQuenSolverSource {
 public:
  cQuenSolverSource() = default;
  // A list made already (or none).
  cQuenSolverSource(const cDovValue& list);  // NOLINT: a list is a source
  // `size` tokens of `tokens` from `begin`.
  cQuenSolverSource(tQuenSharedTokens tokens, uint32_t begin, uint32_t size)
      : _tokens(std::move(tokens)), _begin(begin), _size(size) {}

  // Made on first use and kept: a solver that fails once often fails again (a throw
  // in a loop).
  const cDovValue& list() const;

 private:
  tQuenSharedTokens _tokens;
  uint32_t _begin = 0;
  uint32_t _size = 0;
  mutable std::shared_ptr<const cDovValue> _made;
};

}  // namespace Ivra
