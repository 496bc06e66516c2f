// The source a solver quotes in its errors: the tokens it was parsed from, as a
// Dov list made on first use.
#pragma once

#include <cstdint>
#include <memory>

#include "language/quen_syntax.h"

namespace Ivra {

// Most solvers never fail, so a parse hands each of its runs a share of one copy
// of its tokens instead of a list of its own: a run nested n levels deep would
// otherwise be copied n times.
class cQuenSolverSource {
 public:
  cQuenSolverSource() = default;
  // A list made already (or none).
  cQuenSolverSource(cDovValue list);  // NOLINT: a list is a source
  // `size` tokens of `tokens` from `begin`.
  cQuenSolverSource(tQuenSharedTokens tokens, uint32_t begin, uint32_t size);

  const cDovValue& list() const;

 private:
  struct tShared;
  std::shared_ptr<tShared> _shared;
};

}  // namespace Ivra
