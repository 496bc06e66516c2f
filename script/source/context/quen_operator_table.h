// The context's operator overloads by operator code and operand types, in one
// open-addressing table: a first run of an operator site looks one up, and a lookup
// mostly reads the one cache line its hash names instead of a tree's path of nodes.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

namespace Ivra {

class cQuenFunction;

class cQuenOperatorTable {
 public:
  // The overload under `op` and `operands` (the operand type ids packed in a word), or null.
  const std::shared_ptr<cQuenFunction>* find(uint32_t op, uint64_t operands) const {
    if (_count == 0) return nullptr;
    for (size_t i = index_of(op, operands);; i = (i + 1) & (_slots.size() - 1)) {
      const tSlot& slot = _slots[i];
      if (!slot.function) return nullptr;
      if (slot.operands == operands && slot.op == op) return &slot.function;
    }
  }
  // Adds the overload; the caller has made sure that none is kept under the key.
  void insert(uint32_t op, uint64_t operands, std::shared_ptr<cQuenFunction> function) {
    if ((_count + 1) * 4 > _slots.size() * 3) grow();
    place(op, operands, std::move(function));
    ++_count;
  }
  void clear() {
    _slots.clear();
    _count = 0;
  }

 private:
  struct tSlot {
    uint64_t operands = 0;
    uint32_t op = 0;
    std::shared_ptr<cQuenFunction> function;  // null: a free slot
  };
  size_t index_of(uint32_t op, uint64_t operands) const {
    const uint64_t h = (operands ^ (uint64_t{op} << 58 | op)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> _shift);
  }
  void place(uint32_t op, uint64_t operands, std::shared_ptr<cQuenFunction> function) {
    size_t i = index_of(op, operands);
    while (_slots[i].function) i = (i + 1) & (_slots.size() - 1);
    _slots[i] = {operands, op, std::move(function)};
  }
  void grow() {
    std::vector<tSlot> old = std::move(_slots);
    const size_t size = old.empty() ? 64 : old.size() * 2;
    _slots.assign(size, tSlot{});
    _shift = 64 - std::countr_zero(size);
    for (auto& slot : old) {
      if (slot.function) place(slot.op, slot.operands, std::move(slot.function));
    }
  }

  std::vector<tSlot> _slots;  // a power of two long, at most three quarters taken
  size_t _count = 0;
  int _shift = 64;
};

}  // namespace Ivra
