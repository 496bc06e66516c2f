// The parse cache: parsed solvers by their token runs, in an open-addressing table
// whose slots keep each run's hash and length, so a probe rejects other runs without
// reading their tokens. A run is kept as a view into a share of the tokens that hold
// it (the running code's, whose solvers share them already): no key is written out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/reading/quen_syntax.h"

namespace Ivra {

class cQuenExpressionSolver;

class cQuenSolverCache {
 public:
  static uint64_t hash(std::string_view key);
  // The hash of a token run, from each token's kind and its text's hash or its number.
  static uint64_t hash(tQuenTokenSpan run);
  // The solver kept under the run, or null.
  const std::shared_ptr<cQuenExpressionSolver>* find(uint64_t hash, tQuenTokenSpan run) const;
  // Keeps the solver unless the run has one already (the first parse of a text holds);
  // `run` lies within `held`, which the entry keeps.
  void insert(uint64_t hash, tQuenSharedTokens held, tQuenTokenSpan run,
              std::shared_ptr<cQuenExpressionSolver> solver);
  // The solver of a number literal of `type` whose value has the word given, shared by
  // every literal of that number the context parses (null until one is kept there).
  std::shared_ptr<cQuenExpressionSolver>& literal(uint32_t type, uint64_t word);
  void clear();
  size_t size() const { return _count; }
  bool empty() const { return _count == 0; }

 private:
  // A slot is 16 bytes, four to a cache line; the keys and solvers sit apart, in the
  // order they came, so that growing the table moves no text.
  struct tSlot {
    uint64_t hash = 0;
    uint32_t length = 0;
    uint32_t entry = 0;  // one past the entry's index; 0 for an empty slot
  };
  struct tEntry {
    tQuenSharedTokens held;
    tQuenTokenSpan run;
    std::shared_ptr<cQuenExpressionSolver> solver;
  };
  size_t index_of(uint64_t hash) const { return static_cast<size_t>(hash) & (_slots.size() - 1); }
  bool holds(const tSlot& slot, uint64_t hash, tQuenTokenSpan run) const {
    return slot.hash == hash && slot.length == run.size() && quen_runs_alike(_entries[slot.entry - 1].run, run);
  }
  void grow();

  // The number literals in an open-addressing table of their own: a parse asks for one
  // per number it reads. A slot with no type is empty.
  struct tLiteral {
    uint64_t word = 0;
    uint32_t type = 0;
    std::shared_ptr<cQuenExpressionSolver> solver;
  };
  void grow_literals();

  std::vector<tSlot> _slots;
  std::vector<tEntry> _entries;
  size_t _count = 0;
  std::vector<tLiteral> _literals;
  size_t _literal_count = 0;
};

}  // namespace Ivra
