// cUIFrameGrid: fixed-size cells (frames) laid out in rows, left to right and top to bottom,
// inside one scrollable container frame; a row ends at "MaxRowItems" cells or before a cell
// that would pass "MaxRowWidth".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/frame/ui_frame.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {

class cUIFrameGrid : public iUI {
public:
    // No cells, no limits; the container takes the delegate (which may be empty).
    cUIFrameGrid(const UIInternalParam& param, std::shared_ptr<iScrollDelegate> delegate,
                 const UIFlags& flags = default_flags);
    // The base's keys, "MaxRowWidth", "MaxRowItems", "ScrollDelegate", then a cell for every
    // "CHILD<name>" entry (any case) with its "Size" and the widgets of its other keys.
    explicit cUIFrameGrid(const UIExternalParam& param);

    // Only the container's, when enabled; it is drawn once, as a child.
    void update(const UIUpdateParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;

    // Replaces the cells and lays them out again in the container.
    void set_cells(std::vector<std::shared_ptr<cUIFrame>> cells);
    std::uint32_t get_frame_count() const { return static_cast<std::uint32_t>(_cells.size()); }
    // Empty for an index that is no cell.
    std::shared_ptr<cUIFrame> get_frame(std::int16_t index) const;
    const std::shared_ptr<cUIFrame>& get_container() const { return _container; }
    std::int32_t get_max_row_width() const { return _max_row_width; }
    std::int32_t get_max_row_items() const { return _max_row_items; }
    void set_max_row_width(std::int32_t width) { _max_row_width = width; }
    void set_max_row_items(std::int32_t items) { _max_row_items = items; }

private:
    void _make_container(std::shared_ptr<iScrollDelegate> delegate);

    std::shared_ptr<cUIFrame> _container;
    std::int32_t _max_row_width = 0;
    std::int32_t _max_row_items = 0;
    std::vector<std::shared_ptr<cUIFrame>> _cells;
};

}  // namespace Ivra
