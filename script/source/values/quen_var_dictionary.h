// cQuenVarDictionary: scalar data-value keys mapped to shared script values.
#pragma once

#include <cstring>
#include <map>
#include <string_view>

#include "dov_value.h"
#include "context/quen_function.h"
#include "values/quen_var_container_base.h"

namespace Ivra {

// A text's first 8 bytes as one word, the rest zero.
inline uint64_t quen_text_head(std::string_view text) {
  uint64_t head = 0;
  std::memcpy(&head, text.data(), text.size() < sizeof head ? text.size() : sizeof head);
  return head;
}

// A text key as a lookup compares it.
struct cQuenTextKey {
  std::string_view text;
  int32_t hash;
  uint64_t head;
};

// A key with its hash word and, for a text, its length and first 8 bytes kept
// beside it in the map's node (the node's allocation has room for them): a lookup
// compares those without reaching the text's record, which lies elsewhere in
// memory, and a text of up to 8 bytes is told equal from them alone.
class cQuenDictionaryKey : public cDovValue {
 public:
  cQuenDictionaryKey(const cDovValue& value) : cDovValue(value) { describe(); }
  cQuenDictionaryKey(cDovValue&& value) : cDovValue(std::move(value)) { describe(); }
  int32_t hash() const { return _hash; }
  bool is_text(const cQuenTextKey& key) const {
    if (_length != key.text.size() || _head != key.head || !is_type(cDovValue::STRING)) return false;
    return _length <= sizeof _head || as_string() == key.text;
  }

 private:
  void describe() {
    _hash = get_hash();
    if (!is_type(cDovValue::STRING)) return;
    const std::string& text = as_string();
    _length = static_cast<uint32_t>(text.size());
    _head = quen_text_head(text);
  }
  int32_t _hash = 0;
  uint32_t _length = 0;
  uint64_t _head = 0;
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
using tQuenDictionaryMap = std::map<cQuenDictionaryKey, tQuenVarPtr, cQuenDictionaryKeyLess>;

// The element of the text key, or null.
inline const tQuenVarPtr* quen_find_text_key(const tQuenDictionaryMap& entries, const cQuenTextKey& key) {
  for (auto it = entries.lower_bound(cQuenDictionaryKeyLess::TextsOf{key.hash});
       it != entries.end() && it->first.hash() == key.hash; ++it) {
    if (it->first.is_text(key)) return &it->second;
  }
  return nullptr;
}

class cQuenVarDictionary : public _cQuenVarContainer<tQuenDictionaryMap> {
 public:
  static constexpr uint32_t VarTypeId = quen_type_dictionary;
  static const std::string TypeName;
  static constexpr uint32_t ConstraintCount = 1;

  cQuenVarDictionary(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints& constraints)
      : _cQuenVarContainer(scope_depth, flags, constraints) {}

  bool equals(const tQuenVarPtr& other) const override;
  uint32_t get_type_id() const override { return VarTypeId; }
  const std::string& get_type_name() const override { return TypeName; }
  cDovValue to_dov() const override;
  std::string to_string() const override;
  tQuenVarList get_elements(cQuenContextStated& context) override;
  tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
    return clone_container<cQuenVarDictionary>(context, make_mutable, allow_ref);
  }
  void serialize(cQuenContextStated& context, std::ostream& stream) override;
  void deserialize(cQuenContextStated& context, std::istream& stream) override;
  std::vector<cQuenVar*> get_children() const override { return {}; }
  std::map<std::string, cQuenVar*> get_named_children() const override;

  static std::shared_ptr<cQuenVarDictionary> init_from_value(cQuenContextStated& context,
                                                             const tQuenDictionaryMap& value,
                                                             int32_t scope_depth = -1, uint32_t flags = VF_NONE,
                                                             const tQuenConstraints& constraints = {}) {
    return quen_init_from_value<cQuenVarDictionary>(context, value, scope_depth, flags, constraints);
  }
  static tQuenVarPtr create_from_dov(cQuenContextStated& context, const cDovValue& value, int32_t scope_depth,
                                     bool is_mutable);
  static tQuenVarPtr create_from_variable(cQuenContextStated& context, const tQuenVarPtr& source,
                                          int32_t scope_depth);
  static cQuenFunctionTable register_members(cQuenContextStated& context);
  // Typed literals, "{" for containers and "(" for Function (quen_initializers.cpp).
  static std::map<std::string, tQuenInitializer, std::less<>> register_arbitrary_initializers(cQuenContextStated& context);
};

}  // namespace Ivra
