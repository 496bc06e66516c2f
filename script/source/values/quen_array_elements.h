// cQuenArrayElements: the elements of an Array. While every element is a plain
// immutable Boolean, Integer or Real temporary, only their numbers are kept (no value
// object each); an element asked for as a value is then a new temporary of that number,
// which nothing can tell from the one added, as no script can change or bind it.
// A list may also keep the numbers of variables of one kind (flags and scope depth)
// that nothing else could reach when added (kept_number): their value objects are
// made, all at once and kept, the first time any is asked for as an object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "values/quen_types.h"

namespace Ivra {

class cQuenArrayElements {
 public:
  // Reads the elements as values, in order.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = tQuenVarPtr;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = tQuenVarPtr;
    const_iterator(const cQuenArrayElements* list, size_t index) : _list(list), _index(index) {}
    tQuenVarPtr operator*() const { return _list->at(_index); }
    const_iterator& operator++() {
      ++_index;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return _index == other._index; }
    size_t index() const { return _index; }

   private:
    const cQuenArrayElements* _list;
    size_t _index;
  };
  using value_type = tQuenVarPtr;

  cQuenArrayElements() = default;
  // The values given, kept as they are: native code that builds a list may hold them.
  cQuenArrayElements(const tQuenVarList& elements) : _boxed(elements) {}  // NOLINT: a list is an Array's value
  cQuenArrayElements(tQuenVarList&& elements) : _boxed(std::move(elements)) {}  // NOLINT: as above
  // A copy shares the elements' objects: a list of kept variables makes them first.
  cQuenArrayElements(const cQuenArrayElements& other);
  cQuenArrayElements& operator=(const cQuenArrayElements& other);
  cQuenArrayElements(cQuenArrayElements&&) = default;
  cQuenArrayElements& operator=(cQuenArrayElements&&) = default;

  size_t size() const { return _type ? _words.size() : _boxed.size(); }
  bool empty() const { return size() == 0; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // The element at `index` (in range): the stored value, or a new temporary.
  tQuenVarPtr at(size_t index) const { return _type && plain_kind() ? box(index) : boxed()[index]; }
  tQuenVarPtr front() const { return at(0); }
  // Boolean, Integer or Real while only numbers of temporaries are kept, else 0.
  uint32_t compact_type() const { return plain_kind() ? _type : 0; }
  // The same for numbers of any kind (temporaries or kept variables), and the
  // kept variables' flags (VF_MUTABLE or none).
  uint32_t number_type() const { return _type; }
  uint32_t number_flags() const { return _flags; }
  int32_t number_depth() const { return _depth; }
  // The number at `index` while numbers are kept, as stored (a Real's bits, a Boolean as 0/1).
  int64_t word(size_t index) const { return _words[index]; }
  // Stores the number of a kept mutable variable at `index` (in range), as "=" of
  // a number of its type stores it.
  void set_word(size_t index, int64_t word) { _words[index] = word; }

  // Keeps only the number of a plain element (see the top) while every element is one.
  void push_back(const tQuenVarPtr& element);
  // Inserts the number of a plain element of `type` (as `word` holds it) at `index`
  // while the list keeps numbers of that type or is empty; false (nothing done)
  // otherwise.
  bool insert_number(size_t index, uint32_t type, int64_t word);
  // The same for a variable of `type`, `flags` and scope depth `depth` that nothing
  // but the list can reach from now on: its number is kept while the list keeps
  // numbers of variables of that kind (or is empty); false (nothing done) otherwise.
  bool insert_kept(size_t index, uint32_t type, int64_t word, uint32_t flags, int32_t depth);
  // Adds such a variable at the end: its number where insert_kept keeps it, else a
  // value object of that number and kind, as the variable would have been.
  void push_kept(uint32_t type, int64_t word, uint32_t flags, int32_t depth);
  void insert(size_t index, const tQuenVarPtr& element);
  void append(const cQuenArrayElements& other);
  void erase(size_t index);
  void erase(const const_iterator& at) { erase(at.index()); }
  void pop_back();
  void clear();
  // A deep copy's content: the same numbers, other identities.
  void copy_numbers_from(const cQuenArrayElements& other);

  // The elements as value objects, kept from now on (for code that needs the
  // objects themselves: stable pointers, in-place changes).
  tQuenVarList& boxed() const {
    if (_type) [[unlikely]] box_all();
    return _boxed;
  }

  // Elementwise identity, as for a list of shared values: two compact lists are
  // equal when one is a copy of the other with the same numbers.
  bool operator==(const cQuenArrayElements& other) const;

 private:
  bool plain_kind() const { return _flags == 0 && _depth == -1; }
  bool same_kind(uint32_t flags, int32_t depth) const { return _flags == flags && _depth == depth; }
  void set_kind(uint32_t type, uint32_t flags, int32_t depth) {
    _type = type;
    _flags = flags;
    _depth = depth;
  }
  // Stores the number at `index` (the kind checked).
  void place(size_t index, int64_t word);
  tQuenVarPtr box(size_t index) const { return make_element(_type, _words[index], _flags, _depth); }
  static tQuenVarPtr make_element(uint32_t type, int64_t word, uint32_t flags, int32_t depth);
  // Makes the value objects of a compact list, which keeps them from then on.
  void box_all() const;
  // The plain scalar type of `element` when it can be kept as a number, else 0.
  static uint32_t plain_type(const cQuenVar& element, uint32_t flags = VF_NONE, int32_t depth = -1);
  // Takes the numbers of boxed elements of that kind that nothing else holds (added
  // before a kept variable was, by a loop's first passes), which no one can tell
  // from them. Tried once: a list that had an element held elsewhere keeps its objects.
  bool adopt_numbers(uint32_t type, uint32_t flags, int32_t depth);
  static int64_t word_of(uint32_t type, const cQuenVar& element);
  // Stores the number when the element fits the compact form; false otherwise.
  bool keep_number(const tQuenVarPtr& element, size_t index);

  // Mutable: boxing changes the form, never the content.
  mutable tQuenVarList _boxed;
  mutable std::vector<int64_t> _words;
  mutable uint32_t _type = 0;
  // The kind of the values the numbers stand for: temporaries (none, -1) or kept variables.
  mutable uint32_t _flags = 0;
  mutable int32_t _depth = -1;
  bool _unadopted = false;  // adopt_numbers found an element it could not take
  // Changed by every new element kept as a number; copies share it.
  uint64_t _lineage = 0;
};

}  // namespace Ivra
