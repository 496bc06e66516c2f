// cQuenDictionaryEntries: a Dictionary's entries in key order, a few in one sorted
// array, more in a tree.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "values/quen_dictionary_key.h"

namespace Ivra {

// Up to kFlatLimit entries lie side by side in one sorted allocation, so that a
// key look-up touches one or two cache lines (a record's fields are read across
// many records; a tree's nodes lie apart). Past it the entries move to a tree,
// which inserts in logarithmic time. Both keep the same order, so iteration,
// streams and text forms do not depend on the layout. As with a vector, inserting
// or erasing may move the entries of the array: element pointers are kept only
// while nothing runs that could change the dictionary.
// A copy of an array shares it until either side changes (copy on write): a
// for-each variable or a declared copy of a record then costs no entry copies.
// Every member that could change the entries, or hand out a place to change them,
// first takes an array of its own (own); the const members read the shared one.
class cQuenDictionaryEntries {
 public:
  static constexpr uint32_t kFlatLimit = 16;
  using key_type = cQuenDictionaryKey;
  using mapped_type = tQuenVarPtr;
  using value_type = std::pair<const cQuenDictionaryKey, tQuenVarPtr>;
  using key_compare = cQuenDictionaryKeyLess;
  using size_type = std::size_t;
  using tTree = std::map<cQuenDictionaryKey, tQuenVarPtr, cQuenDictionaryKeyLess>;
  // An array's share count lies in a header just before its first entry.
  static constexpr std::size_t kHeader = alignof(value_type) > 8 ? alignof(value_type) : 8;
  static std::atomic<uint32_t>& shares_of(value_type* flat) {
    return *std::launder(reinterpret_cast<std::atomic<uint32_t>*>(reinterpret_cast<char*>(flat) - kHeader));
  }

  template <class tEntry, class tNode>
  class basic_iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = cQuenDictionaryEntries::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = tEntry*;
    using reference = tEntry&;
    basic_iterator() = default;
    basic_iterator(tEntry* flat) : _flat(flat) {}
    basic_iterator(tNode node) : _node(node), _tree(true) {}
    template <class tOther, class tOtherNode>
    basic_iterator(const basic_iterator<tOther, tOtherNode>& other)
        : _flat(other._flat), _node(other._node), _tree(other._tree) {}
    reference operator*() const { return _tree ? *_node : *_flat; }
    pointer operator->() const { return &**this; }
    basic_iterator& operator++() {
      if (_tree) ++_node; else ++_flat;
      return *this;
    }
    basic_iterator operator++(int) {
      basic_iterator before = *this;
      ++*this;
      return before;
    }
    basic_iterator& operator--() {
      if (_tree) --_node; else --_flat;
      return *this;
    }
    friend bool operator==(const basic_iterator& a, const basic_iterator& b) {
      return a._tree ? a._node == b._node : a._flat == b._flat;
    }

   private:
    template <class, class>
    friend class basic_iterator;
    friend class cQuenDictionaryEntries;
    tEntry* _flat = nullptr;
    tNode _node{};
    bool _tree = false;
  };
  using iterator = basic_iterator<value_type, tTree::iterator>;
  using const_iterator = basic_iterator<const value_type, tTree::const_iterator>;

  cQuenDictionaryEntries() = default;
  cQuenDictionaryEntries(const cQuenDictionaryEntries& other) { assign(other); }
  cQuenDictionaryEntries(cQuenDictionaryEntries&& other) noexcept { take(other); }
  template <class tIterator>
  cQuenDictionaryEntries(tIterator first, tIterator last) { insert(first, last); }
  cQuenDictionaryEntries(std::initializer_list<value_type> entries) { insert(entries.begin(), entries.end()); }
  cQuenDictionaryEntries& operator=(const cQuenDictionaryEntries& other) {
    if (this != &other && !other._tree) {
      // The other's array shared, before this one's is let go (it may hold the other).
      if (other._flat) other.shares().fetch_add(1, std::memory_order_relaxed);
      value_type* const flat = other._flat;
      const uint32_t size = other._size;
      const uint32_t capacity = other._capacity;
      clear();
      _flat = flat;
      _size = size;
      _capacity = capacity;
    } else if (this != &other) {
      cQuenDictionaryEntries copy(other);
      clear();
      take(copy);
    }
    return *this;
  }
  cQuenDictionaryEntries& operator=(cQuenDictionaryEntries&& other) noexcept {
    if (this != &other) {
      clear();
      take(other);
    }
    return *this;
  }
  ~cQuenDictionaryEntries() { clear(); }

  friend bool operator==(const cQuenDictionaryEntries& a, const cQuenDictionaryEntries& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }

  size_type size() const { return _tree ? _tree->size() : _size; }
  bool empty() const { return size() == 0; }
  iterator begin() {
    own();
    return _tree ? iterator(_tree->begin()) : iterator(_flat);
  }
  iterator end() {
    own();
    return _tree ? iterator(_tree->end()) : iterator(_flat + _size);
  }
  const_iterator begin() const { return _tree ? const_iterator(_tree->cbegin()) : const_iterator(_flat); }
  const_iterator end() const { return _tree ? const_iterator(_tree->cend()) : const_iterator(_flat + _size); }

  // The first entry not ordered before `key` (a key, a data value or a TextsOf place).
  template <class tKey>
  iterator lower_bound(const tKey& key) {
    own();
    return _tree ? iterator(_tree->lower_bound(key)) : iterator(flat_lower_bound(key));
  }
  template <class tKey>
  const_iterator lower_bound(const tKey& key) const {
    return _tree ? const_iterator(_tree->lower_bound(key)) : const_iterator(flat_lower_bound(key));
  }
  template <class tKey>
  iterator find(const tKey& key) {
    iterator found = lower_bound(key);
    return found != end() && !key_compare()(key, found->first) ? found : end();
  }
  template <class tKey>
  const_iterator find(const tKey& key) const {
    const_iterator found = lower_bound(key);
    return found != end() && !key_compare()(key, found->first) ? found : end();
  }
  template <class tKey>
  size_type count(const tKey& key) const { return find(key) != end() ? 1 : 0; }

  const tQuenVarPtr& at(const cDovValue& key) const {
    const const_iterator found = find(key);
    if (found == end()) throw std::out_of_range("Dictionary key");
    return found->second;
  }
  // The entry of the key, made with a null element when missing.
  tQuenVarPtr& operator[](const cDovValue& key) {
    const iterator found = find(key);
    return found != end() ? found->second : emplace(key, tQuenVarPtr()).first->second;
  }
  // Adds the entry unless the key is there; the entry of the key either way.
  template <class tKey, class tValue>
  std::pair<iterator, bool> emplace(tKey&& key, tValue&& value) {
    if (_tree) {
      auto [node, added] = _tree->emplace(std::forward<tKey>(key), std::forward<tValue>(value));
      return {iterator(node), added};
    }
    own();
    cQuenDictionaryKey made(std::forward<tKey>(key));
    value_type* place = flat_lower_bound(made);
    if (place != _flat + _size && !key_compare()(made, place->first)) return {iterator(place), false};
    return flat_insert(place, std::move(made), tQuenVarPtr(std::forward<tValue>(value)));
  }
  template <class tValue>
  std::pair<iterator, bool> insert_or_assign(const cDovValue& key, tValue&& value) {
    auto [entry, added] = emplace(key, tQuenVarPtr());
    entry->second = std::forward<tValue>(value);
    return {entry, added};
  }
  std::pair<iterator, bool> insert(const value_type& entry) { return emplace(entry.first, entry.second); }
  template <class tIterator>
  void insert(tIterator first, tIterator last) {
    for (; first != last; ++first) emplace(first->first, first->second);
  }
  // The element of the text key, or null. `hint` is where a site found its key last
  // in an array, tried first: records of one shape keep a key at one place.
  // The place is compared inline; a search, out of line, only when it misses.
  [[gnu::always_inline]] const tQuenVarPtr* find_text(const cQuenTextKey& key, uint32_t& hint) const {
    if (!_tree && hint < _size && _flat[hint].first.is_text(key)) [[likely]] return &_flat[hint].second;
    return search_text(key, hint);
  }
  // The same with a hint of one byte (an array holds at most kFlatLimit entries).
  [[gnu::always_inline]] const tQuenVarPtr* find_text(const cQuenTextKey& key, uint8_t& hint) const {
    if (!_tree && hint < _size && _flat[hint].first.is_text(key)) [[likely]] return &_flat[hint].second;
    uint32_t at = hint;
    const tQuenVarPtr* found = search_text(key, at);
    hint = static_cast<uint8_t>(at);
    return found;
  }
  const tQuenVarPtr* search_text(const cQuenTextKey& key, uint32_t& hint) const;
  // The element of a short text key where `hint` places it in an array; null where
  // the key does not sit there (find_text then searches), with no call made.
  [[gnu::always_inline]] const tQuenVarPtr* at_hint(const cQuenTextKey& key, uint32_t hint) const {
    return !_tree && hint < _size && _flat[hint].first.is_short_text(key) ? &_flat[hint].second : nullptr;
  }
  // at_hint for a key known to be 1 to 16 bytes (see cQuenDictionaryKey::is_name).
  [[gnu::always_inline]] const tQuenVarPtr* at_name_hint(const cQuenTextKey& key, uint32_t hint) const {
    return !_tree && hint < _size && _flat[hint].first.is_name(key) ? &_flat[hint].second : nullptr;
  }
  size_type erase(const cDovValue& key);
  iterator erase(const_iterator position);
  void clear();

 private:
  std::atomic<uint32_t>& shares() const { return shares_of(_flat); }
  // An array of its own before a change (a tree is never shared).
  [[gnu::always_inline]] void own() {
    if (_flat && shares().load(std::memory_order_acquire) > 1) [[unlikely]] unshare();
  }
  void unshare();
  template <class tKey>
  value_type* flat_lower_bound(const tKey& key) const {
    value_type* low = _flat;
    for (uint32_t count = _size; count > 0;) {
      const uint32_t half = count / 2;
      if (key_compare()(low[half].first, key)) {
        low += half + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    return low;
  }
  std::pair<iterator, bool> flat_insert(value_type* place, cQuenDictionaryKey&& key, tQuenVarPtr&& value);
  void to_tree();
  void assign(const cQuenDictionaryEntries& other);
  void take(cQuenDictionaryEntries& other) noexcept;

  value_type* _flat = nullptr;
  uint32_t _size = 0;
  uint32_t _capacity = 0;
  std::unique_ptr<tTree> _tree;
};

// Stores `value` under the entry's key (clones and stream reads).
inline void quen_store(cQuenDictionaryEntries& target, const cQuenDictionaryEntries::value_type& entry,
                       tQuenVarPtr value) {
  target.emplace(entry.first, std::move(value));
}

}  // namespace Ivra
