// The infinite grid's view: views built per chunk by refreshes and "ModelLoaded", rebuilt on
// change, pruned by the next refresh, and drawn after the grid's own instances.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/graphics_groups.h"
#include "grid/infinite_grid_view.h"
#include "grid_fixture.h"
#include "ruvo_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Builds a plain view of each chunk, or none when told so; counts what it built.
class cGridViewMaker : public iInfiniteGridViewAlgorithm {
public:
    using iInfiniteGridViewAlgorithm::iInfiniteGridViewAlgorithm;
    std::shared_ptr<crObjectView> build_view(const cVector3D<long long>& cell,
                                             const std::shared_ptr<crObject>& chunk) override {
        built.push_back(cell);
        if (empty || !chunk) return nullptr;
        return std::make_shared<crObjectView>(_platform, chunk);
    }
    bool empty = false;
    std::vector<cVector3D<long long>> built;
};

class GridView : public cRuvoTest {
protected:
    void SetUp() override {
        cRuvoTest::SetUp();
        maker = std::make_shared<cGridViewMaker>(*hobbin);
        grid = make_grid(std::make_shared<cGridAlgorithm>(), {.layers = 1});
        view = std::make_unique<crInfiniteGridView>(*hobbin, grid, maker);
    }
    void TearDown() override {
        view.reset();
        grid.reset();
        cRuvoTest::TearDown();
    }
    // Chunks on a 3 x 3 square around the origin, announced.
    void load_square() {
        grid->request_chunks_around({0, 0, 0}, 2, false);
        grid->update(0);
    }

    std::shared_ptr<cGridViewMaker> maker;
    std::shared_ptr<crInfiniteGridModel> grid;
    std::unique_ptr<crInfiniteGridView> view;
};

TEST_F(GridView, AnnouncedChunksGetViewsAndRefreshesPruneToTheSphere) {
    load_square();
    // The 13 cells of radius 2 on one layer, each announced once.
    EXPECT_EQ(view->view_count(), 13u);
    EXPECT_EQ(maker->built.size(), 13u);
    view->refresh_views_around({0, 0, 0}, 1);
    EXPECT_EQ(view->view_count(), 5u);
    EXPECT_EQ(maker->built.size(), 13u);
    view->refresh_views_around({0, 0, 0}, 0);
    EXPECT_EQ(view->view_count(), 1u);
    EXPECT_NE(view->get_view({0, 0, 0}), nullptr);
    // A refresh builds what it reaches and lacks.
    view->refresh_views_near({10, 0, 0}, 10);
    EXPECT_EQ(view->view_count(), 5u);
}

TEST_F(GridView, AFarAnnouncementAddsAViewTheNextRefreshDrops) {
    load_square();
    view->refresh_views_around({0, 0, 0}, 0);
    grid->request_chunk({50, 0, 0}, false);
    grid->update(0);
    EXPECT_NE(view->get_view({50, 0, 0}), nullptr);
    EXPECT_EQ(view->view_count(), 2u);
    view->refresh_views_around({0, 0, 0}, 0);
    EXPECT_EQ(view->view_count(), 1u);
}

TEST_F(GridView, ChangesAndRebuildsReplaceShownViewsOnly) {
    load_square();
    const auto before = view->get_view({0, 0, 0});
    std::dynamic_pointer_cast<cGridChunk>(grid->get_chunk({0, 0, 0}))->changed();
    EXPECT_NE(view->get_view({0, 0, 0}), before);
    const auto changed = view->get_view({0, 0, 0});
    view->rebuild_view_at({1, 1, 1});
    EXPECT_NE(view->get_view({0, 0, 0}), changed);
    const std::size_t built = maker->built.size();
    // Outside the layers, or not shown: nothing is built.
    view->rebuild_view({0, 5, 0});
    view->rebuild_view({0, -1, 0});
    view->rebuild_view({40, 0, 0});
    EXPECT_EQ(maker->built.size(), built);
}

TEST_F(GridView, EmptyViewsLeaveTheMapsEmpty) {
    maker->empty = true;
    load_square();
    view->refresh_views_around({0, 0, 0}, 2);
    EXPECT_EQ(view->view_count(), 0u);
    EXPECT_EQ(maker->built.size(), 26u);
}

TEST_F(GridView, DrawsEveryChunkViewAtItsChunk) {
    grid->request_chunk({1, 0, 2}, false);
    grid->request_chunk({-1, 0, 0}, false);
    grid->update(0);
    const auto before = mark();
    view->draw();
    std::vector<std::string> places = since(before, {"push_translation_3d"});
    std::sort(places.begin(), places.end());
    // The grid's own frame, then one per chunk view.
    ASSERT_EQ(places.size(), 3u);
    std::vector<std::vector<double>> at;
    for (const auto& line : places)
        at.push_back(numbers(line));
    EXPECT_NE(std::find(at.begin(), at.end(), std::vector<double>{10, 0, 20}), at.end());
    EXPECT_NE(std::find(at.begin(), at.end(), std::vector<double>{-10, 0, 0}), at.end());
}

TEST_F(GridView, TheViewKeepsItsGridAndLeavesItsRouterOnDestruction) {
    std::weak_ptr<crInfiniteGridModel> kept = grid;
    auto held = grid;
    grid.reset();
    view.reset();
    EXPECT_FALSE(kept.expired());
    // A view still subscribed would be called here after its end.
    held->request_chunk({0, 0, 0}, false);
    held->update(0);
    EXPECT_NE(held->get_chunk({0, 0, 0}), nullptr);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
