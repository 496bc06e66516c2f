// The group matcher's pass.
#include "language/reading/quen_parser_groups.h"

#include "dov_value.h"

namespace Ivra {

bool cQuenGroupMatcher::covers(tQuenTokenSpan run) const {
  return run.data() >= _tokens.data() && run.data() + run.size() <= _tokens.data() + _tokens.size();
}

uint32_t cQuenGroupMatcher::index_of(const cDovValue* token) const {
  return static_cast<uint32_t>(token - _tokens.data());
}

bool quen_find_group_stop(tQuenTokenSpan tokens, uint32_t start, uint8_t kinds, uint32_t budget,
                          cQuenGroupStop& found) {
  const auto size = static_cast<uint32_t>(tokens.size());
  if (start > size) start = size;
  const uint32_t limit = size - start > budget ? start + budget : size;
  std::array<uint32_t, 3> counts{0, 0, 0};
  bool quoted = false;  // the scan sees the tokens of its own quote parity only
  uint32_t j = start;
  for (; j < limit; ++j) {
    const char mark = cQuenGroupMatcher::mark_of(tokens[j]);
    if (mark == 0) continue;
    if (mark == '`') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    const int kind = mark == '(' || mark == ')' ? cQuenGroupMatcher::paren
                     : mark == '{' || mark == '}' ? cQuenGroupMatcher::brace
                                                  : cQuenGroupMatcher::bracket;
    if ((kinds >> kind & 1) == 0) continue;
    if (mark == '(' || mark == '{' || mark == '[') {
      ++counts[kind];
    } else if (counts[kind] > 0) {
      --counts[kind];
    } else {
      found.met = kind;
      break;
    }
  }
  if (j == limit && limit < size) return false;
  found.stop = j;
  if (j == size) found.met = -1;
  for (int kind = 0; kind < 3; ++kind) found.level[kind] = counts[kind] == 0;
  return true;
}

cQuenGroupStop quen_matched_group_stop(const cQuenGroupMatcher& matcher, uint32_t from, uint8_t kinds, uint32_t end) {
  cQuenGroupStop found;
  found.stop = end;
  for (int kind = 0; kind < 3; ++kind) {
    if ((kinds >> kind & 1) == 0) continue;
    const uint32_t drop = matcher.drop(from, static_cast<cQuenGroupMatcher::eKind>(kind));
    if (drop < found.stop) {
      found.stop = drop;
      found.met = kind;
    }
  }
  for (int kind = 0; kind < 3 && found.met >= 0; ++kind) {
    found.level[kind] = kind == found.met || (kinds >> kind & 1) == 0 ||
                        matcher.level(from, found.stop, static_cast<cQuenGroupMatcher::eKind>(kind));
  }
  return found;
}

cQuenGroupMatcher::cQuenGroupMatcher(tQuenTokenSpan tokens, std::pmr::memory_resource* memory) : _tokens(tokens) {
  const auto size = static_cast<uint32_t>(tokens.size());
  // A level begins at the start of each stack and at each opener, and again at a
  // closer below the lowest one reached: at most six and one per token. A stack is
  // never deeper than the tokens before it plus one.
  _levels = static_cast<std::array<uint32_t, 3>*>(memory->allocate((size + 1) * sizeof(*_levels), alignof(uint32_t)));
  _drops = static_cast<uint32_t*>(memory->allocate((size + 6) * sizeof(uint32_t), alignof(uint32_t)));
  uint32_t* const stacks = static_cast<uint32_t*>(memory->allocate(6 * (size + 1) * sizeof(uint32_t), alignof(uint32_t)));
  uint32_t levels = 0;
  const auto new_level = [&] {
    _drops[levels] = size;
    return levels++;
  };
  // A scan sees the tokens of its own quote parity (the count of backquotes before
  // them, odd or even); each parity has, for each kind, the levels from the lowest
  // the count has reached to the present one: stack 3 * parity + kind, with its
  // top at `tops`.
  std::array<uint32_t*, 6> bottoms;
  std::array<uint32_t*, 6> tops;
  for (int stack = 0; stack < 6; ++stack) {
    bottoms[stack] = tops[stack] = stacks + stack * (size + 1);
    *tops[stack] = new_level();
  }
  uint32_t quoted = 0;
  for (uint32_t j = 0;; ++j) {
    uint32_t* const* const top = &tops[3 * quoted];
    for (int kind = 0; kind < 3; ++kind) _levels[j][kind] = *top[kind];
    if (j == size) break;
    const char mark = mark_of(tokens[j]);
    if (mark == 0) continue;
    if (mark == '`') {
      quoted ^= 1;
      continue;
    }
    const int kind = mark == '(' || mark == ')' ? paren : mark == '{' || mark == '}' ? brace : bracket;
    const int stack = 3 * static_cast<int>(quoted) + kind;
    if (mark == '(' || mark == '{' || mark == '[') {
      *++tops[stack] = new_level();
    } else {
      // The present level drops here; below the lowest one reached, a new one begins.
      _drops[*tops[stack]] = j;
      if (tops[stack] == bottoms[stack]) *tops[stack] = new_level();
      else --tops[stack];
    }
  }
}

}  // namespace Ivra
