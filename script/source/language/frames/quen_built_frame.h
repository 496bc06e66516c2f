// The frame form of a body or loop held for one reset epoch, and when a build that
// gave none is tried again: one policy for function bodies, hosted bodies and loops.
#pragma once

#include <cstdint>
#include <memory>

namespace Ivra {

struct cQuenFrameCode;

// A build that gave no frame may succeed later, once what was not parsed then has
// run (a branch first reached late): it is tried at each of the first `eager`
// chances, then at each doubling of the chances, until a build says that no later
// one can succeed. None is due before the chance `first`.
class cQuenFrameTries {
 public:
  explicit constexpr cQuenFrameTries(uint16_t eager, uint16_t first = 1) : _eager(eager), _first(first) {}
  // Counts a chance; true when a build is due at it.
  bool due() {
    if (_given_up) return false;
    if (_chances < UINT32_MAX) ++_chances;  // past that, no chance is a doubling
    if (_chances < _first) return false;
    return _chances <= _eager || (_chances & (_chances - 1)) == 0;
  }
  // The next chance is due even before the chance `first`.
  void hasten() {
    if (waiting()) _chances = _first - 1;
  }
  // True while a chance before `first` is next.
  bool waiting() const { return !_given_up && _chances + 1 < _first; }
  void give_up() { _given_up = true; }
  bool given_up() const { return _given_up; }
  void reset() {
    _chances = 0;
    _given_up = false;
  }

 private:
  uint32_t _chances = 0;
  uint16_t _eager;
  uint16_t _first;
  bool _given_up = false;
};

// A frame (or none yet) for the reset epoch recorded, with the tries made for it.
struct cQuenBuiltFrame {
  explicit cQuenBuiltFrame(uint16_t eager, uint16_t first = 1) : tries(eager, first) {}
  std::shared_ptr<const cQuenFrameCode> frame;
  uint64_t epoch = 0;
  cQuenFrameTries tries;

  const cQuenFrameCode* get(uint64_t at) const { return epoch == at ? frame.get() : nullptr; }
  void clear() {
    frame.reset();
    tries.reset();
  }
};

}  // namespace Ivra
