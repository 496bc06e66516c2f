// cQuenDictionaryKey: a Dictionary key with what a look-up compares kept beside it,
// and the key order.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "dov_value.h"
#include "values/quen_types.h"

namespace Ivra {

// A text's first 8 bytes as one word, the rest zero: those of a shorter text read, on
// a little-endian machine, as two overlapping words of 4 or three single bytes, not a
// copy of a varying length (the commonest keys are short; every look-up by text takes this).
inline uint64_t quen_text_head(std::string_view text) {
  const size_t size = text.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  uint64_t head = 0;
  if (size >= sizeof head) {
    std::memcpy(&head, bytes, sizeof head);
  } else if constexpr (std::endian::native != std::endian::little) {
    std::memcpy(&head, bytes, size);
  } else if (size >= 4) {
    uint32_t low = 0;
    uint32_t high = 0;
    std::memcpy(&low, bytes, sizeof low);
    std::memcpy(&high, bytes + size - sizeof high, sizeof high);
    head = low | (uint64_t{high} << (8 * (size - 4)));
  } else if (size > 0) {
    head = bytes[0] | (uint64_t{bytes[size / 2]} << (8 * (size / 2))) | (uint64_t{bytes[size - 1]} << (8 * (size - 1)));
  }
  return head;
}

// A text's last 8 bytes past its first 8 as one word (the bytes of a text of 9 to
// 16 bytes that its head lacks), zero for a shorter one.
inline uint64_t quen_text_tail(std::string_view text) {
  uint64_t tail = 0;
  if (text.size() > sizeof tail) std::memcpy(&tail, text.data() + text.size() - sizeof tail, sizeof tail);
  return tail;
}

// A text key as a lookup compares it. Its hash word is taken on first need: an
// array's look-up compares the length and bytes kept beside its keys alone, so a
// site meeting many texts does not hash each one.
struct cQuenTextKey {
  cQuenTextKey() = default;
  explicit cQuenTextKey(std::string_view text) : text(text), head(quen_text_head(text)), tail(quen_text_tail(text)) {}
  cQuenTextKey(std::string_view text, int32_t hash)
      : text(text), head(quen_text_head(text)), tail(quen_text_tail(text)), _hash(hash), _hashed(true) {}
  int32_t hash() const {
    if (!_hashed) {
      _hash = cDovValue::hash_text(text);
      _hashed = true;
    }
    return _hash;
  }
  std::string_view text;
  uint64_t head = 0;
  uint64_t tail = 0;

 private:
  mutable int32_t _hash = 0;
  mutable bool _hashed = false;
};

// Where a site found its text keys last in a Dictionary's entries, one place for each
// of a few kinds of key told by their bytes: a site meeting several keys (names drawn
// from a list) tries each where it found it before (see find_text).
struct cQuenKeyHints {
  static constexpr uint32_t kBits = 4;
  mutable uint8_t at[1u << kBits] = {};
  // Multiplied by the golden ratio's word: keys a byte apart land apart.
  uint8_t& of(const cQuenTextKey& key) const {
    return at[((key.head ^ (key.tail * 3) ^ (uint64_t{key.text.size()} << 59)) * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
  }
};
// Those of look-ups made with no site of their own (a member's body), on this thread;
// shared by every such look-up, each place is checked against the key as any hint.
inline cQuenKeyHints& quen_unsited_key_hints() {
  thread_local cQuenKeyHints hints;
  return hints;
}

// A key with its hash word and, for a text, its length, first 8 bytes and last 8
// kept beside it in its entry: a lookup compares those without reaching the text's
// record, which lies elsewhere in memory (each record's keys have their own), and
// a text of up to 16 bytes, as most field names are, is told equal from them alone.
class cQuenDictionaryKey : public cDovValue {
 public:
  cQuenDictionaryKey(const cDovValue& value) : cDovValue(value) { describe(); }
  cQuenDictionaryKey(cDovValue&& value) : cDovValue(std::move(value)) { describe(); }
  int32_t hash() const { return _hash; }
  // is_text for a key of at most 16 bytes, compared with no call; false for a longer one.
  [[gnu::always_inline]] bool is_short_text(const cQuenTextKey& key) const {
    return _length == key.text.size() && _head == key.head && _tail == key.tail &&
           _length <= sizeof _head + sizeof _tail && is_type(cDovValue::STRING);
  }
  // is_short_text for a key known to be 1 to 16 bytes: a key of another type keeps
  // no length, so the length, head and tail alone tell.
  [[gnu::always_inline]] bool is_name(const cQuenTextKey& key) const {
    return _length == key.text.size() && _head == key.head && _tail == key.tail;
  }
  [[gnu::always_inline]] bool is_text(const cQuenTextKey& key) const {
    if (_length != key.text.size() || _head != key.head || _tail != key.tail || !is_type(cDovValue::STRING)) {
      return false;
    }
    return _length <= sizeof _head + sizeof _tail || as_string() == key.text;
  }

 private:
  void describe() {
    _hash = get_hash();
    if (!is_type(cDovValue::STRING)) return;
    const std::string& text = as_string();
    _length = static_cast<uint32_t>(text.size());
    _head = quen_text_head(text);
    _tail = quen_text_tail(text);
  }
  int32_t _hash = 0;
  uint32_t _length = 0;
  uint64_t _head = 0;
  uint64_t _tail = 0;
};

// Keys are ordered by the data values' own order: by the 32-bit hash word; among
// equal hash words the numbers are one key and come before texts, and two
// different texts stay two keys, ordered by their bytes.
struct cQuenDictionaryKeyLess {
  using is_transparent = void;
  // A place between the numbers and the texts of one hash word: a lower bound there
  // reaches the texts of the word without comparing any text.
  struct TextsOf {
    int32_t hash;
  };
  bool operator()(const cDovValue& a, const cDovValue& b) const { return a < b; }
  bool operator()(const cQuenDictionaryKey& a, const cQuenDictionaryKey& b) const {
    return a.hash() != b.hash() ? a.hash() < b.hash() : static_cast<const cDovValue&>(a) < b;
  }
  bool operator()(const cQuenDictionaryKey& a, const cDovValue& b) const { return static_cast<const cDovValue&>(a) < b; }
  bool operator()(const cDovValue& a, const cQuenDictionaryKey& b) const { return a < static_cast<const cDovValue&>(b); }
  bool operator()(const cQuenDictionaryKey& key, TextsOf place) const {
    return key.hash() != place.hash ? key.hash() < place.hash : !key.is_type(cDovValue::STRING);
  }
  bool operator()(TextsOf place, const cQuenDictionaryKey& key) const {
    return key.hash() != place.hash ? place.hash < key.hash() : key.is_type(cDovValue::STRING);
  }
};
}  // namespace Ivra
