// cQuenExpressionSolver: an immutable, shared node of an evaluable expression tree.
#pragma once

#include <cstdint>
#include <string>

#include "values/quen_types.h"

namespace Ivra {

struct cQuenOperand;

class cQuenExpressionSolver {
 public:
  virtual ~cQuenExpressionSolver() = default;
  virtual int get_kind() const = 0;
  // Solves the expression; `immutables` is the id of the enclosing
  // temporary-immutables guard.
  virtual tQuenVarPtr solve(cQuenContextStated& context, uint64_t immutables) const = 0;
  // The same, where a Boolean, Integer or Real result may come back as a plain
  // scalar instead of a new value; for consumers that can take either.
  virtual void solve_operand(cQuenContextStated& context, uint64_t immutables, cQuenOperand& result) const;
  virtual std::string describe() const = 0;
};

}  // namespace Ivra
