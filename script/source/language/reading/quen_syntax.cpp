// Token texts, operator spellings and keywords of the script language.
#include "language/reading/quen_syntax.h"

#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "dov_aggregate.h"
#include "dov_value.h"
#include "language/solvers/quen_operators.h"

namespace Ivra {

namespace {

constexpr std::array<std::string_view, 12> statement_keywords = {
    "try", "catch", "if", "else", "do", "while", "for", "break", "return", "true", "false", "nil"};

}  // namespace

std::string quen_text_of(const cDovValue& token) {
  switch (token.get_type()) {
    case cDovValue::STRING:
    case cDovValue::TOKEN:
      return token.as_string();
    case cDovValue::NIL:
    case cDovValue::BOOLEAN:
    case cDovValue::INTEGER:
    case cDovValue::FLOAT:
      return token.to_string();
    default: {
      std::ostringstream text;
      text << token;
      return text.str();
    }
  }
}

std::string quen_word_of(const cDovValue& token) { return token.is_quoted() ? std::string() : quen_text_of(token); }

std::string quen_source_text(const cDovValue& token) {
  if (!token.is_quoted()) return quen_text_of(token);
  std::string text = "\"";
  for (const char c : token.as_string()) {
    if (c == '"') text += '\\';
    text += c;
  }
  return text + '"';
}

bool quen_text_is_other(const cDovValue& token, std::string_view text) {
  // Only nil and the numbers have texts of their own; none of them is punctuation.
  if (token.is_aggregate() || token.get_type() == cDovValue::TOKEN_LIST) return false;
  // A number's text begins with a digit, a sign or a letter (inf, nan): the
  // punctuation and keywords asked for most never need it written out.
  const bool number = token.get_type() == cDovValue::INTEGER || token.get_type() == cDovValue::FLOAT;
  if (number && (text.empty() || !(std::isalnum(static_cast<unsigned char>(text[0])) || text[0] == '-'))) return false;
  return token.to_string() == text;
}

namespace {

// The spellings of one operator table by their first character: every word of a
// script is looked up, and most words start with a character no spelling does.
template <int count>
class cSpellingIndex {
 public:
  template <class tText>
  explicit cSpellingIndex(tText text_of) {
    for (auto& first : _by_first) first.fill(-1);
    for (int op = 0; op < count; ++op) {
      _spellings[op] = text_of(op);
      if (_spellings[op].empty()) continue;
      auto& first = _by_first[static_cast<unsigned char>(_spellings[op][0])];
      size_t k = 0;
      while (k < first.size() && first[k] >= 0) ++k;
      first.at(k) = static_cast<int8_t>(op);  // throws for a sixth spelling of one first character
    }
  }
  int find(std::string_view text) const {
    if (text.empty()) return -1;
    for (const int8_t op : _by_first[static_cast<unsigned char>(text[0])]) {
      if (op < 0) return -1;
      if (_spellings[op] == text) return op;
    }
    return -1;
  }

 private:
  std::array<std::string_view, count> _spellings;
  std::array<std::array<int8_t, 5>, 256> _by_first;  // -1 after the last
};

}  // namespace

// Both lookups read the spelling tables of quen_operators.cpp, so a spelling is
// written once.
int quen_binary_operator_index(std::string_view text) {
  static const cSpellingIndex<DBO_COUNT> index(
      [](int op) { return std::string_view(get_binary_operator_text(static_cast<DOV_BINARY_OPERATION>(op))); });
  return index.find(text);
}

int quen_unary_operator_index(std::string_view text) {
  static const cSpellingIndex<DUO_COUNT> index(
      [](int op) { return std::string_view(get_unary_operator_text(static_cast<DOV_UNARY_OPERATION>(op))); });
  return index.find(text);
}

bool quen_is_statement_keyword(std::string_view text) {
  for (auto keyword : statement_keywords) {
    if (keyword == text) return true;
  }
  return false;
}

bool quen_is_modifier(std::string_view text) { return text == "mutable" || text == "ref"; }

cDovValue quen_make_list(tQuenTokenSpan tokens) { return cDovAggregate::list_of(tokens); }

tQuenSharedTokens quen_tokens_of(const cDovValue& list) {
  // The tokens borrow the list's read, which the list kept beside them holds: a
  // share of it per token cost as much as reading them.
  struct tHeld {
    cDovValue list;
    tQuenTokens tokens;
  };
  auto held = std::make_shared<tHeld>();
  held->list = list;
  held->tokens = list.values_borrowed();
  return tQuenSharedTokens(held, &held->tokens);
}

std::string quen_key_text(tQuenTokenSpan tokens, std::string* lengths) {
  std::string text;
  quen_key_text(tokens, text, lengths);
  return text;
}

void quen_key_text(tQuenTokenSpan tokens, std::string& text, std::string* lengths) {
  text.reserve(text.size() + tokens.size() * 6);
  if (lengths) lengths->reserve(lengths->size() + tokens.size() * 2);
  for (const auto& token : tokens) {
    // The kind is one digit, or a quote for a string literal; strings are appended in place.
    static_assert(cDovValue::NIL == 0 && cDovValue::TOKEN == 8);
    text += token.is_quoted() ? '"' : static_cast<char>('0' + static_cast<int>(token.get_type()));
    const size_t before = text.size();
    if (token.is_type(cDovValue::STRING)) {
      text += token.as_string();
    } else if (token.get_type() == cDovValue::INTEGER) {
      char digits[24];  // as std::to_string writes it
      text.append(digits, std::to_chars(digits, digits + sizeof digits, token.to_integer()).ptr);
    } else if (token.get_type() == cDovValue::FLOAT && std::isfinite(token.to_double())) {
      char digits[40];  // as to_string writes it
      text.append(digits, std::to_chars(digits, digits + sizeof digits, token.to_double(), std::chars_format::general, 17).ptr);
    } else {
      text += quen_text_of(token);
    }
    if (!lengths) continue;
    // Most texts are shorter than ten characters: one digit.
    const size_t length = text.size() - before;
    if (length < 10) {
      *lengths += static_cast<char>('0' + length);
    } else {
      char digits[24];
      lengths->append(digits, std::to_chars(digits, digits + sizeof digits, length).ptr);
    }
    *lengths += ',';
  }
}

}  // namespace Ivra

namespace Ivra {

namespace {

// A token's kind and its payload: a text's hash and length, an integer's low word
// (its hash word, read in place; runs alike but for the high words meet in the table's
// comparison), or a real's word.
// The kind goes to the top bits, where no payload of a text or integer reaches: the
// run's hash multiplies each word in once.
uint64_t token_word(const cDovValue& token) {
  const auto type = token.get_type();
  const uint64_t kind = (static_cast<uint64_t>(type) | (token.is_quoted() ? 0x10 : 0)) << 59;
  // Most tokens are words and punctuation.
  if (type == cDovValue::STRING) [[likely]] {
    return (static_cast<uint32_t>(token.get_hash()) ^ (static_cast<uint64_t>(token.as_string().size()) << 32)) ^ kind;
  }
  uint64_t payload = 0;
  switch (type) {
    case cDovValue::TOKEN:
      payload = static_cast<uint32_t>(token.get_hash()) ^ (static_cast<uint64_t>(token.as_string().size()) << 32);
      break;
    case cDovValue::INTEGER:
      payload = static_cast<uint32_t>(token.get_hash());
      break;
    case cDovValue::FLOAT:
      payload = std::bit_cast<uint64_t>(token.to_double());
      break;
    case cDovValue::NIL:
      break;
    default:
      payload = static_cast<uint32_t>(cDovValue::hash_text(quen_text_of(token)));
      break;
  }
  return payload ^ kind;
}

bool tokens_alike(const cDovValue& a, const cDovValue& b) {
  const auto type = a.get_type();
  if (type != b.get_type() || a.is_quoted() != b.is_quoted()) return false;
  switch (type) {
    case cDovValue::STRING:
    case cDovValue::TOKEN: {
      // Texts of one read are kept once: the same text is mostly the same string.
      const std::string& text = a.as_string();
      const std::string& other = b.as_string();
      return &text == &other || text == other;
    }
    case cDovValue::INTEGER:
      return a.to_integer() == b.to_integer();
    case cDovValue::FLOAT:
      // Equal words are equal texts; two words of one text (NaNs) only miss a share.
      return std::bit_cast<uint64_t>(a.to_double()) == std::bit_cast<uint64_t>(b.to_double());
    case cDovValue::NIL:
      return true;
    default:
      return quen_text_of(a) == quen_text_of(b);
  }
}

}  // namespace

uint64_t quen_run_hash(tQuenTokenSpan run) {
  constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
  uint64_t h = run.size() * k;
  for (const auto& token : run) {
    h = (h ^ token_word(token)) * k;
    h ^= h >> 29;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return h;
}

bool quen_runs_alike(tQuenTokenSpan a, tQuenTokenSpan b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!tokens_alike(a[i], b[i])) return false;
  }
  return true;
}

bool quen_tokens_within(tQuenTokenSpan outer, tQuenTokenSpan inner) {
  return inner.data() >= outer.data() && inner.data() + inner.size() <= outer.data() + outer.size();
}

}  // namespace Ivra
