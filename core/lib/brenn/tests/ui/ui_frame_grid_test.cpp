// The frame grid: cells in rows by the two limits, cells from a definition with their size and
// widgets, and the container drawn once a frame.
#include <gtest/gtest.h>

#include "ui/frame/ui_frame_grid.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

using tVec = cVector2D<long long>;

class UIFrameGrid : public cUIKindsTest {
protected:
    // A grid at (10, 20) with the limits given and cells of the sizes given.
    std::shared_ptr<cUIFrameGrid> grid(const std::string& limits, const std::vector<tVec>& sizes) {
        std::string cells;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            cells += "Child" + std::to_string(i) + " { Size < " + std::to_string(sizes[i].x) + " " +
                     std::to_string(sizes[i].y) + " > } ";
        return build<cUIFrameGrid>("FrameGrid { Zone < 10 20 400 400 > " + limits + " " + cells + "}");
    }
    static std::vector<tVec> places(const cUIFrameGrid& widget) {
        std::vector<tVec> found;
        for (std::uint32_t i = 0; i < widget.get_frame_count(); ++i)
            found.push_back(widget.get_frame(static_cast<std::int16_t>(i))->get_top_left() - tVec(10, 20));
        return found;
    }
};

TEST_F(UIFrameGrid, RowsEndAtTheItemLimitOrBeforePassingTheWidthLimit) {
    start();
    struct tCase {
        const char* limits;
        std::vector<tVec> sizes;
        std::vector<tVec> places;
    };
    const std::vector<tVec> five(5, tVec(40, 30));
    const std::vector<tVec> fifties(3, tVec(50, 30));
    const tCase cases[] = {
        {"MaxRowItems 2", five, {{0, 0}, {40, 0}, {0, 30}, {40, 30}, {0, 60}}},
        {"MaxRowWidth 120", fifties, {{0, 0}, {50, 0}, {0, 30}}},
        {"MaxRowWidth 150", fifties, {{0, 0}, {50, 0}, {100, 0}}},
        // A first cell wider than the limit still starts its row; rows are as tall as their tallest.
        {"MaxRowWidth 30", {{50, 10}, {20, 40}, {20, 5}}, {{0, 0}, {0, 10}, {0, 50}}},
        // Cells of height 0 never wrap by width.
        {"MaxRowWidth 30", {{20, 0}, {20, 0}}, {{0, 0}, {20, 0}}},
    };
    for (const tCase& c : cases) EXPECT_EQ(places(*grid(c.limits, c.sizes)), c.places) << c.limits;
}

TEST_F(UIFrameGrid, ACellHoldsItsWidgetsAndChildrenAreNoCell) {
    start();
    auto widget = build<cUIFrameGrid>(
        "FrameGrid { Children { Label { Name l } } ChildA { Size < 40 30 > Button { Name b Text go } } "
        "ScrollDelegate internal }");
    ASSERT_EQ(widget->get_frame_count(), 1u);
    auto cell = widget->get_frame(0);
    EXPECT_EQ(cell->get_name(), "A");
    EXPECT_EQ(cell->get_size(), tVec(40, 30));
    EXPECT_NE(cell->get_child("b"), nullptr);
    EXPECT_NE(widget->get_child("l"), nullptr);
    EXPECT_EQ(widget->get_container()->get_child("ren"), nullptr);
    EXPECT_NE(widget->get_container()->get_delegate(), nullptr);
    EXPECT_EQ(widget->get_frame(1), nullptr);
}

TEST_F(UIFrameGrid, TheContainerIsDrawnOnceAndADisabledGridUpdatesNothing) {
    start();
    auto frame = add_frame("Name top");
    auto widget = std::make_shared<cUIFrameGrid>(
        iUI::UIInternalParam(ui, "grid", pixel_layout(0, 0, 300, 300), *frame), nullptr);
    frame->add_child(widget);
    auto cell = make_frame("cell", cZone2D<long long>({0, 0}, {50, 50}));
    auto content = probe(*cell, "p", 0, 0, 50, 50);
    widget->set_cells({cell});
    step();
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_box"}).size(), 1u);
    EXPECT_EQ(content->updates, 1);
    widget->set_enabled(false);
    step();
    EXPECT_EQ(content->updates, 1);
}

}  // namespace
}  // namespace Ivra::test
