// The group matcher's pass.
#include "language/reading/quen_parser_groups.h"

#include "dov_value.h"

namespace Ivra {

namespace {

// A scan sees the tokens of its own quote parity (the count of backquotes before
// them, odd or even); each parity has, for each kind, the levels from the lowest
// the count has reached to the present one.
using tOpenLevels = std::array<std::vector<uint32_t>, 3>;

}  // namespace

char cQuenGroupMatcher::mark_of(const cDovValue& token) {
  const char c = quen_char_of(token);
  switch (c) {
    case '(': case ')': case '{': case '}': case '[': case ']': case '`':
      return c;
    default:
      return 0;
  }
}

bool cQuenGroupMatcher::covers(tQuenTokenSpan run) const {
  return run.data() >= _tokens.data() && run.data() + run.size() <= _tokens.data() + _tokens.size();
}

uint32_t cQuenGroupMatcher::index_of(const cDovValue* token) const {
  return static_cast<uint32_t>(token - _tokens.data());
}

cQuenGroupMatcher::cQuenGroupMatcher(tQuenTokenSpan tokens) : _tokens(tokens), _levels(tokens.size() + 1) {
  const auto size = static_cast<uint32_t>(tokens.size());
  const auto new_level = [&] {
    _drops.push_back(size);
    return static_cast<uint32_t>(_drops.size() - 1);
  };
  std::array<tOpenLevels, 2> parities;
  for (auto& open : parities) {
    for (auto& levels : open) levels.push_back(new_level());
  }
  uint32_t quoted = 0;
  for (uint32_t j = 0;; ++j) {
    tOpenLevels& open = parities[quoted];
    for (int kind = 0; kind < 3; ++kind) _levels[j][kind] = open[kind].back();
    if (j == size) break;
    const char mark = mark_of(tokens[j]);
    const int kind = mark == '(' || mark == ')' ? paren : mark == '{' || mark == '}' ? brace : bracket;
    if (mark == '`') {
      quoted ^= 1;
    } else if (mark == '(' || mark == '{' || mark == '[') {
      open[kind].push_back(new_level());
    } else if (mark != 0) {
      // The present level drops here; below the lowest one reached, a new one begins.
      _drops[open[kind].back()] = j;
      open[kind].pop_back();
      if (open[kind].empty()) open[kind].push_back(new_level());
    }
  }
}

}  // namespace Ivra
