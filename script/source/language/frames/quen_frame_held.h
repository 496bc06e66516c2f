// Frames: what a number program's registers hold as it is lowered, so that a load
// of a parameter or local into a register that already holds its number is no step,
// and one whose number another register holds is a copy of it.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace Ivra {

// Per register: the parameter or local whose number it holds on every way the
// program reaches the step being lowered, with the type it was read as. Only the
// program's own steps (loads, operators, jumps, levels) keep that; any other step
// (a store, a call, a tree step) forgets all: general code may change either. A
// jump keeps what held when it was lowered, and its landing keeps what all its
// ways agree on; a loop's passes begin with nothing held (their jump back).
class cQuenHeldRegisters {
 public:
  static constexpr uint32_t count = 24;  // a program's registers (quen_program_registers)
  enum class eKind : uint8_t { none, local, parameter };
  struct cHeld {
    eKind kind = eKind::none;
    uint32_t index = 0;
    uint32_t type = 0;
    bool operator==(const cHeld&) const = default;
  };
  using tState = std::array<cHeld, count>;

  bool holds(uint32_t reg, const cHeld& held) const {
    return reg < count && held.kind != eKind::none && _now[reg] == held;
  }
  // A register that holds the number; count for none.
  uint32_t holder(const cHeld& held) const {
    uint32_t reg = 0;
    while (reg < count && !holds(reg, held)) ++reg;
    return reg;
  }
  void set(uint32_t reg, const cHeld& held) {
    if (reg < count) _now[reg] = held;
  }
  void written(uint32_t reg) {
    _undo = {reg, reg < count ? _now[reg] : cHeld{}};
    set(reg, {});
  }
  // The step last written no longer writes its register (a comparison made a jump).
  void unwritten() { set(_undo.first, _undo.second); }
  // A store into the local (or a parameter): no register holds its number any more.
  void stored(eKind kind, uint32_t index) {
    for (cHeld& held : _now) {
      if (held.kind == kind && held.index == index) held = {};
    }
  }
  void forget() { _now.fill({}); }
  // The jump lowered at step `at` keeps what holds now.
  void jumped(uint32_t at) { _jumps.emplace_back(at, _now); }
  // The jump at `at` lands at `here`; `falls`: the step before `here` goes on to it.
  void landed(uint32_t at, uint32_t here, bool falls) {
    const tState* kept = nullptr;
    for (const auto& [jump, state] : _jumps) {
      if (jump == at) kept = &state;
    }
    const bool first = _merged != here;
    _merged = here;
    if (!kept) return forget();
    if (first && !falls) {
      _now = *kept;
      return;
    }
    for (uint32_t reg = 0; reg < count; ++reg) {
      if (!(_now[reg] == (*kept)[reg])) _now[reg] = {};
    }
  }
  // What holds at a point, to go back to when the steps lowered after it are dropped.
  struct cMark {
    tState now;
    uint32_t merged;
  };
  cMark mark() const { return {_now, _merged}; }
  // The steps from `from` on dropped, back at `mark`: their jumps' states go; a landing
  // merged since (whose jump stays patched) leaves nothing held.
  void dropped_from(uint32_t from, const cMark& mark) {
    std::erase_if(_jumps, [from](const auto& jump) { return jump.first >= from; });
    if (_merged != mark.merged) return forget();
    _now = mark.now;
  }
  // The step `erased` taken out: the jumps after it move back.
  void erased(uint32_t erased) {
    for (auto& jump : _jumps) {
      if (jump.first > erased) --jump.first;
    }
    if (_merged != UINT32_MAX && _merged > erased) --_merged;
  }

 private:
  tState _now{};
  std::vector<std::pair<uint32_t, tState>> _jumps;
  uint32_t _merged = UINT32_MAX;  // the landing last merged into _now
  std::pair<uint32_t, cHeld> _undo{count, {}};  // the register last written, and what it held
};

}  // namespace Ivra
