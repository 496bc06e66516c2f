// The parse cache: parsed solvers by the key text of their tokens, in an open-addressing
// table whose slots keep each key's hash and length, so a probe rejects other keys
// without reading their text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Ivra {

class cQuenExpressionSolver;

class cQuenSolverCache {
 public:
  static uint64_t hash(std::string_view key);
  // The solver kept under the key, or null.
  const std::shared_ptr<cQuenExpressionSolver>* find(uint64_t hash, std::string_view key) const;
  // Keeps the solver unless the key has one already (the first parse of a text holds).
  void insert(uint64_t hash, std::string key, std::shared_ptr<cQuenExpressionSolver> solver);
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
    std::string key;
    std::shared_ptr<cQuenExpressionSolver> solver;
  };
  size_t index_of(uint64_t hash) const { return static_cast<size_t>(hash) & (_slots.size() - 1); }
  bool holds(const tSlot& slot, uint64_t hash, std::string_view key) const {
    return slot.hash == hash && slot.length == key.size() && _entries[slot.entry - 1].key == key;
  }
  void grow();

  std::vector<tSlot> _slots;
  std::vector<tEntry> _entries;
  size_t _count = 0;
};

}  // namespace Ivra
