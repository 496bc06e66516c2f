// The direct look for a group's end against the group matcher, on generated runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory_resource>
#include <string>
#include <vector>

#include "dov_value.h"
#include "language/reading/quen_parser_groups.h"

namespace Ivra::test {

namespace {

// Runs of brackets, backquotes and words; from every start, for each set of kinds
// looked for, the look finds what the matcher's drops and levels tell, or gives up
// past its budget.
TEST(QuenGroupStop, FindsWhatTheMatcherTells) {
  const char* const pieces[] = {"(", ")", "{", "}", "[", "]", "`", "a", "b"};
  uint32_t seed = 777;
  const auto pick = [&seed](uint32_t count) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % count;
  };
  int found_stops = 0;
  int gave_up = 0;
  for (int n = 0; n < 400; ++n) {
    std::vector<cDovValue> tokens;
    const uint32_t size = 1 + pick(40);
    for (uint32_t k = 0; k < size; ++k) tokens.emplace_back(std::string(pieces[pick(std::size(pieces))]));
    std::pmr::monotonic_buffer_resource memory;
    const cQuenGroupMatcher matcher(tokens, &memory);
    for (uint8_t kinds : {uint8_t{7}, uint8_t{3}}) {
      for (uint32_t start = 0; start <= size; ++start) {
        const uint32_t budget = pick(2) ? 64 : pick(8);
        cQuenGroupStop found;
        if (!quen_find_group_stop(tokens, start, kinds, budget, found)) {
          EXPECT_GT(size - start, budget);
          ++gave_up;
          continue;
        }
        uint32_t stop = size;
        int met = -1;
        for (int kind = 0; kind < 3; ++kind) {
          if ((kinds >> kind & 1) == 0) continue;
          const uint32_t drop = matcher.drop(start, static_cast<cQuenGroupMatcher::eKind>(kind));
          if (drop < stop) {
            stop = drop;
            met = kind;
          }
        }
        ASSERT_EQ(found.stop, stop) << n << " from " << start;
        ASSERT_EQ(found.met, met) << n << " from " << start;
        if (met < 0) continue;
        ++found_stops;
        for (int kind = 0; kind < 3; ++kind) {
          if ((kinds >> kind & 1) == 0 || kind == met) continue;
          EXPECT_EQ(found.level[kind], matcher.level(start, stop, static_cast<cQuenGroupMatcher::eKind>(kind)))
              << n << " from " << start << " kind " << kind;
        }
      }
    }
  }
  EXPECT_GT(found_stops, 2000);
  EXPECT_GT(gave_up, 200);
}

}  // namespace

}  // namespace Ivra::test
