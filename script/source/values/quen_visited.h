// cQuenVisited: the values a reach walk has visited, the first few kept inline.
#pragma once

#include <cstdint>
#include <unordered_set>

namespace Ivra {

class cQuenVar;

// Most walks meet a handful of containers (a record and the records it nests): those
// are kept in a small array searched in turn, so such a walk allocates nothing; a
// longer walk goes on in a hash set.
class cQuenVisited {
 public:
  // True when `value` had not been visited; it counts as visited from now on.
  bool insert(const cQuenVar* value) {
    for (uint32_t i = 0; i < _count; ++i) {
      if (_inline[i] == value) return false;
    }
    if (_count < kInline) {
      _inline[_count++] = value;
      return true;
    }
    return _more.insert(value).second;
  }

 private:
  static constexpr uint32_t kInline = 16;
  const cQuenVar* _inline[kInline];
  uint32_t _count = 0;
  std::unordered_set<const cQuenVar*> _more;
};

}  // namespace Ivra
