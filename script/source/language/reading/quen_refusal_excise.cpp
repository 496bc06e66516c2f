// Refusing deep text by reading it with its deepest group cut out: one bracket scan
// finds a group no reading can enter, and the reader, the statement cut and the parser
// then run on the short text, so the error that comes first is theirs.
#include "language/reading/quen_refusal_excise.h"

#include <array>
#include <bit>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "dov_value.h"
#include "context/quen_context.h"
#include "context/quen_execution.h"
#include "values/quen_exception.h"
#include "language/running/quen_executor.h"
#include "language/solvers/quen_expression_solver.h"
#include "language/reading/quen_parser_groups.h"
#include "language/running/quen_statements.h"

#include "language/reading/quen_refusal_lanes.h"

namespace Ivra {

namespace {

constexpr size_t excise_longest_word = 32768;    // the reader refuses longer names
constexpr size_t excise_longest_digits = 18;     // always an Integer to the reader
// The reader takes string literals of any length (the file bounds them).
constexpr size_t excise_longest_quoted = std::numeric_limits<size_t>::max();

enum eClass : uint8_t { rejected, blank, word, digit, plain, dot, quote, comment, separator, open, close = open + 3 };

// The classes of the characters the scan reads as the reader does; any other ends it.
const std::array<uint8_t, 256>& classes() {
  static const auto table = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 'a'; c <= 'z'; ++c) t[c] = t[c - 'a' + 'A'] = word;
    for (int c = '0'; c <= '9'; ++c) t[c] = digit;
    t['_'] = word;
    t[' '] = t['\t'] = t['\n'] = blank;
    for (char c : std::string_view("+-*/%^|&!<>=")) t[static_cast<uint8_t>(c)] = plain;
    t['.'] = dot;
    t['"'] = quote;
    t['#'] = comment;
    for (char c : std::string_view(",;?:")) t[static_cast<uint8_t>(c)] = separator;
    t['('] = open;
    t['{'] = open + 1;
    t['['] = open + 2;
    t[')'] = close;
    t['}'] = close + 1;
    t[']'] = close + 2;
    return t;
  }();
  return table;
}

enum eOpener : uint8_t { opener_paren, opener_brace, opener_bracket };

class cExcisionScan {
 public:
  cExcisionScan(std::string_view code, bool statements, uint32_t limit)
      : _code(code), _statements(statements), _chain_needed(limit + 3), _blocks_needed(limit + 1) {}

  // The content's span: from just after the opener to its closer; false for none.
  bool find(size_t& from, size_t& to) {
    size_t p = 0;
#if defined(__SSE2__)
    size_t retry = 0;  // where blocks of sixteen are tried again
#endif
    while (p < _code.size()) {
#if defined(__SSE2__)
      if (p >= retry) {
        const eStop stop = bracket_blocks(p);
        if (stop == eStop::refused) return false;
        if (stop == eStop::found) {
          from = p + 1;
          return content(from, to);
        }
        retry = p + 16;
        if (p >= _code.size()) break;
      }
#endif
      const uint8_t k = classes()[static_cast<uint8_t>(_code[p])];
      if (k == rejected) return false;
      if (k == quote) {
        p = quoted_end(p);
        if (p == npos) return false;
        continue;
      }
      if (k == comment) {
        p = comment_end(p);
        continue;
      }
      // A bracket or separator with '=' after it is one token of the reader's.
      if (k >= separator && p + 1 < _code.size() && _code[p + 1] == '=') return false;
      if (k >= open && k < close && opened(static_cast<eOpener>(k - open))) {
        from = p + 1;
        return content(from, to);
      }
      if (k >= close && !closed(static_cast<eOpener>(k - close))) return false;
      // Names, numbers, blanks, operators and points come in runs, stepped over at once.
      p = k < quote ? next_mark(p + 1) : p + 1;
    }
    return false;
  }

 private:
  static constexpr size_t npos = std::string_view::npos;

  // The first character from p on that find() does more with than step over: names,
  // numbers, blanks, operators and points are most of a text.
  size_t next_mark(size_t p) const {
    static const auto stepped = [] {
      std::array<bool, 256> t{};
      for (int c = 0; c < 256; ++c) t[c] = classes()[c] >= blank && classes()[c] <= dot;
      return t;
    }();
    const size_t size = _code.size();
    while (p < size && stepped[static_cast<uint8_t>(_code[p])]) ++p;
    return p;
  }

#if defined(__SSE2__)
  enum class eStop : uint8_t { other, found, refused };

  // find() sixteen characters at a time: only the brackets of a block are looked at,
  // in order, up to its first quote, comment, character the reader refuses, or
  // bracket or separator with '=' after it, which is taken as find() takes it.
  // Stops on the opener of the group to cut out, at what find() refuses, or before
  // the last sixteen characters (left to the loop one by one).
  eStop bracket_blocks(size_t& p) {
    while (p != npos && _code.size() - p >= 17) {
      const char* at = _code.data() + p;
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
      const auto equal = [&](char c) { return quen_lanes_equal(bytes, c); };
      const auto within = [&](char low, char high) { return quen_lanes_within(bytes, low, high); };
      // With the case bit set, '@' reads as '`', '[' as '{' and ']' as '}'.
      const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
      // Quotes, comments and the printable characters the reader refuses: '"' to '$',
      // '\'', '@', '\\' and '`'.
      const __m128i other = _mm_or_si128(_mm_or_si128(within('"', '$'), equal('\'')),
                                         _mm_or_si128(quen_lanes_equal(folded, '`'), equal('\\')));
      const __m128i known = _mm_or_si128(_mm_andnot_si128(other, within(' ', '}')), within('\t', '\n'));
      const __m128i brackets = _mm_or_si128(within('(', ')'), _mm_or_si128(quen_lanes_equal(folded, '{'),
                                                                           quen_lanes_equal(folded, '}')));
      const __m128i separators = _mm_or_si128(within(':', ';'), _mm_or_si128(equal(','), equal('?')));
      const __m128i joined = _mm_and_si128(_mm_or_si128(brackets, separators), quen_lanes_equal(next, '='));
      const uint32_t stops = (~static_cast<uint32_t>(_mm_movemask_epi8(known)) & 0xFFFFu) |
                             static_cast<uint32_t>(_mm_movemask_epi8(joined));
      const uint32_t before = stops == 0 ? 0xFFFFu : (1u << std::countr_zero(stops)) - 1;
      for (uint32_t marks = static_cast<uint32_t>(_mm_movemask_epi8(brackets)) & before; marks != 0; marks &= marks - 1) {
        const size_t q = p + static_cast<size_t>(std::countr_zero(marks));
        const uint8_t k = classes()[static_cast<uint8_t>(_code[q])];
        if (k < close) {
          if (opened(static_cast<eOpener>(k - open))) {
            p = q;
            return eStop::found;
          }
        } else if (!closed(static_cast<eOpener>(k - close))) {
          return eStop::refused;
        }
      }
      if (stops == 0) {
        p += 16;
        continue;
      }
      const size_t q = p + static_cast<size_t>(std::countr_zero(stops));
      const uint8_t k = classes()[static_cast<uint8_t>(_code[q])];
      if (k == quote) {
        p = quoted_end(q);
      } else if (k == comment) {
        p = comment_end(q);
      } else {
        return eStop::refused;
      }
    }
    return p == npos ? eStop::refused : eStop::other;
  }
#endif

  // True when this opener starts the group to cut out.
  bool opened(eOpener kind) {
    _stack.push_back(kind);
    if (kind == opener_brace) {
      _chains.push_back(_chain);
      _chain = 0;
      return ++_braces == _blocks_needed && _statements;
    }
    return ++_chain == _chain_needed;
  }

  bool closed(eOpener kind) {
    if (_stack.empty() || _stack.back() != kind) return false;
    _stack.pop_back();
    if (kind == opener_brace) {
      --_braces;
      _chain = _chains.back();
      _chains.pop_back();
    } else {
      --_chain;
    }
    return true;
  }

  // The content from `from` to the closer of its own kind that ends it: each kind
  // balanced, with only what the reader reads alone and the scans count the same.
  bool content(size_t from, size_t& to) {
    const eOpener kind = _stack.back();
    const uint8_t* const table = classes().data();
    std::array<int64_t, 3> counts{};
    bool tokens = false;
    size_t run = 0;  // letters, digits and '_' in a row
    const size_t size = _code.size();
    size_t p = from;
    size_t retry = p;  // where blocks of sixteen are tried again
    while (p < size) {
#if defined(__SSE2__)
      if (p >= retry) {
        p = blocks(p, counts, run, tokens);
        retry = p + 16;
        if (p >= size) break;
      }
#endif
      const char c = _code[p];
      const uint8_t k = table[static_cast<uint8_t>(c)];
      if (k == word || k == digit) {
        // A long run may be a number the reader cannot take or a name too long.
        if (++run > excise_longest_digits && (run > excise_longest_word || (run == excise_longest_digits + 1 && is_digit(_code[p + 1 - run])))) {
          return false;
        }
        tokens = true;
        ++p;
        continue;
      }
      run = 0;
      if (k == blank || k == plain) {
        tokens |= k == plain;
        ++p;
        continue;
      }
      if (k == comment) {
        p = comment_end(p);
        continue;
      }
      if (k == rejected) return false;
      if (k == quote) {
        const size_t end = quoted_end(p);
        if (end == npos || end - p - 2 > excise_longest_quoted) return false;
        tokens = true;
        p = end;
        continue;
      }
      if (p + 1 < size && _code[p + 1] == '=') return false;  // read with the '=' as one token
      if (k == dot) {
        p = dotted(p);
        if (p == npos) return false;
        tokens = true;
        continue;
      }
      if (k >= close) {
        const auto closer = static_cast<eOpener>(k - close);
        if (--counts[closer] < 0) {
          if (closer != kind || counts[(kind + 1) % 3] != 0 || counts[(kind + 2) % 3] != 0) return false;
          to = p;
          return tokens;
        }
      } else if (k >= open) {
        ++counts[k - open];
      } else if (kind == opener_bracket && (c == ';' || c == ':') && counts[opener_paren] == 0 && counts[opener_brace] == 0) {
        // In brackets alone, a ';' or ':' at their own level would end a clause of the statement cut.
        return false;
      }
      tokens = true;
      ++p;
    }
    return false;
  }

#if defined(__SSE2__)
  // Sixteen characters at a time while each block holds only names, numbers, blanks,
  // operators other than '=', brackets and commas, and no count can drop below its
  // start in it; the first other block is left to the loop one by one.
  size_t blocks(size_t p, std::array<int64_t, 3>& counts, size_t& run, bool& tokens) const {
    while (_code.size() - p >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_code.data() + p));
      const auto equal = [&](char c) { return quen_lanes_equal(bytes, c); };
      const __m128i names = quen_lanes_of_names(bytes);
      const __m128i blanks = _mm_or_si128(equal(' '), _mm_or_si128(equal('\t'), equal('\n')));
      // Printable characters but those the loop one by one reads: quotes, comments, points,
      // '?', ':', characters the reader refuses, and ';' where the cut could see it.
      __m128i other = _stack.back() == opener_bracket ? equal(';') : _mm_setzero_si128();
      for (char c : std::string_view("\"#$'.:?@\\`")) other = _mm_or_si128(other, equal(c));
      const __m128i known = _mm_or_si128(_mm_andnot_si128(other, quen_lanes_within(bytes, ' ', '}')), blanks);
      if (static_cast<uint32_t>(_mm_movemask_epi8(known)) != 0xFFFF) return p;
      const auto in_names = static_cast<uint16_t>(_mm_movemask_epi8(names));
      if (run + static_cast<size_t>(std::countr_one(in_names)) > excise_longest_digits) return p;
      const uint32_t marks[6] = {static_cast<uint32_t>(_mm_movemask_epi8(equal('('))),
                                 static_cast<uint32_t>(_mm_movemask_epi8(equal('{'))),
                                 static_cast<uint32_t>(_mm_movemask_epi8(equal('['))),
                                 static_cast<uint32_t>(_mm_movemask_epi8(equal(')'))),
                                 static_cast<uint32_t>(_mm_movemask_epi8(equal('}'))),
                                 static_cast<uint32_t>(_mm_movemask_epi8(equal(']')))};
      // '=' after a bracket or separator is read with it.
      const auto equals = static_cast<uint32_t>(_mm_movemask_epi8(equal('=')));
      if (equals != 0) {
        const uint32_t joined = marks[0] | marks[1] | marks[2] | marks[3] | marks[4] | marks[5] |
                                static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(equal(','), equal(';'))));
        if (((joined << 1) & equals) != 0 || ((equals & 1) != 0 && p > 0 && classes()[static_cast<uint8_t>(_code[p - 1])] >= separator)) {
          return p;
        }
      }
      for (int k = 0; k < 3; ++k) {
        if (counts[k] < 16 && counts[k] < ones(marks[3 + k])) return p;
      }
      for (int k = 0; k < 3; ++k) {
        if (marks[k] | marks[3 + k]) counts[k] += ones(marks[k]) - ones(marks[3 + k]);
      }
      tokens = tokens || (static_cast<uint32_t>(_mm_movemask_epi8(blanks)) != 0xFFFF);
      run = in_names == 0xFFFF ? run + 16 : static_cast<size_t>(std::countl_one(in_names));
      p += 16;
    }
    return p;
  }

  // The bits set in a 16-bit mask.
  static int64_t ones(uint32_t bits) {
    bits = bits - ((bits >> 1) & 0x5555u);
    bits = (bits & 0x3333u) + ((bits >> 2) & 0x3333u);
    bits = (bits + (bits >> 4)) & 0x0F0Fu;
    return static_cast<int64_t>((bits + (bits >> 8)) & 0x1Fu);
  }
#endif

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  // Past the closing quote; a backslash takes the character after it.
  size_t quoted_end(size_t at) const {
    for (size_t q = at + 1; q < _code.size(); ++q) {
      if (_code[q] == '"') return q + 1;
      if (_code[q] == '\\') ++q;
    }
    return npos;
  }

  // A comment runs to the newline, which is read as a blank.
  size_t comment_end(size_t at) const {
    const size_t newline = _code.find('\n', at);
    return newline == npos ? _code.size() : newline;
  }

  // Past a '.' and what the reader reads with it: a member access, a number's point or
  // a number that starts with one; npos for a number the reader may refuse.
  size_t dotted(size_t at) const {
    size_t run = at;
    while (run > 0 && (classes()[static_cast<uint8_t>(_code[run - 1])] == word || is_digit(_code[run - 1]))) --run;
    const bool number = run < at && is_digit(_code[run]);
    size_t q = at + 1;
    const bool digits = q < _code.size() && is_digit(_code[q]);
    if (!number && !digits) return q;
    if (!digits) return npos;
    while (q < _code.size() && is_digit(_code[q])) ++q;
    if (q < _code.size() && (_code[q] == '.' || classes()[static_cast<uint8_t>(_code[q])] == word)) return npos;
    return q - (number ? run : at) > excise_longest_digits ? npos : q;
  }

  std::string_view _code;
  bool _statements;
  uint32_t _chain_needed;  // parentheses and brackets above the innermost brace
  uint32_t _blocks_needed;
  std::vector<eOpener> _stack;
  std::vector<uint32_t> _chains;  // the chain outside each open brace
  uint32_t _chain = 0;
  uint32_t _braces = 0;
};

// Where the marker sits in the cut statements, and whether they hold what a
// message quoting a whole list could show.
struct tPlace {
  uint32_t marker = 0;
  bool unsafe = false;
  bool in_block = false;  // a block past the limit: never cut, refused when reached
  const cQuenExpressionSlot* slot = nullptr;
};

bool holds(uint32_t begin, uint32_t end, uint32_t at) { return begin <= at && at < end; }

void visit(const cQuenStatementList& list, bool in_loop, tPlace& place);

void visit_slot(const cQuenExpressionSlot& slot, tPlace& place) {
  if (holds(slot.begin, slot.end, place.marker)) place.slot = &slot;
}

void visit_statement(const cQuenStatement& statement, bool in_loop, tPlace& place) {
  if (statement.kind == eQuenStatement::error) {
    if (statement.error->kind != cQuenDeferredError::eKind::too_deep) {
      place.unsafe = true;
    } else if (holds(statement.error->list_begin, statement.error->list_end, place.marker)) {
      place.in_block = true;
    }
    return;
  }
  if (statement.error) place.unsafe = true;
  // A break that leaves the run quotes all of its tokens.
  if (statement.kind == eQuenStatement::break_loop && !in_loop) place.unsafe = true;
  // A declaration read by a for-each is not parsed as other expressions are.
  if (statement.kind == eQuenStatement::for_each && holds(statement.first.begin, statement.first.end, place.marker)) {
    place.unsafe = true;
  }
  visit_slot(statement.first, place);
  visit_slot(statement.second, place);
  visit_slot(statement.third, place);
  const bool loops = statement.kind == eQuenStatement::loop || statement.kind == eQuenStatement::for_each;
  if (statement.body) visit(*statement.body, in_loop || loops, place);
  for (const auto& branch : statement.branches) {
    visit_slot(branch.condition, place);
    visit(*branch.body, in_loop, place);
  }
  for (const auto& clause : statement.catches) visit(*clause.body, in_loop, place);
  if (statement.finally_body) visit(*statement.finally_body, in_loop, place);
}

void visit(const cQuenStatementList& list, bool in_loop, tPlace& place) {
  for (const auto& statement : list.statements) visit_statement(statement, in_loop, place);
}

bool holds_list(const cQuenStatementList& list, uint32_t at) { return holds(list.begin, list.end, at); }

// True when the list's first statement leads to the block past the limit through
// blocks alone: running it only enters empty scopes before the error.
bool leads_to_limit(const cQuenStatementList& list, uint32_t marker) {
  if (list.statements.empty()) return false;
  const cQuenStatement& first = list.statements.front();
  if (first.kind == eQuenStatement::error) {
    return first.error->kind == cQuenDeferredError::eKind::too_deep &&
           holds(first.error->list_begin, first.error->list_end, marker);
  }
  return first.kind == eQuenStatement::block && holds_list(*first.body, marker) && leads_to_limit(*first.body, marker);
}

// The outermost block on the way to the block past the limit that leads to it
// through blocks alone becomes the error it would raise: the same error, without
// entering the scopes between.
void raise_at_outermost(cQuenStatementList& list, uint32_t marker) {
  for (auto& statement : list.statements) {
    if (statement.kind == eQuenStatement::block && holds_list(*statement.body, marker)) {
      if (!leads_to_limit(*statement.body, marker)) return raise_at_outermost(*statement.body, marker);
      statement.kind = eQuenStatement::error;
      statement.error = std::make_unique<cQuenDeferredError>();
      statement.error->kind = cQuenDeferredError::eKind::too_deep;
      statement.error->message = "Maximum call depth exceeded";
      statement.body.reset();
      return;
    }
    const auto inner = [&](std::unique_ptr<cQuenStatementList>& body) {
      if (body && holds_list(*body, marker)) raise_at_outermost(*body, marker);
    };
    inner(statement.body);
    for (auto& branch : statement.branches) inner(branch.body);
    for (auto& clause : statement.catches) inner(clause.body);
    inner(statement.finally_body);
  }
}

// The marker's index in the tokens, or none.
std::optional<uint32_t> marker_index(const tQuenTokens& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (quen_text_is(tokens[i], quen_excised_marker)) return static_cast<uint32_t>(i);
  }
  return std::nullopt;
}

// The parse of a run that holds the marker, followed token by token as the parser
// reads it down to the level where its depth guard throws. Every form on the way is
// one whose reading cannot fail first: names, numbers, strings and operators before a
// group, closed groups of single names or numbers, a list whose elements before the
// way on are single names or numbers, a conditional whose condition and parts before
// the way on are plain operator chains. Anything else is left to the full parse.
class cSlotModel {
 public:
  cSlotModel(const cQuenContextStated& context, tQuenTokenSpan run, uint32_t marker, uint32_t limit)
      : _context(context), _run(run), _marker(marker), _limit(limit) {}

  bool too_deep(uint32_t depth) {
    if (!match()) return false;
    return run_too_deep(0, static_cast<uint32_t>(_run.size()), depth);
  }

 private:
  enum eToken : uint8_t { inert, alone, op, opener, closer, comma, question, colon, other };

  // Pairs each opener with its closer; false unless the run nests properly.
  bool match() {
    _closers.assign(_run.size(), 0);
    std::vector<uint32_t> open;
    for (uint32_t i = 0; i < _run.size(); ++i) {
      const char c = quen_char_of(_run[i]);
      if (c == '`') return false;
      if (c == '(' || c == '[' || c == '{') open.push_back(i);
      if (c == ')' || c == ']' || c == '}') {
        if (open.empty()) return false;
        const char o = quen_char_of(_run[open.back()]);
        if ((o == '(') != (c == ')') || (o == '[') != (c == ']')) return false;
        _closers[open.back()] = i;
        open.pop_back();
      }
    }
    return open.empty();
  }

  eToken kind(uint32_t i) const {
    const cDovValue& token = _run[i];
    if (token.is_quoted()) return inert;
    const auto type = token.get_type();
    if (type == cDovValue::INTEGER) return alone;
    if (type != cDovValue::STRING) return other;  // reals, Booleans, nil: left to the parser
    const std::string& text = token.as_string();
    if (text.size() == 1) {
      switch (text[0]) {
        case '(': case '[': return opener;
        case ')': case ']': return closer;
        case ',': return comma;
        case '?': return question;
        case ':': return colon;
        case '{': case '}': case '`': return other;
        default: break;
      }
    }
    if (quen_binary_operator_index(text) >= 0 || quen_unary_operator_index(text) >= 0) return op;
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return other;
    if (quen_is_statement_keyword(text) || quen_is_modifier(text) || text == "true" || text == "false" || text == "nil") {
      return other;
    }
    if (_context.find_type_id(text) != quen_type_nil) return other;
    const auto* nil = _context.find_type_entry(quen_type_nil);
    return nil && nil->name == text ? other : alone;
  }

  bool holds_marker(uint32_t begin, uint32_t end) const { return begin <= _marker && _marker < end; }

  // A closed group read whole before the way on: empty parentheses, or single names
  // and numbers between commas.
  bool plain_group(uint32_t at) const {
    const uint32_t end = _closers[at];
    if (end == at + 1) return quen_char_of(_run[at]) == '(';
    for (uint32_t i = at + 1; i < end; i += 2) {
      if (kind(i) != alone || (i + 1 < end && kind(i + 1) != comma) || i + 1 == end - 1) return false;
    }
    return true;
  }

  // Operands (a name, number or string, or a plain group, each followed by plain
  // groups) joined by operators, which fold whatever they are.
  bool plain_chain(uint32_t begin, uint32_t end) const {
    bool operand = false;
    for (uint32_t i = begin; i < end; ++i) {
      const eToken k = kind(i);
      if (k == opener) {
        if (!plain_group(i)) return false;
        i = _closers[i];
        operand = true;
      } else if (k == inert || k == alone) {
        if (operand) return false;
        operand = true;
      } else if (k == op) {
        const std::string& text = _run[i].as_string();
        const bool unary = quen_unary_operator_index(text) >= 0;
        if (!operand && !unary) return false;
        if (operand && (quen_binary_operator_index(text) < 0 || (text.find('=') != std::string::npos && text != "==" &&
                                                                 text != "!=" && text != "<=" && text != ">="))) {
          return false;
        }
        if (text == ".") return false;
        operand = false;
      } else {
        return false;
      }
    }
    return operand;
  }

  bool run_too_deep(uint32_t begin, uint32_t end, uint32_t depth) {
    if (depth >= _limit) return true;  // the guard of the run's own parse throws
    const uint32_t inner = depth + 1;
    uint32_t tokens = 0;
    bool single = false;  // the run so far is one name or number
    for (uint32_t i = begin; i < end; ++i) {
      const eToken k = kind(i);
      if (i == _marker) return false;  // reached: the guard did not throw
      if (k == opener) {
        const uint32_t close = _closers[i];
        if (holds_marker(i + 1, close)) return run_too_deep(i + 1, close, inner);
        if (!plain_group(i)) return false;
        i = close;
      } else if (k == comma) {
        return single && list_too_deep(i, end, inner);
      } else if (k == question) {
        return conditional_too_deep(begin, i, end, inner);
      } else if (k != inert && k != alone && k != op) {
        return false;
      }
      single = ++tokens == 1 && k == alone;
    }
    return false;
  }

  // A list: its elements split at the commas outside parentheses and braces.
  bool list_too_deep(uint32_t comma_at, uint32_t end, uint32_t inner) {
    uint32_t start = comma_at + 1;
    for (uint32_t j = start; j <= end; ++j) {
      const char c = j < end ? quen_char_of(_run[j]) : ',';
      if (c == '(' || c == '{') j = _closers[j];  // the split counts these two kinds only
      if (c != ',') continue;
      if (holds_marker(start, j)) return run_too_deep(start, j, inner);
      if (j != start + 1 || kind(start) != alone) return false;
      start = j + 1;
    }
    return false;
  }

  // A conditional: the split at its ':' as the parser makes it, the condition folded,
  // then the part that holds the way on.
  bool conditional_too_deep(uint32_t begin, uint32_t q, uint32_t end, uint32_t inner) {
    if (q == begin || q + 1 >= end || !plain_chain(begin, q)) return false;
    int depth = 1;
    uint32_t then_end = end;
    uint32_t else_begin = end;
    for (uint32_t j = q + 1; j < end; ++j) {
      const char c = quen_char_of(_run[j]);
      if (c == '(' || c == '{') {
        j = _closers[j];
        continue;
      }
      if (c == '?') ++depth;
      if (c == ':') {
        if (depth < 1) return false;
        if (depth == 1 && then_end == end) {
          then_end = j;
          else_begin = j + 1;
          depth = 0;
          continue;
        }
        --depth;
      }
    }
    if (holds_marker(q + 1, then_end)) return run_too_deep(q + 1, then_end, inner);
    if (!plain_chain(q + 1, then_end)) return false;
    return holds_marker(else_begin, end) && run_too_deep(else_begin, end, inner);
  }

  const cQuenContextStated& _context;
  tQuenTokenSpan _run;
  uint32_t _marker;
  uint32_t _limit;
  std::vector<uint32_t> _closers;
};

// Stands in a slot whose parse is shown to end in the depth error: solving it throws
// that error where the parse would have.
class cTooDeepSolver : public cQuenExpressionSolver {
 public:
  int get_kind() const override { return -1; }
  tQuenVarPtr solve(cQuenContextStated& context, uint64_t) const override { quen_throw_too_deep(context); }
  std::string describe() const override { return "too deep"; }
};

}  // namespace

std::optional<std::string> quen_excise_too_deep(const cQuenContextStated&, std::string_view code, eQuenRunAs run_as) {
  const auto& settings = quen_execution_settings();
  if (code.size() < settings.max_nesting || code.size() >= std::numeric_limits<uint32_t>::max()) return std::nullopt;
  if (settings.has_deadline && std::chrono::steady_clock::now() > settings.deadline) return std::nullopt;
  // A parse under a wider limit may have cached a solver for this very run.
  if (cQuenNestingDepthGuard::widest_limit() > settings.max_nesting) return std::nullopt;
  if (code.find(quen_excised_marker) != std::string_view::npos) return std::nullopt;
  cExcisionScan scan(code, run_as == eQuenRunAs::statements, settings.max_nesting);
  size_t from = 0;
  size_t to = 0;
  if (!scan.find(from, to)) return std::nullopt;
  std::string cut;
  cut.reserve(from + (code.size() - to) + quen_excised_marker.size() + 2);
  cut.append(code.substr(0, from));
  cut += ' ';
  cut.append(quen_excised_marker);
  cut += ' ';
  cut.append(code.substr(to));
  return cut;
}

std::optional<tQuenVarPtr> quen_execute_excised(cQuenContextStated& context, const cDovValue& tokens,
                                                const tQuenVarPtr& host, uint32_t expected_type) {
  // A result of another type would quote the whole text.
  if (expected_type != quen_type_wildcard && expected_type != quen_type_nil) return std::nullopt;
  const tQuenSharedTokens shared = quen_tokens_of(tokens);
  const auto marker = marker_index(*shared);
  if (!marker) return std::nullopt;
  const auto code = quen_compile_statements(shared, quen_execution_settings().max_nesting);
  tPlace place;
  place.marker = *marker;
  visit(code->root, false, place);
  if (place.unsafe) return std::nullopt;
  // The compiled code was made here and is not shared yet.
  if (place.in_block) raise_at_outermost(const_cast<cQuenStatementList&>(code->root), *marker);
  if (!place.in_block && place.slot) {
    const tQuenTokenSpan run(shared->data() + place.slot->begin, place.slot->size());
    cSlotModel model(context, run, *marker - place.slot->begin, quen_execution_settings().max_nesting);
    if (!model.too_deep(cQuenNestingDepthGuard::depth())) return std::nullopt;
    // Reached, the slot throws the error its parse would; with the caches off it is parsed.
    place.slot->solver = std::make_shared<cTooDeepSolver>();
    place.slot->epoch = quen_reset_epoch(context);
    place.slot->leaves = nullptr;
    place.slot->name = nullptr;
  }
  return quen_run_compiled(context, *code, host, expected_type, tokens);
}

bool quen_evaluate_excised_too_deep(cQuenContextStated& context, const cDovValue& tokens) {
  const tQuenSharedTokens shared = quen_tokens_of(tokens);
  const auto marker = marker_index(*shared);
  if (!marker) return false;
  cSlotModel model(context, tQuenTokenSpan(shared->data(), shared->size()), *marker,
                   quen_execution_settings().max_nesting);
  return model.too_deep(cQuenNestingDepthGuard::depth());
}

}  // namespace Ivra
