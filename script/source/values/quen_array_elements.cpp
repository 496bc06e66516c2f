// cQuenArrayElements: the compact and the boxed form of an Array's elements.
#include "values/quen_array_elements.h"

#include <atomic>
#include <bit>

#include "binding/quen_result_pool.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

namespace {

std::atomic<uint64_t> next_lineage{1};

// Unique across threads: each thread takes its numbers from a block of its own.
uint64_t new_lineage() {
  constexpr uint64_t block = 1024;
  thread_local uint64_t next = 0;
  thread_local uint64_t end = 0;
  if (next == end) {
    next = next_lineage.fetch_add(block, std::memory_order_relaxed);
    end = next + block;
  }
  return next++;
}

template <class V>
tQuenVarPtr make_temporary(const typename V::tValue& value) {
  auto made = std::allocate_shared<V>(cQuenPoolAllocator<V>(), -1, VF_NONE, tQuenConstraints());
  *made->get_value_or_null() = value;
  return made;
}

}  // namespace


uint32_t cQuenArrayElements::plain_type(const cQuenVar& element) {
  if (element.get_flags() != VF_NONE || element.get_scope_depth() != -1 || element.get_owner() ||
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
    default: return std::bit_cast<int64_t>(*static_cast<const cQuenVarReal&>(element).get_value_or_null());
  }
}

tQuenVarPtr cQuenArrayElements::box(size_t index) const {
  const int64_t word = _words[index];
  switch (_type) {
    case quen_type_boolean: return make_temporary<cQuenVarBoolean>(word != 0);
    case quen_type_integer: return make_temporary<cQuenVarInteger>(word);
    default: return make_temporary<cQuenVarReal>(std::bit_cast<double>(word));
  }
}

bool cQuenArrayElements::keep_number(const tQuenVarPtr& element, size_t index) {
  if (!_type && !_boxed.empty()) return false;
  const uint32_t type = element ? plain_type(*element) : 0;
  return type && insert_number(index, type, word_of(type, *element));
}

bool cQuenArrayElements::insert_number(size_t index, uint32_t type, int64_t word) {
  if ((!_type && !_boxed.empty()) || (_type && type != _type && !_words.empty())) return false;
  _type = type;
  if (index == _words.size()) {
    _words.push_back(word);
  } else {
    _words.insert(_words.begin() + static_cast<std::ptrdiff_t>(index), word);
  }
  _lineage = new_lineage();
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
  if (other._type && (_type == other._type || empty())) {
    _type = other._type;
    _words.insert(_words.end(), other._words.begin(), other._words.end());
    _lineage = new_lineage();
    return;
  }
  auto& list = boxed();
  const auto& added = other.boxed();
  list.insert(list.end(), added.begin(), added.end());
}

void cQuenArrayElements::erase(size_t index) {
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
  _boxed.clear();
  _words.clear();
  _type = 0;
}

void cQuenArrayElements::copy_numbers_from(const cQuenArrayElements& other) {
  clear();
  _type = other._type;
  _words = other._words;
  _lineage = new_lineage();
}

void cQuenArrayElements::box_all() const {
  _boxed.reserve(_words.size());
  for (size_t i = 0; i < _words.size(); ++i) _boxed.push_back(box(i));
  _words = {};
  _type = 0;
}

bool cQuenArrayElements::operator==(const cQuenArrayElements& other) const {
  if (empty() && other.empty()) return true;
  if (_type || other._type) return _type == other._type && _lineage == other._lineage && _words == other._words;
  return _boxed == other._boxed;
}

}  // namespace Ivra
