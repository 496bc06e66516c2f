// Token texts, operator spellings and keywords as the parser and the statement
// compiler see them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dov_value.h"

namespace Ivra {

using tQuenTokens = std::vector<cDovValue>;
using tQuenTokenSpan = std::span<const cDovValue>;
using tQuenSharedTokens = std::shared_ptr<const tQuenTokens>;

// True when `inner` lies within `outer` (a body's or a group's tokens within a list).
bool quen_tokens_within(tQuenTokenSpan outer, tQuenTokenSpan inner);

// The text of a token: a string or token as itself, other scalars as their data
// text ("nil", decimal numbers, 1 or 0 for booleans), aggregates in message form.
// Never throws for any value.
std::string quen_text_of(const cDovValue& token);

// The text of a token that is a word or punctuation; empty for a string literal,
// which never names a type, modifier or keyword.
std::string quen_word_of(const cDovValue& token);
// The same read in place when the token is a word; `spelled` holds any other's text.
inline std::string_view quen_word_in(const cDovValue& token, std::string& spelled) {
  if (token.is_type(cDovValue::STRING) && !token.is_quoted()) return token.as_string();
  return spelled = quen_word_of(token);
}

// The token as it reads in code: a string literal quoted again (\" for its quotes).
std::string quen_source_text(const cDovValue& token);

// The same for a token that is no word or punctuation (nil, a number, ...).
bool quen_text_is_other(const cDovValue& token, std::string_view text);

// True when the token's text is exactly `text` (never for a string literal); avoids building the text for the
// strings every script consists of. Inline: it is asked for each token of a scan, mostly for one character.
inline bool quen_text_is(const cDovValue& token, std::string_view text) {
  // A string literal is a text, never the punctuation or keyword it spells.
  if (token.is_quoted()) return false;
  if (!token.is_type(cDovValue::STRING)) return quen_text_is_other(token, text);
  // The first character settles most comparisons with the punctuation asked for.
  const std::string_view own = token.as_string();
  return own.size() == text.size() && (text.empty() || (own[0] == text[0] && own == text));
}

// The binary operator index of a spelling, or -1.
int quen_binary_operator_index(std::string_view text);
// The unary operator index of a spelling, or -1.
int quen_unary_operator_index(std::string_view text);

// The statement keywords an expression may not use as operands ("try" ... "return").
bool quen_is_statement_keyword(std::string_view text);
// The declaration modifiers "mutable" and "ref".
bool quen_is_modifier(std::string_view text);

// A list value (keys 0, 1, 2, ...) of the tokens.
cDovValue quen_make_list(tQuenTokenSpan tokens);

// The tokens of a list or token list value.
tQuenSharedTokens quen_tokens_of(const cDovValue& list);

// The cache key text of a token run: for each token its type code in decimal (a quote
// for a string literal) and then its text. Runs can spell alike ("a 5" and "a5"):
// `lengths`, when given, gets the texts' lengths, which tell them apart.
std::string quen_key_text(tQuenTokenSpan tokens, std::string* lengths = nullptr);
// The same, appended to a text.
void quen_key_text(tQuenTokenSpan tokens, std::string& text, std::string* lengths);

// Token runs as the parse cache tells them apart: alike when their tokens are alike
// in kind (a string literal is a kind of its own) and spelling, as their key texts
// are; the hash mixes each token's kind with its text's hash or its number's word.
uint64_t quen_run_hash(tQuenTokenSpan run);
bool quen_runs_alike(tQuenTokenSpan a, tQuenTokenSpan b);

}  // namespace Ivra
