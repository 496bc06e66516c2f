// The parser's whole-expression forms: the conditional, the comma list and the
// inline dictionary.
#include <algorithm>
#include <iterator>
#include <memory_resource>
#include <vector>
#include <sstream>

#include "dov_value.h"
#include "values/quen_exception.h"
#include "language/reading/quen_parser_nodes.h"
#include "language/solvers/quen_solver_memory.h"

namespace Ivra {

namespace {

std::string message_text(const cDovValue& key) {
  std::ostringstream text;
  text << key;
  return text.str();
}

// Paren and brace counts of a scan that splits at top-level separators.
struct tNesting {
  // Both counts stay at 0 or above until a step fails; the callers then raise an error and do not
  // use the counts again.
  int parens = 0;
  int braces = 0;
  bool outside() const { return parens == 0 && braces == 0; }
  // False when a closer drops a count below 0: the caller reports which.
  const char* step(const cDovValue& token) { return step(quen_char_of(token)); }
  // Takes the character from quen_char_of, which is 0 for a string literal, so a quoted "(" does
  // not change the nesting.
  const char* step(char c) {
    if (c == '(') ++parens;
    else if (c == '{') ++braces;
    else if (c == ')' && --parens < 0) return "Paren";
    else if (c == '}' && --braces < 0) return "Brace";
    return nullptr;
  }
};

}  // namespace

// Splits at the colon that pairs with the ? at `q`, then parses the three runs. In `a ? b ? c : d
// : e`, with q = 1, the second ? raises `depth` to 2, the colon at 5 lowers it to 1, and the colon
// at 7 splits: the middle run is tokens 2 to 6 and the last begins at 8.
cQuenExpressionParser::tParsed cQuenExpressionParser::parse_conditional(tQuenTokenSpan tokens, size_t q,
                                                                        tNodes& prefix,
                                                                        const cQuenLazySource& source) {
  if (q < 1) fail("Ternary operator ? must be preceeded by token(s)", source);
  if (q + 1 >= tokens.size()) fail("Ternary operator ? must be followed by token(s)", source);
  int depth = 1;
  tNesting nesting;
  bool in_then = true;
  // Without a matching colon both bounds stay at the end: the middle run takes the rest and the
  // last run is empty.
  size_t then_end = tokens.size();
  size_t else_begin = tokens.size();
  for (size_t j = q + 1; j < tokens.size(); ++j) {
    const char c = quen_char_of(tokens[j]);
    // A ? or colon inside parentheses or braces belongs to the group's own parse, so it leaves
    // `depth` alone.
    if (nesting.outside()) {
      if (c == '?') {
        ++depth;
      } else if (c == ':') {
        if (depth < 1) fail("Ternary colon found at depth of less than 1", source);
        if (depth == 1 && in_then) {
          in_then = false;
          then_end = j;
          else_begin = j + 1;
          // From here `depth` counts the ?s still open in the last run, starting at none. In `a ?
          // b : c ? d : e` the second ? takes it to 1 and its colon back to 0; one more colon
          // would fail.
          depth = 0;
          continue;
        }
        --depth;
      }
    }
    if (const char* which = nesting.step(c)) {
      fail(std::string(which) + " depth dropped below 0 when parsing ternary", source);
    }
  }
  // The scan has already made the nodes for the tokens before `q`, so the condition is folded from
  // `prefix` instead of being scanned again.
  const tParsed condition = parse_prefix(tokens, q, prefix);
  const tParsed when_true = parse_tokens(tokens.subspan(q + 1, then_end - q - 1));
  const tParsed when_false = parse_tokens(tokens.subspan(else_begin, tokens.size() - else_begin));
  // A tree is one level deeper than its deepest part: depths 1, 3 and 2 give 4. The limit is
  // checked before the solver is made.
  const uint32_t depth_of = 1 + std::max({condition.depth, when_true.depth, when_false.depth});
  check_depth(depth_of);
  return tParsed{quen_make_solver<cQuenExpressionSolverConditional>(source, condition.solver, when_true.solver,
                                                                    when_false.solver),
                 depth_of};
}

// `q` is the first top-level comma. The element before it comes from `prefix`, the others from
// their own parses. In `1, f(2, 3), 4`, q is 1, the comma at 5 is inside the parentheses, and the
// one at 8 ends the element that runs from 2 to 7.
cQuenExpressionParser::tParsed cQuenExpressionParser::parse_array(tQuenTokenSpan tokens, size_t q,
                                                                  tNodes& prefix,
                                                                  const cQuenLazySource& source) {
  // Gathered in the pool: the solver's own list is made once, at its size.
  std::pmr::vector<tQuenSolverPtr> gathered(&_pool);
  uint32_t depth = 0;
  auto take = [&](tParsed element) {
    depth = std::max(depth, element.depth);
    gathered.push_back(std::move(element.solver));
  };
  auto add = [&](size_t begin, size_t end) { take(parse_tokens(tokens.subspan(begin, end - begin))); };
  take(parse_prefix(tokens, q, prefix));
  tNesting nesting;
  bool quoted = false;
  size_t start = q + 1;
  for (size_t j = q + 1; j < tokens.size(); ++j) {
    const char c = quen_char_of(tokens[j]);
    // Text between backquotes is passed over whole: its commas do not split and its brackets do
    // not count.
    if (c == '`') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (const char* which = nesting.step(c)) {
      fail(std::string(which) + " depth dropped below 0 when parsing array", source);
    }
    if (nesting.outside() && c == ',') {
      add(start, j);
      start = j + 1;
    }
  }
  // No comma follows the last element, so the loop leaves it to be added here.
  add(start, tokens.size());
  check_depth(depth + 1);
  std::vector<tQuenSolverPtr> elements(std::make_move_iterator(gathered.begin()), std::make_move_iterator(gathered.end()));
  return tParsed{quen_make_solver<cQuenExpressionSolverArray>(source, std::move(elements)), depth + 1};
}

// Reads `key : value` entries one after another, each value running to the next comma outside
// parentheses and braces. An empty run gives a dictionary without entries.
cQuenExpressionParser::tParsed cQuenExpressionParser::parse_inline_dictionary(tQuenTokenSpan tokens,
                                                                              const cQuenLazySource& source) {
  cQuenExpressionSolverDictionary::tEntries entries;
  uint32_t depth = 0;
  size_t i = 0;
  while (i < tokens.size()) {
    const cDovValue& key = tokens[i];
    const auto type = key.get_type();
    // The key is a single token taken as it stands and never parsed, so a bare word serves as a
    // string key and is not looked up as a variable.
    if (type != cDovValue::FLOAT && type != cDovValue::INTEGER && !key.is_type(cDovValue::STRING)) {
      fail("Inline dictionary key " + message_text(key) + " is not of float, int, or string type", source);
    }
    ++i;
    if (i >= tokens.size() || !quen_text_is(tokens[i], ":")) {
      fail("Inline dictionary key: " + message_text(key) + " must be immediately followed by a colon", source);
    }
    ++i;
    if (i >= tokens.size()) {
      fail("Inline dictionary key " + message_text(key) + "'s value is not defined [end of eval hit]", source);
    }
    tNesting nesting;
    size_t j = i;
    for (; j < tokens.size(); ++j) {
      const cDovValue& token = tokens[j];
      if (nesting.outside() && quen_text_is(token, ",")) break;
      if (const char* which = nesting.step(token)) {
        fail(std::string(which) + " depth dropped below 0 when parsing dictionary", source);
      }
    }
    // The value scan stopped at once, as in `a : , b : 2`, where a comma follows the colon
    // directly.
    if (j == i) fail("Inline dictionary key " + message_text(key) + "'s value is not defined", source);
    tParsed value = parse_tokens(tokens.subspan(i, j - i));
    depth = std::max(depth, value.depth);
    // A repeated key replaces the earlier solver, so the last one written wins; the replaced value
    // has still been parsed and still counts towards `depth`.
    entries.insert_or_assign(key, std::move(value.solver));
    // Steps over the comma. After the last value `j` is the size, so `i` passes the end and the
    // loop stops; a trailing comma also ends it, without an error.
    i = j + 1;
  }
  check_depth(depth + 1);
  return tParsed{quen_make_solver<cQuenExpressionSolverDictionary>(source, std::move(entries)), depth + 1};
}

}  // namespace Ivra
