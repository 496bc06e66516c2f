// A frame of a 3D scene (config_3d, no screen shaders) with 4 portals and 2,000 views, 500 of
// them in the sorted translucent group, on the headless platform (journal off): heap
// allocations per frame after warm-up (the goal: none) and frames per 16.7 ms (the goal: 10).
#include <chrono>
#include <memory>

#include "interface_run.h"
#include "scene/scene_base.h"

namespace {

using namespace Ivra;

constexpr int views = 2000;
constexpr int sorted_views = 500;
constexpr int warm_up = 10;

// Draws nothing but a sum, so that the frame's own work is what is measured.
std::unique_ptr<cViewBase> counting_view(double key, double& sink) {
    return std::make_unique<cViewFreestandingFunctor>(
        [&sink, key](const void*, const cViewBase::RenderParams&) { sink += key; },
        [key](const void*, const cViewBase::RenderParams&) { return key; });
}

void BM_scene_3d_frame(benchmark::State& state) {
    bench::cInterfaceRun run("scene_bench");
    cSceneBase scene("bench", cSceneBase::config_3d(run.application, cRenderPass::default_perspective(), nullptr,
                                                    nullptr, nullptr),
                     cSceneBase::PortalLayout{4, 2});
    double sink = 0;
    // Keys in a scrambled order, so the sort has work to do every frame.
    for (int i = 0; i < sorted_views; ++i) scene.add_view(counting_view((i * 7919) % sorted_views, sink), RPG_3D_TRANSLUCENT);
    const RENDER_PASS_GROUP others[] = {RPG_3D_BACKDROP, RPG_3D_OPAQUE, RPG_2D, RPG_2D_OVERLAY};
    for (int i = sorted_views; i < views; ++i) {
        // Half as children, so the trees have depth.
        const RENDER_PASS_GROUP group = others[i % 4];
        cViewBase* root = scene.get_group_root(group);
        if (i % 2 && !root->get_children().empty())
            root->get_children().back()->add_child(counting_view(i, sink));
        else
            scene.add_view(counting_view(i, sink), group);
    }
    for (int i = 0; i < warm_up; ++i) scene.update();
    unsigned long long allocated = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const unsigned long long before = bench::allocations;
        scene.update();
        allocated += bench::allocations - before;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) / frames;
    state.counters["frames_per_16_7ms"] = 0.0167 / (seconds / frames);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_scene_3d_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
