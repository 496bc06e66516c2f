// cQuenArrayElements: the compact and the boxed form of an Array's elements.
#include "values/quen_array_elements.h"

#include <atomic>
#include <bit>

#include "binding/quen_result_pool.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

namespace {

// Starts at 1, so no list is ever handed the 0 that a new list's _lineage holds.
std::atomic<uint64_t> next_lineage{1};

// Unique across threads: each thread takes its numbers from a block of its own.
uint64_t new_lineage() {
  constexpr uint64_t block = 1024;
  thread_local uint64_t next = 0;
  thread_local uint64_t end = 0;
  // Both start at 0, so a thread's first call takes a block: the first gets 1 to 1024, the next
  // 1025 to 2048. Relaxed order is enough, as only the uniqueness of the numbers matters.
  if (next == end) {
    next = next_lineage.fetch_add(block, std::memory_order_relaxed);
    end = next + block;
  }
  return next++;
}

template <class V>
tQuenVarPtr make_value(const typename V::tValue& value, uint32_t flags, int32_t depth) {
  // The constructor takes depth before flags, the reverse of this function's parameters; both are
  // integers, so a swap would compile.
  auto made = std::allocate_shared<V>(cQuenPoolAllocator<V>(), depth, flags, tQuenConstraints());
  *made->get_value_or_null() = value;
  return made;
}

}  // namespace

cQuenArrayElements::cQuenArrayElements(const cQuenArrayElements& other) {
  // Boxing the source changes its form too, so both lists then hold the same objects. Plain
  // numbers are copied as they are, and the shared lineage keeps the two lists equal.
  if (!other.plain_kind()) other.box_all();
  _boxed = other._boxed;
  _words = other._words;
  _type = other._type;
  _lineage = other._lineage;
}

cQuenArrayElements& cQuenArrayElements::operator=(const cQuenArrayElements& other) {
  if (this == &other) return *this;
  if (!other.plain_kind()) other.box_all();
  _boxed = other._boxed;
  _words = other._words;
  _type = other._type;
  // The source is of the plain kind by now, boxed or not, so its flags and depth need no copying.
  _flags = 0;
  _depth = -1;
  _unadopted = false;
  _lineage = other._lineage;
  return *this;
}

// An owner, constraints, a description or a null would be lost in a bare number, so each rules the
// element out. The result 0 means "keep the object".
uint32_t cQuenArrayElements::plain_type(const cQuenVar& element, uint32_t flags, int32_t depth) {
  if (element.get_flags() != flags || element.get_scope_depth() != depth || element.get_owner() ||
      !element.get_constraints().empty() || !element.get_description().empty() || element.is_null()) {
    return 0;
  }
  const uint32_t type = element.get_type_id();
  return type == quen_type_boolean || type == quen_type_integer || type == quen_type_real ? type : 0;
}

int64_t cQuenArrayElements::word_of(uint32_t type, const cQuenVar& element) {
  switch (type) {
    case quen_type_boolean: return *static_cast<const cQuenVarBoolean&>(element).get_value_or_null() ? 1 : 0;
    case quen_type_integer: return *static_cast<const cQuenVarInteger&>(element).get_value_or_null();
    // The Real's bits are kept, not its rounded value: 1.5 comes back from make_element as exactly
    // 1.5.
    default: return std::bit_cast<int64_t>(*static_cast<const cQuenVarReal&>(element).get_value_or_null());
  }
}

tQuenVarPtr cQuenArrayElements::make_element(uint32_t type, int64_t word, uint32_t flags, int32_t depth) {
  switch (type) {
    case quen_type_boolean: return make_value<cQuenVarBoolean>(word != 0, flags, depth);
    case quen_type_integer: return make_value<cQuenVarInteger>(word, flags, depth);
    default: return make_value<cQuenVarReal>(std::bit_cast<double>(word), flags, depth);
  }
}

void cQuenArrayElements::push_kept(uint32_t type, int64_t word, uint32_t flags, int32_t depth) {
  if (insert_kept(size(), type, word, flags, depth)) return;
  boxed().push_back(make_element(type, word, flags, depth));
}

bool cQuenArrayElements::keep_number(const tQuenVarPtr& element, size_t index) {
  // A boxed list can't take the number, so the element needn't be examined.
  if (!_type && !_boxed.empty()) return false;
  const uint32_t type = element ? plain_type(*element) : 0;
  return type && insert_number(index, type, word_of(type, *element));
}

// Inline in both inserts: an add of a number is a few instructions besides.
[[gnu::always_inline]] inline void cQuenArrayElements::place(size_t index, int64_t word) {
  if (index == _words.size()) {
    _words.push_back(word);
  } else {
    _words.insert(_words.begin() + static_cast<std::ptrdiff_t>(index), word);
  }
  _lineage = new_lineage();
}

bool cQuenArrayElements::insert_number(size_t index, uint32_t type, int64_t word) {
  if (!_boxed.empty()) return false;  // boxed temporaries stay boxed
  // A list emptied by erase still has its old _type; with no words left, it may take a new kind.
  if (_words.empty()) {
    set_kind(type, VF_NONE, -1);
  } else if (type != _type || !plain_kind()) {
    return false;
  }
  place(index, word);
  return true;
}

bool cQuenArrayElements::adopt_numbers(uint32_t type, uint32_t flags, int32_t depth) {
  if (_unadopted) return false;
  // All elements are checked before anything changes, so a refusal leaves the list as it was. A
  // use count of 1 means that only this list holds the object.
  for (const tQuenVarPtr& element : _boxed) {
    if (!element || element.use_count() != 1 || plain_type(*element, flags, depth) != type) {
      _unadopted = true;
      return false;
    }
  }
  std::vector<int64_t> words;
  for (const tQuenVarPtr& element : _boxed) words.push_back(word_of(type, *element));
  _boxed.clear();
  _words = std::move(words);
  set_kind(type, flags, depth);
  return true;
}

bool cQuenArrayElements::insert_kept(size_t index, uint32_t type, int64_t word, uint32_t flags, int32_t depth) {
  // Plain temporaries go the other way, which never adopts boxed elements.
  if (flags == VF_NONE && depth == -1) return insert_number(index, type, word);
  if (!_boxed.empty() && !adopt_numbers(type, flags, depth)) return false;
  if (_words.empty()) {
    set_kind(type, flags, depth);
  } else if (type != _type || !same_kind(flags, depth)) {
    return false;
  }
  place(index, word);
  return true;
}

void cQuenArrayElements::push_back(const tQuenVarPtr& element) {
  if (keep_number(element, size())) return;
  boxed().push_back(element);
}

void cQuenArrayElements::insert(size_t index, const tQuenVarPtr& element) {
  if (keep_number(element, index)) return;
  auto& list = boxed();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), element);
}

void cQuenArrayElements::append(const cQuenArrayElements& other) {
  // Integers (1, 2) and (3) join as numbers. Differing types or kept variables on either side take
  // the boxed path below, which boxes the source as well, so that both lists share the added
  // objects.
  if (other._type && other.plain_kind() && (empty() || (_type == other._type && plain_kind()))) {
    _type = other._type;
    _flags = 0;
    _depth = -1;
    _words.insert(_words.end(), other._words.begin(), other._words.end());
    _lineage = new_lineage();
    return;
  }
  auto& list = boxed();
  const auto& added = other.boxed();
  list.insert(list.end(), added.begin(), added.end());
}

void cQuenArrayElements::erase(size_t index) {
  // The lineage stays as it is here and in pop_back; operator== tells a shortened copy apart by
  // its words.
  if (_type) {
    _words.erase(_words.begin() + static_cast<std::ptrdiff_t>(index));
  } else {
    _boxed.erase(_boxed.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

void cQuenArrayElements::pop_back() {
  if (_type) {
    _words.pop_back();
  } else {
    _boxed.pop_back();
  }
}

void cQuenArrayElements::clear() {
  _unadopted = false;
  _boxed.clear();
  _words.clear();
  _type = 0;
  _flags = 0;
  _depth = -1;
}

// The source must hold numbers, as boxed elements are not taken. Kept variables become plain
// temporaries, since clear resets flags and depth.
void cQuenArrayElements::copy_numbers_from(const cQuenArrayElements& other) {
  clear();
  _type = other._type;
  _words = other._words;
  _lineage = new_lineage();
}

void cQuenArrayElements::box_all() const {
  _boxed.reserve(_words.size());
  // box reads _type, _flags and _depth, so they are reset only after the loop.
  for (size_t i = 0; i < _words.size(); ++i) _boxed.push_back(box(i));
  _words = {};
  _type = 0;
  _flags = 0;
  _depth = -1;
}

bool cQuenArrayElements::operator==(const cQuenArrayElements& other) const {
  if (empty() && other.empty()) return true;
  // Kept variables are never shared by two lists (a copy makes their objects).
  if (!plain_kind() || !other.plain_kind()) return this == &other;
  // Equal numbers added separately differ in lineage. Words are compared as bits, so a NaN matches
  // its own copy. A compact list never equals a non-empty boxed one, whose _type is 0.
  if (_type || other._type) return _type == other._type && _lineage == other._lineage && _words == other._words;
  return _boxed == other._boxed;
}

}  // namespace Ivra
