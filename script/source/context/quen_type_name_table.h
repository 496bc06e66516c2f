// The context's type ids by type name, in one open-addressing table: a parse asks for
// each capitalised word it reads and for every parameter and constraint type, and a
// lookup hashes the name inline and mostly compares one slot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Ivra {

class cQuenTypeNameTable {
 public:
  // The id kept under `name`, or null.
  const uint32_t* find(std::string_view name) const {
    if (_count == 0) return nullptr;
    const uint32_t hash = hash_of(name);
    for (size_t i = hash & (_slots.size() - 1);; i = (i + 1) & (_slots.size() - 1)) {
      const tSlot& slot = _slots[i];
      if (slot.name == 0) return nullptr;
      if (slot.hash == hash && _names[slot.name - 1] == name) return &slot.id;
    }
  }
  // Keeps `id` under `name`, in place of the id kept there before.
  void assign(std::string_view name, uint32_t id) {
    if (const uint32_t* kept = find(name)) {
      *const_cast<uint32_t*>(kept) = id;
      return;
    }
    if ((_count + 1) * 2 > _slots.size()) grow();
    _names.emplace_back(name);
    place(hash_of(name), static_cast<uint32_t>(_names.size()), id);
    ++_count;
  }
  void clear() {
    _slots.clear();
    _names.clear();
    _count = 0;
  }

 private:
  // Twelve bytes a slot: the name's hash, its place in _names (0 for a free slot) and the id.
  struct tSlot {
    uint32_t hash = 0;
    uint32_t name = 0;
    uint32_t id = 0;
  };
  // FNV-1a: type names are short words.
  static uint32_t hash_of(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash ^ hash >> 15;
  }
  void place(uint32_t hash, uint32_t name, uint32_t id) {
    size_t i = hash & (_slots.size() - 1);
    while (_slots[i].name != 0) i = (i + 1) & (_slots.size() - 1);
    _slots[i] = {hash, name, id};
  }
  void grow() {
    std::vector<tSlot> old = std::move(_slots);
    _slots.assign(old.empty() ? 64 : old.size() * 2, tSlot());
    for (const tSlot& slot : old) {
      if (slot.name != 0) place(slot.hash, slot.name, slot.id);
    }
  }

  std::vector<tSlot> _slots;  // a power of two long, at most half full
  std::vector<std::string> _names;
  size_t _count = 0;
};

}  // namespace Ivra
