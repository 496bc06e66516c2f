// The group matcher: one pass over a token run that tells, for a scan starting
// anywhere in it, where the first closer of each kind meets the scan's own level.
#pragma once

#include <array>
#include <cstdint>
#include <memory_resource>

#include "dov_value.h"
#include "language/reading/quen_syntax.h"

namespace Ivra {

// The character of a token that is one character of code (punctuation or a
// one-letter word), else 0; never for a string literal. Equal to c exactly when
// quen_text_is(token, {c}) holds.
inline char quen_char_of(const cDovValue& token) {
  if (!token.is_type(cDovValue::STRING) || token.is_quoted()) return 0;
  const std::string& text = token.as_string();
  return text.size() == 1 ? text[0] : 0;
}

// The bracket scans of the parser and the statement compiler count (), {} and []
// from a start position, skip what lies between backquotes, and stop at the first
// closer that would take its count below zero. Scanning again for each level of a
// deep nesting costs a pass per level; this answers every such scan from one pass.
class cQuenGroupMatcher {
 public:
  enum eKind : uint8_t { paren, brace, bracket };

  // Its tables come from `memory` (a parse's pool): a matcher lives no longer than its parse.
  cQuenGroupMatcher(tQuenTokenSpan tokens, std::pmr::memory_resource* memory);

  // True when `run` lies within the matched tokens.
  bool covers(tQuenTokenSpan run) const;
  // The position of a token of the matched run.
  uint32_t index_of(const cDovValue* token) const;

  // The first position at or after `start` where a closer of `kind` meets the
  // scan's level, or the size of the run.
  uint32_t drop(uint32_t start, eKind kind) const { return _drops[_levels[start][kind]]; }
  // True when no group of `kind` is open at `position` in a scan from `start`
  // (`position` one of that scan's drops).
  bool level(uint32_t start, uint32_t position, eKind kind) const {
    return _levels[start][kind] == _levels[position][kind];
  }

  // The bracket character of a token ('(' ... ']', or '`'), else 0.
  static char mark_of(const cDovValue& token) {
    switch (const char c = quen_char_of(token)) {
      case '(': case ')': case '{': case '}': case '[': case ']': case '`':
        return c;
      default:
        return 0;
    }
  }

 private:
  tQuenTokenSpan _tokens;
  // For each position (and the end), the level of each kind a scan from there
  // stays on until its drop: levels of one kind are alike between two positions
  // when the count is the same and never went below it in between.
  std::array<uint32_t, 3>* _levels;
  uint32_t* _drops;  // by level
};

// What a matcher's scan from `start` finds (for the kinds in `kinds`, a bit per
// kind; the others' tokens are passed over), found by looking at the tokens from
// there on: the first closer that meets the scan's level (`stop`, the size of the
// run when none does) and its kind (`met`, -1 for none), and for each kind whether
// its count is back at the start's there. A short group costs no matcher; a scan
// that would look at more than `budget` tokens stops at once and returns false.
struct cQuenGroupStop {
  uint32_t stop = 0;
  int met = -1;
  std::array<bool, 3> level{true, true, true};
};
bool quen_find_group_stop(tQuenTokenSpan tokens, uint32_t start, uint8_t kinds, uint32_t budget,
                          cQuenGroupStop& found);
// The same as the matcher tells it, for a scan from `from` (a position of its run),
// with no stop at or past `end`.
cQuenGroupStop quen_matched_group_stop(const cQuenGroupMatcher& matcher, uint32_t from, uint8_t kinds, uint32_t end);

}  // namespace Ivra
