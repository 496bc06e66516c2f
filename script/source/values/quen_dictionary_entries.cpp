// cQuenDictionaryEntries: the array's growth and moves, and the move to a tree.
#include "values/quen_dictionary_entries.h"

#include <new>

namespace Ivra {

namespace {

using tEntry = cQuenDictionaryEntries::value_type;

constexpr std::size_t header = cQuenDictionaryEntries::kHeader;

// Room for `capacity` entries after a header whose share count is 1.
tEntry* allocate(uint32_t capacity) {
  char* block =
      static_cast<char*>(::operator new(header + sizeof(tEntry) * capacity, std::align_val_t{alignof(tEntry)}));
  new (block) std::atomic<uint32_t>(1);
  return reinterpret_cast<tEntry*>(block + header);
}
void deallocate(tEntry* entries) {
  if (entries) ::operator delete(reinterpret_cast<char*>(entries) - header, std::align_val_t{alignof(tEntry)});
}

// Moves `count` entries to uninitialised room at `to` (before or after `from`,
// walking away from the overlap), leaving their old places unmade.
void relocate(tEntry* from, tEntry* to, uint32_t count) {
  if (to < from) {
    for (uint32_t i = 0; i < count; ++i) {
      new (to + i) tEntry(std::move(const_cast<cQuenDictionaryKey&>(from[i].first)), std::move(from[i].second));
      from[i].~tEntry();
    }
  } else {
    for (uint32_t i = count; i-- > 0;) {
      new (to + i) tEntry(std::move(const_cast<cQuenDictionaryKey&>(from[i].first)), std::move(from[i].second));
      from[i].~tEntry();
    }
  }
}

}  // namespace

const tQuenVarPtr* cQuenDictionaryEntries::search_text(const cQuenTextKey& key, uint32_t& hint) const {
  if (!_tree) {
    // An array's texts are told apart by the length and bytes kept beside each key,
    // without the text's hash: a site meeting several keys misses its hint often.
    for (uint32_t at = 0; at < _size; ++at) {
      if (!_flat[at].first.is_text(key)) continue;
      hint = at;
      return &_flat[at].second;
    }
    return nullptr;
  }
  const int32_t hash = key.hash();
  for (auto it = _tree->lower_bound(cQuenDictionaryKeyLess::TextsOf{hash}); it != _tree->end() && it->first.hash() == hash;
       ++it) {
    if (it->first.is_text(key)) return &it->second;
  }
  return nullptr;
}

std::pair<cQuenDictionaryEntries::iterator, bool> cQuenDictionaryEntries::flat_insert(value_type* place,
                                                                                      cQuenDictionaryKey&& key,
                                                                                      tQuenVarPtr&& value) {
  if (_size == kFlatLimit) {
    to_tree();
    auto [node, added] = _tree->emplace(std::move(key), std::move(value));
    return {iterator(node), added};
  }
  const uint32_t at = static_cast<uint32_t>(place - _flat);
  if (_size == _capacity) {
    const uint32_t capacity = _capacity ? _capacity * 2 : 2;
    tEntry* grown = allocate(capacity);
    relocate(_flat, grown, at);
    relocate(_flat + at, grown + at + 1, _size - at);
    deallocate(_flat);
    _flat = grown;
    _capacity = capacity;
  } else {
    relocate(_flat + at, _flat + at + 1, _size - at);
  }
  new (_flat + at) tEntry(std::move(key), std::move(value));
  ++_size;
  return {iterator(_flat + at), true};
}

void cQuenDictionaryEntries::to_tree() {
  auto tree = std::make_unique<tTree>();
  for (uint32_t i = 0; i < _size; ++i) {
    tree->emplace_hint(tree->end(), std::move(const_cast<cQuenDictionaryKey&>(_flat[i].first)),
                       std::move(_flat[i].second));
  }
  clear();
  _tree = std::move(tree);
}

cQuenDictionaryEntries::size_type cQuenDictionaryEntries::erase(const cDovValue& key) {
  const iterator found = find(key);
  if (found == end()) return 0;
  erase(found);
  return 1;
}

cQuenDictionaryEntries::iterator cQuenDictionaryEntries::erase(const_iterator position) {
  if (_tree) return iterator(_tree->erase(position._node));
  // The place may be in an array still shared: the same place in one of its own.
  const uint32_t at = static_cast<uint32_t>(position._flat - _flat);
  own();
  tEntry* place = _flat + at;
  place->~tEntry();
  relocate(place + 1, place, _size - at - 1);
  --_size;
  return iterator(_flat + at);
}

// The last sharer of an array destroys its entries.
void cQuenDictionaryEntries::clear() {
  _tree.reset();
  if (_flat && shares().fetch_sub(1, std::memory_order_acq_rel) == 1) {
    for (uint32_t i = 0; i < _size; ++i) _flat[i].~tEntry();
    deallocate(_flat);
  }
  _flat = nullptr;
  _size = 0;
  _capacity = 0;
}

// A copy shares the other's array; a tree takes the entries at its end, in order.
void cQuenDictionaryEntries::assign(const cQuenDictionaryEntries& other) {
  if (other._tree) {
    _tree = std::make_unique<tTree>(other.begin(), other.end());
    return;
  }
  if (!other._flat) return;
  other.shares().fetch_add(1, std::memory_order_relaxed);
  _flat = other._flat;
  _size = other._size;
  _capacity = other._capacity;
}

// The shared array's entries copied into one of this copy's own, with room for
// the entry a change most often adds.
void cQuenDictionaryEntries::unshare() {
  tEntry* const shared = _flat;
  const uint32_t capacity = _size < kFlatLimit ? _size + 1 : _size;
  tEntry* made = allocate(capacity);
  uint32_t copied = 0;
  try {
    for (; copied < _size; ++copied) new (made + copied) tEntry(shared[copied]);
  } catch (...) {
    for (uint32_t i = 0; i < copied; ++i) made[i].~tEntry();
    deallocate(made);
    throw;
  }
  _flat = made;
  _capacity = capacity;
  if (shares_of(shared).fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // The other sharers went meanwhile: this was the last.
    for (uint32_t i = 0; i < _size; ++i) shared[i].~tEntry();
    deallocate(shared);
  }
}

void cQuenDictionaryEntries::take(cQuenDictionaryEntries& other) noexcept {
  _flat = other._flat;
  _size = other._size;
  _capacity = other._capacity;
  _tree = std::move(other._tree);
  other._flat = nullptr;
  other._size = 0;
  other._capacity = 0;
}

}  // namespace Ivra
