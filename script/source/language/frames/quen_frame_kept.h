// Frames: the operands a statement program's call steps keep while the statement
// runs, made in place only as many as are used (a program run makes none otherwise).
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "language/frames/quen_frame.h"

namespace Ivra {

// Call results a statement keeps, each with the node it is of (or none), so that
// the tree running the statement again takes them where it would run the call.
template <class tNode, uint32_t tCount>
class cQuenFrameKept {
 public:
  cQuenFrameKept() = default;
  ~cQuenFrameKept() { clear(); }
  cQuenFrameKept(const cQuenFrameKept&) = delete;
  cQuenFrameKept& operator=(const cQuenFrameKept&) = delete;

  static constexpr uint32_t capacity = tCount;
  uint32_t size() const { return _count; }
  cQuenFrameOperand& operator[](uint32_t i) { return *std::launder(reinterpret_cast<cQuenFrameOperand*>(&_kept[i].room)); }

  cQuenFrameOperand& push(const tNode* node) {
    new (&_kept[_count].room) cQuenFrameOperand();
    _kept[_count].node = node;
    ++_untaken;
    return (*this)[_count++];
  }
  void clear() {
    for (; _count > 0; --_count) (*this)[_count - 1].~cQuenFrameOperand();
    _untaken = 0;
  }
  // The operand at `i`, to be moved out by its one taker (no node takes it then).
  cQuenFrameOperand& take_at(uint32_t i) {
    if (_kept[i].node) --_untaken;
    _kept[i].node = nullptr;
    return (*this)[i];
  }
  // The operand kept for the node, moved out once; false for none.
  bool take(const tNode* node, cQuenFrameOperand& out) {
    for (uint32_t i = 0; i < _count; ++i) {
      if (_kept[i].node != node) continue;
      _kept[i].node = nullptr;
      --_untaken;
      out = std::move((*this)[i]);
      return true;
    }
    return false;
  }
  bool all_taken() const { return _untaken == 0; }

 private:
  struct alignas(cQuenFrameOperand) cRoom {
    unsigned char bytes[sizeof(cQuenFrameOperand)];
  };
  // The counts first: set on every run, next to what the runs set before them; each
  // result then with its node, so that a statement keeping one writes no line more.
  uint32_t _count = 0;
  uint32_t _untaken = 0;
  struct cEntry {
    const tNode* node;
    cRoom room;
  };
  cEntry _kept[tCount];
};

}  // namespace Ivra
