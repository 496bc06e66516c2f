// The early depth refusal: one pass over the characters that stands for the reader,
// the statement cut and the bracket scans, so that a text nested past the limit is
// refused without reading all of it into tokens, nodes and statements.
#include "language/reading/quen_refusal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "context/quen_context.h"
#include "context/quen_execution.h"
#include "language/reading/quen_syntax.h"

#include "language/reading/quen_refusal_lanes.h"

namespace Ivra {

namespace {

constexpr uint32_t none = std::numeric_limits<uint32_t>::max();
constexpr size_t longest_word = 32768;  // the reader refuses longer names
constexpr size_t longest_digits = 18;   // always an Integer to the reader
// The reader takes string literals of any length (the file bounds them).
constexpr size_t longest_quoted = std::numeric_limits<size_t>::max();

enum eKind : uint8_t { paren, brace, bracket };
using tCounts = std::array<int64_t, 3>;

enum class eToken : uint8_t { word, number, text, op, open, close, semicolon, comma };

// One level of the nesting on the way down: its opener and, per kind, where a scan
// from just after it first drops below its level, with the counts there.
struct tLevel {
  uint32_t start = 0;  // the token after the opener
  eKind kind = paren;
  uint32_t element = none;  // the list element it lies in (a comma query), if any
  tCounts at_start{};
  std::array<uint32_t, 3> drop{none, none, none};
  std::array<tCounts, 3> at_drop{};
};

// Where a list element that starts after a comma ends: at the next comma outside the
// parentheses and braces open there (brackets do not count), if its run goes on so far.
struct tElement {
  int64_t parens = 0;
  int64_t braces = 0;
  uint32_t end = none;
};

class cDepthScan {
 public:
  cDepthScan(const cQuenContextStated& context, eQuenRunAs run_as, bool block, uint32_t levels)
      : _context(context), _run_as(run_as), _needed(levels), _block(block) {}

  bool run(std::string_view code) {
    _code = code;
    const char* p = code.data();
    const char* const end = p + code.size();
    while (p < end && _collecting) {
      const char c = *p;
      if (c == ' ' || c == '\t' || c == '\n') {
        ++p;
        continue;
      }
      const char* first = p;
      const uint8_t k = classes()[static_cast<uint8_t>(c)];
      if (k == alpha || k == digit) {
        while (p < end && (classes()[static_cast<uint8_t>(*p)] == alpha || classes()[static_cast<uint8_t>(*p)] == digit)) {
          if (k == digit && classes()[static_cast<uint8_t>(*p)] == alpha) break;
          ++p;
        }
        if (static_cast<size_t>(p - first) > (k == digit ? longest_digits : longest_word)) return false;
        const std::string_view word(first, static_cast<size_t>(p - first));
        if (!take(k == digit ? eToken::number : eToken::word, 0, word, offset(first))) return false;
        continue;
      }
      if (k == comment) {
        p = comment_end(first);
        continue;
      }
      if (k == quote) {
        p = quoted_end(first);
        if (!p || !take(eToken::text, 0, {}, offset(first))) return false;
        continue;
      }
      ++p;
      // A character whose reading this pass does not stand for, or one that ends the way
      // down where a run is read with a separator before its groups.
      if (k == rejected || k == halt) return false;
      // A real number on the way, or '=' joined to a character it makes another token of.
      if (k == dot && (is_digit(first > code.data() ? first[-1] : 0) || (p < end && is_digit(*p)))) return false;
      if (k == equals && !equals_alone(first)) return false;
      const uint32_t at = offset(first);
      if ((k == op || k == dot || k == equals) && !take(eToken::op, 0, {}, at)) return false;
      if (k == semicolon && !take(eToken::semicolon, 0, {}, at)) return false;
      if (k == comma && !take(eToken::comma, 0, {}, at)) return false;
      if (k >= open && k < close && !take(eToken::open, static_cast<uint8_t>(k - open), {}, at)) return false;
      if (k >= close && k < semicolon && !take(eToken::close, static_cast<uint8_t>(k - close), {}, at)) return false;
    }
    // The way down ends short of the limit: the text runs the ordinary way.
    if (_levels.size() != _needed) return false;
    if (!tail(p, end)) return false;
    // The reader's list ends at the first unmatched ')'; an unclosed '(' leaves it open.
    return _counts[paren] == 0 && refused();
  }

 private:
  // Character classes: openers and closers in the order of the kinds; every class from
  // the openers on is looked at one by one after the way down.
  enum eClass : uint8_t {
    rejected, blank, alpha, digit, op, halt, open, close = open + 3, semicolon = close + 3, comma, equals, dot, quote,
    comment
  };

  static const uint8_t* classes() {
    static const auto table = [] {
      std::array<uint8_t, 256> t{};
      for (int c = 'a'; c <= 'z'; ++c) t[c] = t[c - 'a' + 'A'] = alpha;
      for (int c = '0'; c <= '9'; ++c) t[c] = digit;
      t['_'] = alpha;
      t[' '] = t['\t'] = t['\n'] = blank;
      // Operators read alone or joined to a following '='; '?' and ':' split a run.
      for (char c : std::string_view(plain_operators)) t[static_cast<uint8_t>(c)] = op;
      t['?'] = t[':'] = halt;
      t['('] = static_cast<uint8_t>(open + static_cast<int>(paren));
      t['{'] = static_cast<uint8_t>(open + static_cast<int>(brace));
      t['['] = static_cast<uint8_t>(open + static_cast<int>(bracket));
      t[')'] = static_cast<uint8_t>(close + static_cast<int>(paren));
      t['}'] = static_cast<uint8_t>(close + static_cast<int>(brace));
      t[']'] = static_cast<uint8_t>(close + static_cast<int>(bracket));
      t[';'] = semicolon;
      t[','] = comma;
      t['='] = equals;
      t['.'] = dot;
      t['"'] = quote;
      t['#'] = comment;
      return t;
    }();
    return table.data();
  }

  static constexpr const char* plain_operators = "+-*/%^|&!<>";

  // '=' after a bracket or separator is read as one token with it: another token than
  // the punctuation the scans count.
  bool equals_alone(const char* at) const {
    return at == _code.data() || std::string_view("()[]{},;.?:").find(at[-1]) == std::string_view::npos;
  }

  const char* end_of_code() const { return _code.data() + _code.size(); }

  // A comment runs to the newline, which is read as a blank.
  const char* comment_end(const char* at) const {
    const void* newline = std::memchr(at, '\n', static_cast<size_t>(end_of_code() - at));
    return newline ? static_cast<const char*>(newline) : end_of_code();
  }

  // Past the closing quote of the string literal at `at`; a backslash takes the character
  // after it. Null for one left open or longer than the reader takes.
  const char* quoted_end(const char* at) const {
    for (const char* q = at + 1; q < end_of_code(); ++q) {
      if (*q == '"') return static_cast<size_t>(q - at - 1) > longest_quoted ? nullptr : q + 1;
      if (*q == '\\') ++q;
    }
    return nullptr;
  }

  // Past a '.' and what the reader reads with it: a member access, a number's point or
  // a number that starts with one. Null for a number the reader may refuse.
  const char* dotted(const char* at) const {
    const char* run = at;
    while (run > _code.data() && (classes()[static_cast<uint8_t>(run[-1])] == alpha || is_digit(run[-1]))) --run;
    const bool number = run < at && is_digit(*run);
    const char* q = at + 1;
    const bool digits = q < end_of_code() && is_digit(*q);
    if (!number && !digits) return q;
    if (!digits) return nullptr;
    while (q < end_of_code() && is_digit(*q)) ++q;
    if (q < end_of_code() && *q == '.') return nullptr;
    return static_cast<size_t>(q - (number ? run : at)) > longest_digits ? nullptr : q;
  }

  // Positions are offsets in the text: they order tokens as their indices do.
  uint32_t offset(const char* at) const { return static_cast<uint32_t>(at - _code.data()); }

  // The rest of the text once the way down is known: the reader's checks, the counts
  // and where each level's scans drop. Sixteen characters are classed at once, and
  // only the classes from the openers on are looked at one by one; a string literal,
  // a comment or a number with a point is stepped over whole.
  bool tail(const char* p, const char* const end) {
    size_t run = 0;  // letters, digits and '_' in a row
#if defined(__SSE2__)
    while (end - p >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const auto equal = [&](char c) { return quen_lanes_equal(bytes, c); };
      const __m128i names = quen_lanes_of_names(bytes);
      __m128i plain = _mm_or_si128(names, _mm_or_si128(equal(' '), _mm_or_si128(equal('\t'), equal('\n'))));
      for (char c : std::string_view(plain_operators)) plain = _mm_or_si128(plain, equal(c));
      plain = _mm_or_si128(plain, _mm_or_si128(equal('?'), equal(':')));
      const auto in_names = static_cast<uint16_t>(_mm_movemask_epi8(names));
      // A name or number that grows past the shortest limit here is followed one by one.
      if (run + static_cast<size_t>(std::countr_one(in_names)) > longest_digits) {
        p = characters(p, p + 16, run);
        if (!p) return false;
        continue;
      }
      const char* next = nullptr;  // past a whole token: the next block starts there
      for (uint32_t other = ~static_cast<uint32_t>(_mm_movemask_epi8(plain)) & 0xFFFF; other && !next;
           other &= other - 1) {
        const char* at = p + std::countr_zero(other);
        const char* after = special(at);
        if (!after) return false;
        if (after > at + 1) next = after;
      }
      run = next ? 0 : in_names == 0xFFFF ? run + 16 : static_cast<size_t>(std::countl_one(in_names));
      p = next ? next : p + 16;
    }
#endif
    return characters(p, end, run) != nullptr;
  }

  // The characters from p on, to `stop` or past it when a token runs on; null when the
  // text takes the ordinary way.
  const char* characters(const char* p, const char* const stop, size_t& run) {
    const uint8_t* const table = classes();
    while (p < stop) {
      const uint8_t k = table[static_cast<uint8_t>(*p)];
      run = k == alpha || k == digit ? run + 1 : 0;
      // A long run may be a number the reader cannot take or a name too long: left to it.
      if (run > longest_digits && (run > longest_word || (run == longest_digits + 1 && is_digit(*(p - (run - 1)))))) {
        return nullptr;
      }
      if (k != rejected && k < open) {
        ++p;
        continue;
      }
      const char* after = special(p);
      if (!after) return nullptr;
      if (after > p + 1) run = 0;
      p = after;
    }
    return p;
  }

  // A character of the classes from the openers on, or one refused: where the reading
  // goes on after it, or null.
  const char* special(const char* at) {
    const uint8_t k = classes()[static_cast<uint8_t>(*at)];
    if (k < open) return nullptr;
    if (k < close) {
      ++_counts[k - open];
    } else if (k < semicolon) {
      if (!closed(static_cast<uint8_t>(k - close), offset(at))) return nullptr;
    } else if (k == comma) {
      separated(offset(at));
    } else if (k == semicolon) {
      if (_cut == none && counted_cut()) _cut = offset(at);
    } else if (k == equals) {
      if (!equals_alone(at)) return nullptr;
    } else if (k == dot) {
      return dotted(at);
    } else if (k == quote) {
      return quoted_end(at);
    } else {
      return comment_end(at);
    }
    return at + 1;
  }

  // A comma ends the elements it is outside every parenthesis and brace of; those
  // whose runs it is past are left open (their runs end first).
  void separated(uint32_t at) {
    while (!_open_elements.empty()) {
      tElement& element = _elements[_open_elements.back()];
      if (_counts[paren] < element.parens || _counts[brace] < element.braces) {
        _open_elements.pop_back();
      } else if (_counts[paren] == element.parens && _counts[brace] == element.braces) {
        element.end = at;
        _open_elements.pop_back();
      } else {
        break;
      }
    }
  }

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  // A statement that is no block is cut at its first ';' outside braces and parentheses
  // (none is open where its run starts).
  bool cuts() const { return _run_as == eQuenRunAs::statements && !_block; }
  bool counted_cut() const { return cuts() && _counts[paren] == 0 && _counts[brace] == 0; }

  // A closer: the levels whose scans drop here, then the count; false for a closer the
  // reader or the statement cut refuses.
  bool closed(uint8_t kind, uint32_t index) {
    std::vector<uint32_t>& pending = _pending[kind];
    while (!pending.empty() && _levels[pending.back()].at_start[kind] == _counts[kind]) {
      tLevel& level = _levels[pending.back()];
      level.drop[kind] = index;
      level.at_drop[kind] = _counts;
      pending.pop_back();
    }
    --_counts[kind];
    if (kind == paren && _counts[paren] < 0) return false;
    // The cut refuses a stray brace before its ';'; a list's split of a whole expression
    // refuses one anywhere in it.
    return !(kind == brace && _counts[brace] < 0 && ((_cut == none && cuts()) || _run_as == eQuenRunAs::expression));
  }

  // Names, numbers and operators before an opener only make nodes while a run is read.
  bool inert(eToken token, std::string_view word) const {
    if (token == eToken::number || token == eToken::text || token == eToken::op) return true;
    if (token != eToken::word) return false;
    if (quen_is_statement_keyword(word) || quen_is_modifier(word) || is_reader_keyword(word)) return false;
    if (_context.find_type_id(word) != quen_type_nil) return false;
    const auto* nil = _context.find_type_entry(quen_type_nil);
    return !(nil && nil->name == word);
  }

  // nil, true and false in any case are values of the reader, not names.
  static bool is_reader_keyword(std::string_view word) {
    if (word.size() < 3 || word.size() > 5) return false;
    std::string lower(word);
    for (char& c : lower) c = static_cast<char>(c | 0x20);
    return lower == "nil" || lower == "true" || lower == "false";
  }

  bool take(eToken token, uint8_t kind, std::string_view word, uint32_t at) {
    const bool first = !_begun;
    _begun = true;
    if (first && !begin(token, kind, word)) return false;
    if (_collecting && !(first && _returns)) collect(token, kind, word, at);
    if (token == eToken::close) return closed(kind, at);
    if (token == eToken::semicolon && _cut == none && counted_cut()) _cut = at;
    if (token == eToken::comma) {
      separated(at);
      if (_listing && _collecting) {
        // The element after it: the way down goes on inside it.
        _listing = false;
        _element = static_cast<uint32_t>(_elements.size());
        _elements.push_back(tElement{_counts[paren], _counts[brace], none});
        _open_elements.push_back(_element);
      }
    }
    if (token != eToken::open) return true;
    ++_counts[kind];
    if (_opened) {
      _opened = false;
      tLevel& level = _levels.back();
      level.at_start = _counts;
      for (auto& pending : _pending) pending.push_back(static_cast<uint32_t>(_levels.size() - 1));
    }
    return true;
  }

  // The first token tells how the text runs: a block, a return or an expression.
  bool begin(eToken token, uint8_t kind, std::string_view word) {
    if (_block) return token == eToken::open && kind == brace;
    if (_run_as == eQuenRunAs::statements && token == eToken::word && word == "return") {
      _returns = true;
      return true;
    }
    return inert(token, word) || (token == eToken::open && kind != brace);
  }

  // The way down: each level's run starts with its own opener (blocks) or with inert
  // tokens before it (expressions); anything else ends the way.
  void collect(eToken token, uint8_t kind, std::string_view word, uint32_t at) {
    const bool opens = token == eToken::open && (_block ? kind == brace : kind != brace);
    if (opens) {
      tLevel& level = _levels.emplace_back();
      level.start = at + 1;
      level.kind = static_cast<eKind>(kind);
      level.element = std::exchange(_element, none);
      _opened = true;
      _leading = 0;
      _listing = false;
      if (_levels.size() == _needed) _collecting = false;
      return;
    }
    // A list: each element before the one the way goes on in is one name or number,
    // which a list reads as it is (an operator word alone would be refused).
    if (token == eToken::comma && !_block && _listing) {
      _leading = 0;
      return;
    }
    _listing = false;
    if (_block || !inert(token, word)) {
      _collecting = false;
      return;
    }
    const bool alone = token == eToken::number || (token == eToken::word && quen_binary_operator_index(word) < 0 &&
                                                   quen_unary_operator_index(word) < 0);
    _listing = ++_leading == 1 && alone;
  }

  // Every level on the way opens a group that its scan closes with its own kind,
  // inside the run around it, and holds the next level.
  bool refused() const {
    uint32_t bound = _block || _run_as == eQuenRunAs::expression ? offset(_code.data() + _code.size()) : _cut;
    if (bound == none) return false;
    // The statement cut's scans count braces and parentheses; the parser's all three.
    const int kinds = _block ? 2 : 3;
    for (size_t i = 0; i < _levels.size(); ++i) {
      const tLevel& level = _levels[i];
      // In a list element, the group's scan ends where the element does.
      if (level.element != none) bound = std::min(bound, _elements[level.element].end);
      uint32_t stop = bound;
      int met = -1;
      for (int k = 0; k < kinds; ++k) {
        if (level.drop[k] < stop) {
          stop = level.drop[k];
          met = k;
        }
      }
      if (met != level.kind || empty_between(level.start, stop)) return false;
      for (int k = 0; k < kinds; ++k) {
        if (k != met && level.at_drop[met][k] != level.at_start[k]) return false;
      }
      if (i + 1 < _levels.size() && _levels[i + 1].start > stop) return false;
      bound = stop;
    }
    return true;
  }

  // True when no token lies between the two positions: an empty group.
  bool empty_between(uint32_t from, uint32_t to) const {
    const char* p = _code.data() + from;
    const char* const last = _code.data() + to;
    while (p < last && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '#')) p = *p == '#' ? comment_end(p) : p + 1;
    return p >= last;
  }

  const cQuenContextStated& _context;
  eQuenRunAs _run_as;
  uint32_t _needed;
  bool _block;
  std::string_view _code;
  bool _begun = false;
  bool _returns = false;  // a return statement: its run starts after the keyword
  bool _collecting = true;
  bool _opened = false;
  tCounts _counts{};
  std::vector<tLevel> _levels;
  std::array<std::vector<uint32_t>, 3> _pending;  // levels whose drop of each kind is not met yet
  uint32_t _cut = none;
  uint32_t _leading = 0;     // tokens of the present level's run or element before its opener
  bool _listing = false;     // the run so far is one name or number: a comma may follow
  uint32_t _element = none;  // the element the next opener lies in
  std::vector<tElement> _elements;
  std::vector<uint32_t> _open_elements;  // elements whose end is not met yet
};

}  // namespace

bool quen_text_too_deep(const cQuenContextStated& context, std::string_view code, eQuenRunAs run_as) {
  const auto& settings = quen_execution_settings();
  // Too short to open that many levels, or past a deadline, which the run would meet first.
  if (code.size() < settings.max_nesting || code.size() >= none) return false;
  if (settings.has_deadline && std::chrono::steady_clock::now() > settings.deadline) return false;
  const uint32_t entry = cQuenNestingDepthGuard::depth();
  // A parse under a wider limit may have cached a solver for this very run.
  if (entry >= settings.max_nesting || cQuenNestingDepthGuard::widest_limit() > settings.max_nesting) return false;
  // A block is refused when its cut reaches one level past the limit; a group when
  // its parse does.
  size_t first = code.find_first_not_of(" \t\n");
  while (first != std::string_view::npos && code[first] == '#') {
    first = code.find('\n', first);
    if (first != std::string_view::npos) first = code.find_first_not_of(" \t\n", first);
  }
  const bool block = run_as == eQuenRunAs::statements && first != std::string_view::npos && code[first] == '{';
  const uint32_t levels = block ? settings.max_nesting + 1 : settings.max_nesting - entry;
  cDepthScan scan(context, run_as, block, levels);
  return scan.run(code);
}

}  // namespace Ivra
