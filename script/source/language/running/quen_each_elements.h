// The elements a for-each visits: the container's elements at its start, an Array
// that keeps numbers alone read as its numbers, without a value object for each.
#pragma once

#include <cstdint>
#include <vector>

#include "context/quen_context.h"
#include "language/solvers/quen_scalar.h"

namespace Ivra {

class cQuenEachElements {
 public:
  // As get_elements gives them now (the body may change the container after).
  cQuenEachElements(cQuenContextStated& context, cQuenVar& container);

  size_t size() const { return _type ? _words.size() : _boxed.size(); }
  // True when the container kept numbers (see number).
  bool numbers() const { return _type != 0; }
  // The number of element `i` when the container kept numbers; false otherwise.
  bool number(size_t i, cQuenScalar& out) const {
    if (!_type) return false;
    out = number_at(i);
    return true;
  }
  // Element `i` as get_elements gives it: for a number, a new temporary of it (in `room`).
  const tQuenVarPtr& value(cQuenContextStated& context, size_t i, tQuenVarPtr& room) const {
    return _type ? boxed(context, i, room) : _boxed[i];
  }

 private:
  cQuenScalar number_at(size_t i) const;
  const tQuenVarPtr& boxed(cQuenContextStated& context, size_t i, tQuenVarPtr& room) const;

  tQuenVarList _boxed;
  std::vector<int64_t> _words;
  uint32_t _type = 0;
};

}  // namespace Ivra
