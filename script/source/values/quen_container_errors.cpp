// The out-of-range errors of Array and Dictionary reads, with their texts pending.
#include "values/quen_container_errors.h"

#include <memory>
#include <vector>

#include "util/strings.h"
#include "values/quen_array_elements.h"
#include "values/quen_dictionary_entries.h"
#include "values/quen_pending_message.h"
#include "values/quen_var_array.h"

namespace Ivra {
namespace {

// Values whose text nothing can change once they are elements: no script can write
// them, and they hold no other value.
bool text_is_fixed(const cQuenVar& element) {
  if (element.is_mutable() || element.is_reference()) return false;
  switch (element.get_type_id()) {
    case quen_type_boolean:
    case quen_type_integer:
    case quen_type_real:
    case quen_type_string:
      return true;
    default:
      return false;
  }
}

bool elements_fixed(const cQuenArrayElements& elements) {
  if (elements.compact_type()) return true;
  for (const auto& element : elements.boxed()) {
    if (!element || !text_is_fixed(*element)) return false;
  }
  return true;
}

// "(" + each item's text, joined by ", " + ")", as the containers' to_string write them.
template <class tItems, class tText>
std::string parenthesised(std::string head, const tItems& items, tText text_of) {
  head += '(';
  bool first = true;
  for (const auto& item : items) {
    if (!first) head += ", ";
    first = false;
    head += text_of(item);
  }
  return head + ")";
}

// The Array's text as its to_string builds it, from a copy of its elements.
class cArrayIndexMessage : public exQuen::cPendingMessage {
 public:
  cArrayIndexMessage(const cQuenArrayElements& elements, long long index) : _elements(elements), _index(index) {}

 private:
  std::string compose() const override {
    return parenthesised(build_string("Bad index ", _index, " specified on Array "), _elements,
                         [](const tQuenVarPtr& element) { return element->to_string(); });
  }

  cQuenArrayElements _elements;
  long long _index;
};

// The Dictionary's text (its keys) as its to_string builds it, from a copy of the keys.
class cDictionaryKeyMessage : public exQuen::cPendingMessage {
 public:
  cDictionaryKeyMessage(const cQuenDictionaryEntries& entries, std::string key_text) : _key_text(std::move(key_text)) {
    _keys.reserve(entries.size());
    for (const auto& entry : entries) _keys.push_back(entry.first);
  }

 private:
  std::string compose() const override {
    return parenthesised("Bad key " + _key_text + " specified on Dictionary: ", _keys,
                         [](const cQuenDictionaryKey& key) { return build_string(key); });
  }

  std::string _key_text;
  std::vector<cQuenDictionaryKey> _keys;
};

}  // namespace

exQuenOutOfBounds quen_array_index_error(const cQuenContext& context, const cQuenVarArray& array,
                                         const cQuenArrayElements& elements, long long index) {
  // Elements that may change (or hold values that may) are written out now.
  if (!elements_fixed(elements)) {
    return exQuenOutOfBounds(context, build_string("Bad index ", index, " specified on Array ", array.to_string()));
  }
  return exQuenOutOfBounds(context, std::make_shared<const cArrayIndexMessage>(elements, index));
}

exQuenOutOfBounds quen_dictionary_key_error(const cQuenContext& context, const cQuenDictionaryEntries& entries,
                                            std::string key_text) {
  return exQuenOutOfBounds(context, std::make_shared<const cDictionaryKeyMessage>(entries, std::move(key_text)));
}

}  // namespace Ivra
