// Token texts, operator spellings and keywords of the script language.
#include "language/quen_syntax.h"

#include <array>
#include <sstream>

#include "dov_aggregate.h"
#include "dov_value.h"

namespace Ivra {

namespace {

// A spelling's position is the operator code the parser stores in its nodes, and fold() takes
// codes in ascending order, so "*" at 3 binds before "+" at 4. The order must stay in step with
// DOV_BINARY_OPERATION.
constexpr std::array<std::string_view, 24> binary_spellings = {
    ".", "^", "/", "*", "+", "-", "%", "<", ">", "<=", ">=", "==",
    "!=", "|", "&", "|=", "&=", "^=", "/=", "*=", "+=", "-=", "%=", "="};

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

bool quen_text_is(const cDovValue& token, std::string_view text) {
  if (token.is_type(cDovValue::STRING)) return token.as_string() == text;
  // Only nil and the numbers have texts of their own; none of them is punctuation.
  if (token.is_aggregate() || token.get_type() == cDovValue::TOKEN_LIST) return false;
  return token.to_string() == text;
}

int quen_binary_operator_index(std::string_view text) {
  // No spelling has more than two characters, so longer words skip the search.
  if (text.empty() || text.size() > 2) return -1;
  for (size_t i = 0; i < binary_spellings.size(); ++i) {
    if (binary_spellings[i] == text) return static_cast<int>(i);
  }
  return -1;
}

// "-" is in the binary table too; scan_tokens takes it as unary only at the start of a run or
// after a binary operator.
int quen_unary_operator_index(std::string_view text) {
  if (text == "!") return 0;
  if (text == "-") return 1;
  return -1;
}

// Also holds for true, false and nil, so parse_operand tests for those first; otherwise it would
// reject them as misplaced keywords.
bool quen_is_statement_keyword(std::string_view text) {
  for (auto keyword : statement_keywords) {
    if (keyword == text) return true;
  }
  return false;
}

cDovValue quen_make_list(tQuenTokenSpan tokens) {
  cDovAggregate list(cDovValue::LIST);
  for (const auto& token : tokens) list.append(token);
  return list.to_value();
}

tQuenSharedTokens quen_tokens_of(const cDovValue& list) {
  return std::make_shared<const tQuenTokens>(list.values());
}

// The type number keeps integer 1 apart from string "1". Tokens are joined without a separator, so
// different runs can give the same text, and a caller that needs identity must compare token
// lengths as well.
std::string quen_key_text(tQuenTokenSpan tokens) {
  std::string text;
  text.reserve(tokens.size() * 4);
  for (const auto& token : tokens) {
    text += std::to_string(static_cast<int>(token.get_type()));
    text += quen_text_of(token);
  }
  return text;
}

}  // namespace Ivra
