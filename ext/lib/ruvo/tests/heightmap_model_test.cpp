// Height-map model: cells and their refusals, the whole-map operations, the cell of a point and
// the edit brushes with their soft edge, and generators on threads of their own.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

#include "classes/bitmap.h"
#include "dov_log_capture.h"
#include "heightmap/heightmap_model.h"
#include "util/random.h"

namespace Ivra::Ruvo::test {
namespace {

// Width and depth become get_size().x and get_size().y, so the second component of the size runs
// along z. Meshes are off by default, which leaves the edit tests with plain cell data.
std::shared_ptr<crHeightMapModel> hm_map(long long w, long long d, float spacing = 1, bool meshes = false) {
    return std::make_shared<crHeightMapModel>(nullptr, 7, cVector2D<long long>(w, d), spacing, 1.0f, meshes);
}

// Counts the heights that are not exactly 0, so it tells the changed cells only on a map that was
// flat at 0 before the edit. A cell brought back to 0 is not counted.
int hm_changed_cells(const crHeightMapModel& map) {
    int changed = 0;
    for (long long z = 0; z < map.get_size().y; ++z)
        for (long long x = 0; x < map.get_size().x; ++x)
            changed += map.get_height(x, z) != 0;
    return changed;
}

TEST(HeightMapModel, NewCellsAreFlatWhiteAndFullOnLayerZero) {
    auto map = hm_map(4, 3);
    EXPECT_EQ(map->get_cell_count(), 12);
    for (long long z = 0; z < 3; ++z)
        for (long long x = 0; x < 4; ++x) {
            EXPECT_EQ(map->get_height(x, z), 0);
            EXPECT_EQ(map->get_color(x, z).to_rgba32(), 0xffffffffu);
            // A weight runs from 0 to 15. Layer 0 starts at 15 and the other seven at 0, so an
            // unpainted cell shows its first layer alone.
            for (int layer = 0; layer < 8; ++layer)
                EXPECT_EQ(map->get_layer_weight(unsigned(x), unsigned(z), layer), layer == 0 ? 15 : 0);
        }
    EXPECT_EQ(map->get_min_height(), 0);
    EXPECT_EQ(map->get_max_height(), 0);
    // A new map counts as dirty from the start, even one without meshes, for which get_mesh gives
    // null.
    EXPECT_TRUE(map->get_meshes_dirty());
    EXPECT_EQ(map->get_mesh(0), nullptr);
}

TEST(HeightMapModel, RefusesSizesAndScalesItCannotServe) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        long long w, d;
        float spacing, repeat;
    };
    // A side of one sample leaves no quad to span. 65536 x 32769 is 2147549184 cells, past a
    // signed 32-bit count, and LLONG_MAX squared overflows 64 bits as well, so a limit check must
    // not rely on the plain product of the sides.
    for (const Case& c : {Case{1, 5, 1, 1}, Case{5, 1, 1, 1}, Case{0, 0, 1, 1}, Case{-4, -4, 1, 1},
                          Case{1 << 16, (1 << 15) + 1, 1, 1}, Case{LLONG_MAX, LLONG_MAX, 1, 1}, Case{4, 4, 0, 1},
                          Case{4, 4, nan, 1}, Case{4, 4, -1, 1}, Case{4, 4, inf, 1}, Case{4, 4, 1, 0},
                          Case{4, 4, 1, nan}})
        EXPECT_THROW(crHeightMapModel(nullptr, 7, {c.w, c.d}, c.spacing, c.repeat, true), std::invalid_argument)
            << c.w << " x " << c.d << " spacing " << c.spacing << " repeat " << c.repeat;
}

TEST(HeightMapModel, BitmapsGiveHeightsAndColoursOfTheSameSizeOnly) {
    cBitmap heights(3, 2);
    heights.set_pixel(2, 1, cColor(1, 1, 1, 1));
    heights.set_pixel(1, 0, cColor(0.6f, 0, 0, 1));
    const cBitmap colours(3, 2, cColor(1, 0, 0, 1));
    crHeightMapModel coloured(nullptr, 7, heights, &colours, 1, 4, 1, false);
    EXPECT_FLOAT_EQ(coloured.get_height(2, 1), 4);
    // A pixel's height is the mean of its red, green and blue times the height scale 4: (0.6 + 0 +
    // 0) / 3 = 0.2, and 0.2 * 4 = 0.8. The white pixel above gives the full 4 in the same way.
    EXPECT_NEAR(coloured.get_height(1, 0), 0.8f, 1e-5);
    EXPECT_EQ(coloured.get_color(0, 1).to_rgba32(), cColor(1, 0, 0, 1).to_rgba32());
    EXPECT_EQ(coloured.get_layer_weight(0, 0, 0), 15);

    // 2 x 3 has as many pixels as 3 x 2, so comparing pixel counts would let this bitmap through;
    // the two sides must be compared one by one.
    const cBitmap other(2, 3, cColor(1, 0, 0, 1));
    cDovLogCapture log;
    crHeightMapModel plain(nullptr, 7, heights, &other, 1, 4, 1, false);
    int warnings = 0;
    for (const auto& line : log.lines())
        warnings += line == "WARNING: Color bitmap has different dimensions from Heightbitmap; disregarding";
    // Counting whole lines also catches a warning given twice. The heights are still used, and
    // only the colours fall back to white.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(plain.get_color(0, 1).to_rgba32(), 0xffffffffu);
    EXPECT_FLOAT_EQ(plain.get_height(2, 1), 4);
}

TEST(HeightMapModel, LayerWeightsClampAndKeepTheOtherNibbles) {
    auto map = hm_map(3, 3);
    map->set_layer_weight(1, 1, 3, 7);
    // 20 needs five bits, so without the clamp to 15 its top bit would not fit a four-bit weight.
    // Layer 3, set to 7 just before, has to read 7 after both clamped writes.
    map->set_layer_weight(1, 1, 2, 20);
    EXPECT_EQ(map->get_layer_weight(1, 1, 2), 15);
    map->set_layer_weight(1, 1, 0, -3);
    EXPECT_EQ(map->get_layer_weight(1, 1, 0), 0);
    EXPECT_EQ(map->get_layer_weight(1, 1, 3), 7);
    EXPECT_EQ(map->get_layer_weight(1, 1, 2), 15);
    // Outside the map or the eight layers nothing is written and 0 is read.
    map->set_layer_weight(3, 0, 0, 9);
    map->set_layer_weight(1, 1, 8, 9);
    map->set_layer_weight(1, 1, -1, 9);
    EXPECT_EQ(map->get_layer_weight(3, 0, 0), 0);
    EXPECT_EQ(map->get_layer_weight(1, 1, 8), 0);
    EXPECT_EQ(map->get_layer_weight(1, 1, -1), 0);
    // These two cells are where an unchecked write would land. On a map 3 wide, (3, 0) has the
    // row-major index 3, which is cell (0, 1), and layer 8 of (1, 1) would run on into layer 0 of
    // (2, 1).
    EXPECT_EQ(map->get_layer_weight(0, 1, 0), 15);
    EXPECT_EQ(map->get_layer_weight(2, 1, 0), 15);
}

TEST(HeightMapModel, WholeMapOperations) {
    auto map = hm_map(10, 4);
    // The height at column x is 10 * x / 10: the tilt divides by the width 10 and not by the 9
    // steps between samples, so the last column ends at 9. Equal pairs for both sides leave no
    // change along z.
    map->add_tilt({0, 10}, {0, 10});
    for (long long z = 0; z < 4; ++z) {
        EXPECT_FLOAT_EQ(map->get_height(0, z), 0);
        EXPECT_FLOAT_EQ(map->get_height(9, z), 9);
    }
    map->fill_height(2);
    map->add_height(-0.5f);
    EXPECT_EQ(map->get_min_height(), 1.5f);
    EXPECT_EQ(map->get_max_height(), 1.5f);
    // Bezier basis weights sum to 1 at each point, so sixteen control heights of 1 add 1
    // everywhere and 1.5 becomes 2.5. The tolerance covers rounding in that sum.
    const float ones[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    map->add_bezier_surface(ones);
    EXPECT_NEAR(map->get_min_height(), 2.5f, 1e-5);
    EXPECT_NEAR(map->get_max_height(), 2.5f, 1e-5);

    map->fill_height(0);
    map->add_noise();
    EXPECT_GE(map->get_min_height(), -1);
    EXPECT_LE(map->get_max_height(), 1);
    // The bounds above would also hold for noise that does nothing; a minimum below the maximum
    // shows that the cells differ.
    EXPECT_LT(map->get_min_height(), map->get_max_height());

    // Every line moves each cell up or down by half the amplitude.
    for (int mode : {0, 1, 2}) {
        map->fill_height(0);
        // Amplitude 2 makes each line a step of +1 or -1. Five such steps sum to one of -5, -3,
        // -1, 1, 3 or 5, so a height's remainder by 2 is exactly 1. With an even number of lines
        // it would be 0. The return value is the number of lines made.
        EXPECT_EQ(map->add_fault_lines(2, 5, mode), 5);
        for (long long z = 0; z < 4; ++z)
            for (long long x = 0; x < 10; ++x) {
                const float h = map->get_height(x, z);
                EXPECT_EQ(std::fmod(std::fabs(h), 2.0f), 1.0f) << mode << " " << h;
                EXPECT_LE(std::fabs(h), 5);
            }
    }
    // Past a 16-bit count the lines still end; no count makes no line.
    auto small = hm_map(2, 2);
    // 40000 is above 32767, the top of a signed 16-bit counter. Amplitude 0 keeps the heights at
    // 0, so the final maximum also shows that the negative count changed nothing.
    EXPECT_EQ(small->add_fault_lines(0, 40000, 2), 40000);
    EXPECT_EQ(small->add_fault_lines(1, -3, 0), 0);
    EXPECT_EQ(small->get_max_height(), 0);
}

TEST(HeightMapModel, CellOfAPointIsNeverBehindTheOrigin) {
    auto map = hm_map(8, 8, 0.5f);
    map->position = {10, 0, 20};
    const double nan = std::numeric_limits<double>::quiet_NaN(), big = 1e300;
    struct Case {
        cVector3D<double> at;
        long long x, z;
        double fx, fz;
    };
    // The cell is (point - position) / spacing, split into whole and fraction: x gives (12.5 - 10)
    // / 0.5 = 5, z gives (21.25 - 20) / 0.5 = 2.5, so cell 2 and fraction 0.5. Points behind the
    // origin and NaN give cell 0 with fraction 0.
    for (const Case& c : {Case{{12.5, 3, 21.25}, 5, 2, 0, 0.5}, Case{{9, 0, 19}, 0, 0, 0, 0},
                          Case{{11, 0, 15}, 2, 0, 0, 0}, Case{{nan, 0, nan}, 0, 0, 0, 0},
                          Case{{big, 0, -big}, LLONG_MAX, 0, 0, 0}}) {
        // There is no upper bound at the map's edge: a far point yields LLONG_MAX on a map of 8
        // cells, so a caller must limit the cell before indexing with it. The value has to be
        // clamped ahead of the cast, since converting an out-of-range double to an integer is
        // undefined.
        cVector2D<long long> cell;
        cVector2D<double> fraction;
        map->get_cell_at(c.at, cell, fraction);
        EXPECT_EQ(cell.x, c.x) << c.at.x;
        EXPECT_EQ(cell.y, c.z) << c.at.z;
        if (c.x != LLONG_MAX) {
            EXPECT_DOUBLE_EQ(fraction.x, c.fx) << c.at.x;
        }
        EXPECT_DOUBLE_EQ(fraction.y, c.fz) << c.at.z;
    }
}

TEST(HeightMapBrush, RaiseChangesTheDiscAndWeighsItsSoftEdge) {
    auto map = hm_map(9, 9);
    map->raise(4, 4, 1, 2, 0);
    // A cell is in the disc when its squared distance is at most 2 * 2 = 4: the centre, then four
    // cells each at 1, 2 and 4, which makes 13.
    EXPECT_EQ(hm_changed_cells(*map), 13);

    // Radius 2, fall-off 1: squared distance 5 is r^2 + 1, in the edge; 8 is r^2 + 4, outside.
    auto soft = hm_map(9, 9);
    soft->raise(4, 4, 2, 2, 1);
    EXPECT_FLOAT_EQ(soft->get_height(4, 4), 2);
    EXPECT_FLOAT_EQ(soft->get_height(6, 4), 2);
    EXPECT_FLOAT_EQ(soft->get_height(5, 6), float(2 * gaussian(1, 1)));
    EXPECT_EQ(soft->get_height(6, 6), 0);
    // The 13 cells of the disc plus the eight at squared distance 5, those offset by one cell on
    // one axis and two on the other.
    EXPECT_EQ(hm_changed_cells(*soft), 21);
}

TEST(HeightMapBrush, FootprintsHalfOrWhollyOffTheMap) {
    auto map = hm_map(5, 5);
    // The quarter of the radius-2 disc on the map: (0,0) (1,0) (2,0) (0,1) (1,1) (0,2).
    map->raise(0, 0, 1, 2, 0);
    EXPECT_EQ(hm_changed_cells(*map), 6);
    map->raise(-100, -100, 1, 3, 1);
    // Adding the radius to these centres in int would overflow, so the footprint's bounds need
    // wider arithmetic before they are cut to the map. The count below must still be the 6 cells
    // of the first brush.
    map->raise(INT_MAX, INT_MIN, 1, 1000, 0);
    map->paint_layer(INT_MIN, 0, 1, 1, 2, 1);
    EXPECT_EQ(hm_changed_cells(*map), 6);
    EXPECT_EQ(map->get_layer_weight(0, 0, 1), 0);
    // An unbounded radius covers the whole map; a NaN one nothing.
    map->fill_height(0);
    map->raise(2, 2, 1, std::numeric_limits<float>::infinity(), 0);
    EXPECT_EQ(hm_changed_cells(*map), 25);
    map->fill_height(0);
    // Comparisons with NaN are false, so no cell tests as inside the radius.
    map->raise(2, 2, 1, std::numeric_limits<float>::quiet_NaN(), 0);
    EXPECT_EQ(hm_changed_cells(*map), 0);
}

TEST(HeightMapBrush, SmoothingLowersASpikeAndRefusesLargeRadii) {
    auto map = hm_map(9, 9, 1, true);
    map->set_height(4, 4, 9);
    // The rebuild clears the dirty flag, so the refused calls below can be shown to leave both the
    // heights and the flag alone.
    map->rebuild_meshes(false);
    {
        cDovLogCapture log;
        map->smooth(9);
        // The third argument is the smoothing radius, which is refused here, and the fourth the
        // radius of the brush. Radius 8 is accepted further down, and radius 0 changes nothing
        // without adding to the refusals.
        map->smooth_brush(4, 4, 9, 3, 0);
        map->smooth(0);
        int refusals = 0;
        for (const auto& line : log.lines())
            refusals += line == "ASSERT: Radius too large 9";
        EXPECT_EQ(refusals, 2);
    }
    EXPECT_FALSE(map->get_meshes_dirty());
    EXPECT_EQ(map->get_height(4, 4), 9);
    EXPECT_EQ(hm_changed_cells(*map), 1);

    map->smooth(1);
    // The spike takes its neighbours' mean; an edge neighbour gets 9 of its total weight 4 + 4 / sqrt 2.
    const float total = 4 + 4 / std::sqrt(2.0f);
    // The centre is left out of its own mean, so it falls to the 0 of its neighbours. The total is
    // about 6.83, which gives 1.32 beside the spike and 0.93 at its diagonals.
    EXPECT_NEAR(map->get_height(4, 4), 0, 1e-5);
    EXPECT_NEAR(map->get_height(5, 4), 9 / total, 1e-5);
    EXPECT_NEAR(map->get_height(3, 3), 9 / std::sqrt(2.0f) / total, 1e-5);
    // The means read the heights from before the pass. Written in place, the 1.32 at (5, 4) would
    // leak into this cell.
    EXPECT_EQ(map->get_height(6, 4), 0);
    EXPECT_TRUE(map->get_meshes_dirty());

    // The brush smooths its footprint only; a flat map stays flat.
    auto brushed = hm_map(9, 9);
    brushed->set_height(4, 4, 9);
    // Brush radius 0 changes the one cell (4, 4), while its mean still reads neighbours up to two
    // cells away.
    brushed->smooth_brush(4, 4, 2, 0, 0);
    EXPECT_NEAR(brushed->get_height(4, 4), 0, 1e-5);
    EXPECT_EQ(brushed->get_height(5, 4), 0);
    EXPECT_EQ(brushed->get_height(3, 3), 0);
    brushed->fill_height(3);
    // The radius reaches past every border of the map. Counting cells outside as 0 would pull the
    // rim below 3.
    brushed->smooth(8);
    brushed->smooth_brush(0, 8, 8, 4, 2);
    EXPECT_EQ(brushed->get_min_height(), 3);
    EXPECT_EQ(brushed->get_max_height(), 3);
}

TEST(HeightMapBrush, PaintingColoursAndLayers) {
    auto map = hm_map(9, 9);
    map->paint_layer(4, 4, 1, 1, 1, 0);
    EXPECT_EQ(map->get_layer_weight(4, 4, 1), 15);
    // Painting one layer does not lower the others, so two layers can both be full; their shares
    // are worked out when the meshes are built.
    EXPECT_EQ(map->get_layer_weight(4, 4, 0), 15);
    EXPECT_EQ(map->get_layer_weight(6, 4, 1), 0);
    // The edge mixes: weight 0 toward 0.5 by g.
    map->paint_layer(4, 4, 2, 0.5f, 1, 1);
    const double g = gaussian(1, 1);
    // Weights are cut and not rounded: 0.5 * 15 = 7.5 is stored as 7. Cell (5, 5) has squared
    // distance 2, one past the radius, so it lies in the soft edge, and its expected value goes
    // through float before the same cut.
    EXPECT_EQ(map->get_layer_weight(4, 4, 2), 7);
    EXPECT_EQ(map->get_layer_weight(5, 5, 2), int(float(0.5 * g) * 15));

    map->paint_color(4, 4, cColor(0, 0, 1, 1), 1, 1);
    EXPECT_EQ(map->get_color(4, 5).to_rgba32(), cColor(0, 0, 1, 1).to_rgba32());
    const cColor mixed = map->get_color(5, 5);
    // Going from white to blue by g takes red from 1 to 1 - g and leaves blue at 1. The tolerance
    // is one step of an 8-bit channel.
    EXPECT_NEAR(mixed.r, 1 - g, 1.0 / 255);
    EXPECT_NEAR(mixed.b, 1, 1.0 / 255);
    EXPECT_EQ(map->get_color(7, 4).to_rgba32(), 0xffffffffu);
}

// Generators run on loader threads, each on a map of its own.
TEST(HeightMapBackground, ThreadsGenerateTheirOwnMaps) {
    std::vector<std::shared_ptr<crHeightMapModel>> maps;
    for (int i = 0; i < 4; ++i)
        maps.push_back(hm_map(33, 33));
    std::vector<std::thread> threads;
    for (auto& map : maps)
        threads.emplace_back([map] {
            // The lambda holds its own shared pointer, and no map is given to two threads.
            map->add_noise();
            map->raise_random(16, 16, 2, 4, 1);
            map->add_fault_lines(1, 3, 2);
        });
    // The join must come before the heights are read here, and a std::thread destroyed while still
    // joinable ends the program.
    for (auto& thread : threads)
        thread.join();
    for (auto& map : maps) {
        // Noise gives -1 to 1, the random raise adds 0 to 2, and three lines of amplitude 1 move a
        // cell by at most 3 * 0.5 = 1.5. So the range is -2.5 to 4.5.
        EXPECT_GE(map->get_min_height(), -1 - 1.5f);
        EXPECT_LE(map->get_max_height(), 1 + 2 + 1.5f);
        EXPECT_LT(map->get_min_height(), map->get_max_height());
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
