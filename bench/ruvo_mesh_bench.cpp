// Meshes: recalc_norms_and_elements grows about linearly (the cost on 100,000 triangles at most
// 15 times that on 10,000), reading a ".pqm" of 1,000,000 triangles with normals and uvs
// (96 MB) runs at least a third as many MB/s as reading its bytes, get_volume, get_surface_area
// and get_massless_moment_of_inertia over 1,000,000 triangles each cost at most 3 times a plain
// pass that sums the same positions, and collect_cones_as_mount_points costs per cone at 1,000
// cones of 32 triangles at most 1.5 times what it costs at 100. Constructing and drawing a mesh
// asset renderer of a loaded four-mesh model, as graphics.mesh does (headless, journal off, one
// light), allocates nothing and runs at least 5,000 times per 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "asset/asset_manifest.h"
#include "asset/asset_mesh.h"
#include "asset/asset_mesh_renderer.h"
#include "classes/matrix.h"
#include "mesh/mesh_collection.h"
#include "ruvo_platform.h"

namespace {

using namespace Ivra;
using namespace Ivra::Ruvo;
using tVec3 = cVector3D<double>;

// A grid of quads, two triangles each, with normals and uvs: one connected element.
std::shared_ptr<crMesh> grid(int triangles) {
    const int columns = static_cast<int>(std::sqrt(triangles / 2.0)) + 1;
    auto mesh = std::make_shared<crMesh>(triangles, 3, true, true, false, false);
    for (int t = 0; t < triangles; ++t) {
        const int q = t / 2, x = q % columns, y = q / columns;
        const tVec3 a(x, y, 0), b(x + 1, y, 0), c(x + 1, y + 1, 0), d(x, y + 1, 0);
        const tVec3 corners[2][3] = {{a, b, c}, {a, c, d}};
        for (int k = 0; k < 3; ++k) {
            const tVec3& p = corners[t % 2][k];
            mesh->write(t, k, p, cVector2D<double>(p.x / columns, p.y / columns), tVec3(0, 0, 1));
        }
    }
    return mesh;
}

template <class F>
double seconds(F work) {
    const auto started = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void BM_ruvo_recalc_growth(benchmark::State& state) {
    auto small = grid(10'000), large = grid(100'000);
    // The fastest of each, so that a busy moment of the machine does not decide the ratio.
    double small_time = 1e9, large_time = 1e9;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) small_time = std::min(small_time, seconds([&] { small->recalc_norms_and_elements(); }));
        large_time = std::min(large_time, seconds([&] { large->recalc_norms_and_elements(); }));
    }
    state.counters["elements_100k"] = large->get_element_count();
    state.counters["cost_100k_over_10k"] = large_time / small_time;  // target: at most 15
}
BENCHMARK(BM_ruvo_recalc_growth)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ruvo_pqm_read(benchmark::State& state) {
    const std::string file = (std::filesystem::temp_directory_path() / "ruvo_mesh_bench.pqm").string();
    {
        crMeshCollection set;
        set._meshes.push_back(grid(1'000'000));
        set.export_file(file);
    }
    const double megabytes = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    double raw_time = 0, read_time = 0;
    std::vector<char> bytes(std::filesystem::file_size(file));
    for (auto _ : state) {
        raw_time += seconds([&] {
            std::ifstream in(file, std::ios::binary);
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        });
        read_time += seconds([&] {
            crMeshCollection set(nullptr, file);
            benchmark::DoNotOptimize(set._meshes.size());
        });
    }
    std::remove(file.c_str());
    state.counters["megabytes"] = megabytes;
    state.counters["read_over_raw_speed"] = raw_time / read_time;  // target: at least 0.333
}
BENCHMARK(BM_ruvo_pqm_read)->Unit(benchmark::kMillisecond)->Iterations(3);

// A grid like the one above with its heights in steps, so that every tetrahedron has a volume.
std::shared_ptr<crMesh> bumpy_grid(int triangles) {
    auto mesh = grid(triangles);
    float* positions = mesh->get_positions();
    for (size_t i = 0; i < size_t(mesh->get_vertex_count()); ++i) {
        float* p = positions + i * 3;
        p[2] = 0.1f * float((int(p[0]) * 7 + int(p[1]) * 3) % 5);
    }
    return mesh;
}

// The baseline: every fan triangle's corners read as doubles and summed, nothing else.
double plain_pass(const crMesh& mesh) {
    const float* positions = mesh.get_positions();
    double sum = 0;
    for (size_t p = 0; p < size_t(mesh.get_polys()); ++p) {
        const float* t = positions + p * 9;
        for (int k = 0; k < 9; ++k) sum += double(t[k]);
    }
    return sum;
}

void BM_ruvo_analysis_over_plain_pass(benchmark::State& state) {
    auto mesh = bumpy_grid(1'000'000);
    double plain = 1e9, volume = 1e9, area = 1e9, inertia = 1e9;
    for (auto _ : state) {
        plain = std::min(plain, seconds([&] { benchmark::DoNotOptimize(plain_pass(*mesh)); }));
        volume = std::min(volume, seconds([&] { benchmark::DoNotOptimize(mesh->get_volume()); }));
        area = std::min(area, seconds([&] { benchmark::DoNotOptimize(mesh->get_surface_area()); }));
        inertia = std::min(inertia, seconds([&] {
                               const cMatrix3D tensor = mesh->get_massless_moment_of_inertia(cMatrix3D(), tVec3(1, 2, 3));
                               benchmark::DoNotOptimize(tensor.get_element(0));
                           }));
    }
    // Targets: each at most 3.
    state.counters["volume_over_plain"] = volume / plain;
    state.counters["area_over_plain"] = area / plain;
    state.counters["inertia_over_plain"] = inertia / plain;
}
BENCHMARK(BM_ruvo_analysis_over_plain_pass)->Unit(benchmark::kMillisecond)->Iterations(5);

// Cones of 32 triangles (a fan base of 16 and 16 sides), each apart from the others.
std::shared_ptr<crMesh> cones(int count) {
    constexpr int sides = 16;
    auto mesh = std::make_shared<crMesh>(count * 2 * sides, 3, false, false, false, false);
    int t = 0;
    for (int n = 0; n < count; ++n) {
        const tVec3 base(3.0 * (n % 40), 3.0 * (n / 40), 0), apex = base + tVec3(0, 0, 2);
        auto rim = [&](int i) {
            const double a = 6.283185307179586 * (i % sides) / sides;
            return base + tVec3(std::cos(a), std::sin(a), 0);
        };
        for (int i = 0; i < sides; ++i, ++t) {
            const tVec3 corners[] = {base, rim(i + 1), rim(i)};
            for (int k = 0; k < 3; ++k) mesh->write_vertex(t, k, corners[k]);
        }
        for (int i = 0; i < sides; ++i, ++t) {
            const tVec3 corners[] = {rim(i), rim(i + 1), apex};
            for (int k = 0; k < 3; ++k) mesh->write_vertex(t, k, corners[k]);
        }
    }
    mesh->recalc_norms_and_elements();
    return mesh;
}

void BM_ruvo_cone_walk_growth(benchmark::State& state) {
    auto few = cones(100), many = cones(1'000);
    double few_time = 1e9, many_time = 1e9;
    size_t found = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i)
            few_time = std::min(few_time, seconds([&] { benchmark::DoNotOptimize(few->collect_cones_as_mount_points()); }));
        many_time = std::min(many_time, seconds([&] { found = many->collect_cones_as_mount_points().size(); }));
    }
    state.counters["mount_points_1000"] = double(found);
    state.counters["per_cone_1000_over_100"] = (many_time / 1000) / (few_time / 100);  // target: at most 1.5
}
BENCHMARK(BM_ruvo_cone_walk_growth)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ruvo_draw_mesh_asset(benchmark::State& state) {
    bench::cRuvoRun run;
    const std::string folder = (std::filesystem::temp_directory_path() / "ruvo_mesh_asset_bench").string();
    std::filesystem::create_directories(folder);
    {
        crMeshCollection set;
        for (int i = 0; i < 4; ++i) set._meshes.push_back(grid(200));
        set.export_file(folder + "/model.pqm");
    }
    cApiAssetManager& assets = run.hobbin.get_api<cApiAssetManager>();
    cAssetManifestDynamic* project = assets.add_dynamic_manifest();
    project->set_root(folder);
    const auto model = std::static_pointer_cast<crAssetMesh>(project->add_file(&run.hobbin, folder + "/model.pqm"));
    model->add_request(1, 0);
    for (int frame = 0; frame < 10 && model->get_state() != HRS_ACTIVE; ++frame) {
        assets.update(0.0f);
        model->wait_for_loader();
    }
    const crRenderState render_state(run.hobbin, {}, make_default_lights(), BLENDING_DEFAULT);
    bench::measure_draws(state, [&] {
        crAssetMeshRenderer renderer(model, render_state, 2, 1);
        renderer.render();
    });
    state.counters["meshes"] = model->get_mesh_count(2);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ruvo_draw_mesh_asset)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
