// Tests of the random tables: a seed rebuilds the same table, reads wrap at the length, and
// 16-bit tables span their range.
#include "util/random_table.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
TEST(RandomTable, SeedRebuildsTheTableAndReadsWrap)
{
    const Ivra::cRandomIntVector a(64, 7), b(64, 7), c(64, 8);
    EXPECT_EQ(a.values(), b.values());
    EXPECT_NE(a.values(), c.values());
    EXPECT_EQ(a.size(), 64u);
    EXPECT_EQ(a[64 + 5], a[5]);
    EXPECT_EQ(a[0xFFFFFFFFFFFFFFFFull], a[0xFFFFFFFFFFFFFFFFull % 64]);

    const Ivra::cRandomShortVector shorts(4096, 3);
    const auto [low, high] = std::minmax_element(shorts.values().begin(), shorts.values().end());
    EXPECT_LT(*low, 256);
    EXPECT_GT(*high, 65535 - 256);

    const Ivra::cRandomIntVector drawn = Ivra::cRandomIntVector::drawn(16);
    EXPECT_EQ(drawn.size(), 16u);
    EXPECT_TRUE(Ivra::cRandomIntVector().empty());
    EXPECT_EQ(Ivra::cRandomIntVector({4, 9})[3], 9u);
}
}  // namespace
