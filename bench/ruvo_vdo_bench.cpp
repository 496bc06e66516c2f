// The voxel delta files and edits. Targets: parsing a ".vdo" of 4,096 edits costs at most 3
// times zip_inflate of its bytes (counter parse_over_inflate); at least 20,000 augment_delta per
// 16.7 ms frame, with 1 or 10,000 columns in memory alike (counter slowdown_10000_columns at most 1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "util/zip_buffer.h"
#include "voxel/delta_octree_io_disk.h"
#include "voxel/voxel_delta_octree.h"

namespace {

using namespace Ivra;
using namespace Ivra::Ruvo;
using cVdoClock = std::chrono::steady_clock;

std::string vdo_of_4096_edits() {
    crVoxelDeltaOctreeSample sample(16);
    for (unsigned i = 0; i < 4096; ++i) {
        crVoxel value;
        value.word[0] = i * 2654435761u;
        value.word[1] = i;
        sample.augment({i & 15, (i >> 4) & 15, (i >> 8) & 15}, crVoxel{}, value);
    }
    return write_vdo(sample);
}

void BM_ParseVdoOverInflate(benchmark::State& state) {
    const std::string file = vdo_of_4096_edits();
    double parse_seconds = 0, inflate_seconds = 0;
    for (auto _ : state) {
        auto start = cVdoClock::now();
        crVoxelDeltaOctreeSample sample(16);
        parse_vdo(file, sample);
        auto middle = cVdoClock::now();
        cByteVector inflated;
        zip_inflate(inflated, file.data() + 4, file.size() - 4);
        benchmark::DoNotOptimize(inflated.data());
        auto end = cVdoClock::now();
        parse_seconds += std::chrono::duration<double>(middle - start).count();
        inflate_seconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["parse_over_inflate"] = parse_seconds / inflate_seconds;
}
BENCHMARK(BM_ParseVdoOverInflate);

// augment_delta per 16.7 ms frame over voxels of one column, with `columns` columns in memory.
double edits_per_frame(long long columns, std::size_t edits) {
    crVoxelDeltaOctree octree(nullptr, 16);
    for (long long c = 0; c < columns; ++c) octree.augment_delta({c * 16, 0, 0}, crVoxel{}, crVoxel{{1, 0}});
    const auto start = cVdoClock::now();
    for (std::size_t i = 0; i < edits; ++i) {
        const auto n = static_cast<long long>(i & 4095);
        octree.augment_delta({n & 15, (n >> 4) & 15, (n >> 8) & 15}, crVoxel{{std::uint32_t(i), 0}},
                             crVoxel{{std::uint32_t(i + 1), 0}});
    }
    const double seconds = std::chrono::duration<double>(cVdoClock::now() - start).count();
    return static_cast<double>(edits) / seconds * 0.0167;
}

void BM_AugmentDeltaPerFrame(benchmark::State& state) {
    double one = 0, many = 0;
    for (auto _ : state) {
        one = edits_per_frame(1, 200000);
        many = edits_per_frame(10000, 200000);
    }
    state.counters["edits_per_frame_1"] = one;
    state.counters["edits_per_frame_10000"] = many;
    state.counters["slowdown_10000_columns"] = one / many;
}
BENCHMARK(BM_AugmentDeltaPerFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
