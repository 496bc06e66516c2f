// The infinite grid under many background loads: the main thread requests, updates, collides,
// casts and refreshes while loader threads finish, and the world goes mid-load. The suite
// names hold "Background", which the ThreadSanitizer stage runs.
#include <gtest/gtest.h>

#include <chrono>

#include "grid/infinite_grid_view.h"
#include "grid_fixture.h"
#include "ruvo_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

class cGridBackgroundViews : public iInfiniteGridViewAlgorithm {
public:
    using iInfiniteGridViewAlgorithm::iInfiniteGridViewAlgorithm;
    std::shared_ptr<crObjectView> build_view(const cVector3D<long long>&, const std::shared_ptr<crObject>& chunk) override {
        return std::make_shared<crObjectView>(_platform, chunk);
    }
};

class GridBackground : public cRuvoTest {};

TEST_F(GridBackground, FourHundredLoadsWhileTheMainThreadWorks) {
    Ivra::test::cTestGate open_gate;
    auto algorithm = std::make_shared<cGridAlgorithm>(&open_gate);
    algorithm->shape = [](cGridChunk& chunk) { chunk.plane = 0.25; };
    auto grid = make_grid(algorithm, {.layers = 2, .unload_after = 0.05f, .limit = 4});
    auto view = std::make_unique<crInfiniteGridView>(*hobbin, grid, std::make_shared<cGridBackgroundViews>(*hobbin));
    auto body = std::make_shared<crObjectPhysical>(nullptr, 0);
    body->set_config(std::make_shared<cGridCharacterConfig>(2));
    body->radius = 0.5f;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    long long frame = 0;
    while (algorithm->asked() < 400 && std::chrono::steady_clock::now() < deadline) {
        const cVector3D<long long> centre(frame / 3, 0, (frame / 7) % 5);
        grid->request_chunks_around(centre, 1, false);
        EXPECT_LE(grid->get_layer(0).loaders.size() + grid->get_layer(1).loaders.size(), 4u);
        grid->update(0.01f);
        body->position = {double(centre.x) * 10, 0, double(centre.z) * 10};
        grid->collide_character(body);
        grid->raycast(cRay({0, 5, 0}, {1, 0, 0}, 0));
        view->refresh_views_around(centre, 1);
        ++frame;
    }
    EXPECT_GE(algorithm->asked(), 400u);
    // The world goes while loads run: its destruction joins them.
    grid->request_chunks_around({-100, 0, -100}, 1, false);
    view.reset();
    grid.reset();
    EXPECT_EQ(crInfiniteGridModel::running_loads(), 0);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
