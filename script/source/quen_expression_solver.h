// cQuenExpressionSolver: an immutable, shared node of an evaluable expression tree.
#pragma once

#include <cstdint>
#include <string>

#include "quen_types.h"

namespace Ivra {

class cQuenExpressionSolver {
 public:
  virtual ~cQuenExpressionSolver() = default;
  virtual int get_kind() const = 0;
  // Solves the expression; `immutables` is the id of the enclosing
  // temporary-immutables guard.
  virtual tQuenVarPtr solve(cQuenContextStated& context, uint64_t immutables) const = 0;
  virtual std::string describe() const = 0;
};

}  // namespace Ivra
