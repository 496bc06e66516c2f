// The context's symbols by name: an open-addressing table of each name's hash and
// symbol, the symbols apart at fixed addresses (sites keep references to them). A
// look-up that misses reads one run of slots and no symbol.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
    if ((_owned.size() + 1) * 2 > _slots.size()) grow();
    const uint64_t hash = cQuenSolverCache::hash(name);
    const size_t mask = _slots.size() - 1;
    size_t i = hash & mask;
    for (; _slots[i].symbol; i = (i + 1) & mask) {
      if (_slots[i].hash == hash && _slots[i].symbol->name == name) return *_slots[i].symbol;
    }
    auto symbol = std::make_unique<tSymbol>();
    symbol->name = std::string(name);
    _owned.push_back(std::move(symbol));
    _slots[i] = tSlot{hash, _owned.back().get()};
    return *_owned.back();
  }

  // The table is empty before the symbols go, in case their variables' ends look names up.
  void clear() {
    std::fill(_slots.begin(), _slots.end(), tSlot{});
    const std::vector<std::unique_ptr<tSymbol>> gone = std::move(_owned);
    _owned.clear();
  }

 private:
  struct tSlot {
    uint64_t hash = 0;
    tSymbol* symbol = nullptr;
  };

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
  std::vector<std::unique_ptr<tSymbol>> _owned;
};

}  // namespace Ivra
