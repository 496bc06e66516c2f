// The context's symbols by name: an open-addressing table of each name's hash and
// symbol, the symbols apart at fixed addresses (sites keep references to them). A
// look-up that misses reads one run of slots and no symbol.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "context/quen_solver_cache.h"

namespace Ivra {

template <class tSymbol>
class cQuenSymbolTable {
 public:
  tSymbol* find(std::string_view name) const {
    if (_slots.empty()) return nullptr;
    const uint64_t hash = cQuenSolverCache::hash(name);
    const size_t mask = _slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const tSlot& slot = _slots[i];
      if (!slot.symbol) return nullptr;
      if (slot.hash == hash && slot.symbol->name == name) return slot.symbol;
    }
  }

  // The name's symbol, made on its first look-up.
  tSymbol& get(std::string_view name) {
    if ((_count + 1) * 2 > _slots.size()) grow();
    const uint64_t hash = cQuenSolverCache::hash(name);
    const size_t mask = _slots.size() - 1;
    size_t i = hash & mask;
    for (; _slots[i].symbol; i = (i + 1) & mask) {
      if (_slots[i].hash == hash && _slots[i].symbol->name == name) return *_slots[i].symbol;
    }
    tSymbol& symbol = make();
    symbol.name = std::string(name);
    _slots[i] = tSlot{hash, &symbol};
    return symbol;
  }

  // The table is empty before the symbols go, in case their variables' ends look names up.
  // They go in the order they were made, as what they hold did when each had a block of its own.
  void clear() {
    std::fill(_slots.begin(), _slots.end(), tSlot{});
    const std::vector<std::unique_ptr<tSymbol[]>> gone = std::move(_owned);
    const size_t count = std::exchange(_count, 0);
    _owned.clear();
    for (size_t k = 0; k < count; ++k) {
      const tSymbol ended = std::move(gone[k / block_size][k % block_size]);
    }
  }
  cQuenSymbolTable() = default;
  cQuenSymbolTable(const cQuenSymbolTable&) = delete;
  cQuenSymbolTable& operator=(const cQuenSymbolTable&) = delete;
  ~cQuenSymbolTable() { clear(); }

 private:
  struct tSlot {
    uint64_t hash = 0;
    tSymbol* symbol = nullptr;
  };

  // Symbols are made a block at a time: a script that declares many names asks the
  // heap once per block, not once per name.
  static constexpr size_t block_size = 64;
  tSymbol& make() {
    if (_count % block_size == 0) _owned.push_back(std::make_unique<tSymbol[]>(block_size));
    return _owned.back()[_count++ % block_size];
  }

  void grow() {
    const std::vector<tSlot> old = std::move(_slots);
    _slots.assign(old.empty() ? 64 : old.size() * 2, tSlot{});
    const size_t mask = _slots.size() - 1;
    for (const tSlot& from : old) {
      if (!from.symbol) continue;
      size_t i = from.hash & mask;
      while (_slots[i].symbol) i = (i + 1) & mask;
      _slots[i] = from;
    }
  }

  std::vector<tSlot> _slots;
  std::vector<std::unique_ptr<tSymbol[]>> _owned;  // full blocks, and the last one in use
  size_t _count = 0;
};

}  // namespace Ivra
