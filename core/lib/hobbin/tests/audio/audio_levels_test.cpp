// Tests of the distance volume and the panning toward a position.
#include "audio/audio_levels.h"

#include <gtest/gtest.h>

namespace Ivra {
namespace {

TEST(AudioLevels, DistanceVolumeFallsOffSquaredAndStaysInRange) {
    struct Case {
        double distance, range, near_volume, far_volume, volume;
    };
    const Case cases[] = {
        {0, 10, 1, 0, 1},     {5, 10, 1, 0, 0.25}, {10, 10, 1, 0, 0},
        // Beyond the range the far volume holds: the squared fraction does not come back up.
        {20, 10, 1, 0, 0},    {35, 10, 1, 0.2, 0.2},
        {0, 10, 2, 0, 1},     {10, 10, 1, -1, 0},  {5, 10, 0, 1, 0.75},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(distance_volume({0, c.distance, 0}, c.range, c.near_volume, c.far_volume), c.volume)
            << c.distance << " of " << c.range;
    EXPECT_DOUBLE_EQ(distance_volume({3, 0, 4}, 10, 1, 0), 0.25);
}

TEST(AudioLevels, PanningIsTheDirectionsX) {
    EXPECT_DOUBLE_EQ(panning_toward({2, 0, 0}, {0, 0, 0}), 1.0);
    EXPECT_DOUBLE_EQ(panning_toward({-3, 0, 0}, {0, 0, 0}), -1.0);
    EXPECT_DOUBLE_EQ(panning_toward({1, 1, 1}, {1, 1, 1}), 0.0);
    EXPECT_DOUBLE_EQ(panning_toward({4, 3, 0}, {1, 3, 4}), 0.6);
}

}  // namespace
}  // namespace Ivra
