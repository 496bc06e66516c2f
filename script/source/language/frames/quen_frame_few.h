// Frames: room for a few values (a call's arguments), made only as many as are used.
#pragma once

#include <cstdint>
#include <new>
#include <span>

namespace Ivra {

// Room for up to tCapacity values, made only as many as are asked for: a call of one
// argument builds and drops one, not the most.
template <typename tValue, uint32_t tCapacity>
class cQuenFew {
 public:
  explicit cQuenFew(uint32_t count) : _count(count) {
    for (uint32_t i = 0; i < count; ++i) new (&_storage[i]) tValue();
  }
  ~cQuenFew() {
    for (uint32_t i = 0; i < _count; ++i) (*this)[i].~tValue();
  }
  cQuenFew(const cQuenFew&) = delete;
  cQuenFew& operator=(const cQuenFew&) = delete;
  tValue& operator[](uint32_t i) { return items()[i]; }
  std::span<tValue> all() { return {items(), _count}; }
  uint32_t size() const { return _count; }

 private:
  tValue* items() { return std::launder(reinterpret_cast<tValue*>(&_storage[0])); }
  struct alignas(tValue) cRoom {
    unsigned char bytes[sizeof(tValue)];
  };
  uint32_t _count;
  cRoom _storage[tCapacity];
};

}  // namespace Ivra
