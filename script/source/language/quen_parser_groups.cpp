// The group matcher's pass.
#include "language/quen_parser_groups.h"

#include "dov_value.h"

namespace Ivra {

namespace {

// A scan sees the tokens of its own quote parity (the count of backquotes before
// them, odd or even); each parity has its counts and its scans waiting on a drop.
struct tParity {
  struct tWaiting {
    uint32_t start;
    int32_t level;
  };
  std::array<int32_t, 3> count{};
  std::array<std::vector<tWaiting>, 3> waiting;
};

}  // namespace

char cQuenGroupMatcher::mark_of(const cDovValue& token) {
  if (!token.is_type(cDovValue::STRING) || token.is_quoted()) return 0;
  const std::string& text = token.as_string();
  if (text.size() != 1) return 0;
  switch (text[0]) {
    case '(': case ')': case '{': case '}': case '[': case ']': case '`':
      return text[0];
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

cQuenGroupMatcher::cQuenGroupMatcher(tQuenTokenSpan tokens) : _tokens(tokens), _starts(tokens.size() + 1) {
  const auto size = static_cast<uint32_t>(tokens.size());
  std::array<tParity, 2> parities;
  uint32_t quoted = 0;
  for (uint32_t j = 0;; ++j) {
    // A scan may start here: it waits on each kind's drop below the level it starts at.
    tParity& own = parities[quoted];
    for (int kind = 0; kind < 3; ++kind) {
      _starts[j].drop[kind] = size;
      _starts[j].count[kind] = own.count[kind];
      own.waiting[kind].push_back({j, own.count[kind]});
    }
    if (j == size) break;
    int kind = -1;
    bool closer = false;
    switch (mark_of(tokens[j])) {
      case '`': quoted ^= 1; continue;
      case '(': kind = paren; break;
      case '{': kind = brace; break;
      case '[': kind = bracket; break;
      case ')': kind = paren; closer = true; break;
      case '}': kind = brace; closer = true; break;
      case ']': kind = bracket; closer = true; break;
      default: continue;
    }
    if (!closer) {
      ++own.count[kind];
      continue;
    }
    // Waiting scans below the present level met their drops earlier: those at it are on top.
    auto& waiting = own.waiting[kind];
    while (!waiting.empty() && waiting.back().level == own.count[kind]) {
      _starts[waiting.back().start].drop[kind] = j;
      waiting.pop_back();
    }
    --own.count[kind];
  }
}

}  // namespace Ivra
