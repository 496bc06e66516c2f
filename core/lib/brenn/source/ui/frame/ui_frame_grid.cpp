// cUIFrameGrid: reading its cells, laying them out in rows and routing updates to the container.
#include "ui/frame/ui_frame_grid.h"

#include <algorithm>

#include "api/quen_var_widget.h"
#include "ui/module/ui_dov.h"
#include "ui/module/ui_exception.h"
#include "ui/module/ui_text_style.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// "CHILD" and at least one more character, any case; "Children" is the widget's own list.
bool is_cell_key(const std::string& key) {
    // Six characters is the shortest match, such as "child1", which makes a cell named "1". The
    // exclusion covers only the exact word: "ChildrenA" is still a cell, named "renA".
    if (key.size() < 6) return false;
    const std::string upper = to_upper(key);
    return upper.compare(0, 5, "CHILD") == 0 && upper != "CHILDREN";
}

// A cell of its "Size" holding the widgets of the entry's other keys.
std::shared_ptr<cUIFrame> make_cell(cModuleUI* owner, const std::string& name, const cDovValue& entry) {
    // A "Size" that is not an aggregate gives a cell of 0 by 0.
    const cDovValue size_value = ui_member(entry, "Size", cDovValue());
    const cVector2D<long long> size =
        size_value.is_aggregate() ? read_dov_int_vector2(size_value, 0, {0, 0}) : cVector2D<long long>(0, 0);
    const cInterfaceLayout layout({0, 0}, size, {0, 0}, {0, 0}, false, false);
    auto cell = std::make_shared<cUIFrame>(
        iUI::UIInternalParam(owner, name, layout, cZone2D<long long>(cVector2D<long long>(0, 0), {1, 1})), nullptr,
        iUI::default_flags);
    // A plain value makes an empty cell, which still counts toward the items of its row.
    if (!entry.is_aggregate()) return cell;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const auto& [key, value] = entry.entry(i);
        const std::string kind = key.to_string();
        if (kind == "Size") continue;
        const std::shared_ptr<iUI> child = iUI::build_widget(iUI::UIExternalParam(owner, kind, value, cell->get_zone()));
        // Nothing here catches this, so one widget that cannot be built stops the construction of
        // the whole grid.
        if (!child) throw exUiException("Could not create child of type " + kind);
        cell->add_child(child);
    }
    return cell;
}

}  // namespace

cUIFrameGrid::cUIFrameGrid(const UIInternalParam& param, std::shared_ptr<iScrollDelegate> delegate,
                           const UIFlags& flags)
    : iUI(param, flags, FRAMEGRID) {
    _make_container(std::move(delegate));
}

cUIFrameGrid::cUIFrameGrid(const UIExternalParam& param)
    : iUI(param, FRAMEGRID),
      _max_row_width(static_cast<std::int32_t>(ui_member(param.definition, "MaxRowWidth", 0).to_int())),
      _max_row_items(static_cast<std::int32_t>(ui_member(param.definition, "MaxRowItems", 0).to_int())) {
    // Made before the early return below, because update and set_cells use the container without
    // checking it.
    _make_container(nullptr);
    const cDovValue& definition = param.definition;
    if (!definition.is_aggregate()) return;
    _container->set_scroll_delegate(definition.get("ScrollDelegate", "").to_string());
    std::vector<std::shared_ptr<cUIFrame>> cells;
    for (std::size_t i = 0; i < definition.size(); ++i) {
        const auto& [key, value] = definition.entry(i);
        const std::string name = key.to_string();
        if (is_cell_key(name)) cells.push_back(make_cell(_owner, name.substr(5), value));
    }
    // The row limits were read in the initializer list, so this first layout already respects
    // them.
    set_cells(std::move(cells));
}

void cUIFrameGrid::_make_container(std::shared_ptr<iScrollDelegate> delegate) {
    _container = std::make_shared<cUIFrame>(UIInternalParam(_owner, "Container", cInterfaceLayout::fill_parent(), _zone),
                                            std::move(delegate), default_flags);
    add_child(_container);
}

// Places the cells at a running position, starting a new row where a limit is reached. The
// pointers must not be empty. A limit of 0 or less means none, and limits changed through the
// setters count from the next call. With a row width of 100 and three cells 40 wide and 20 high,
// the third would end at 120, so it goes to (0, 20).
void cUIFrameGrid::set_cells(std::vector<std::shared_ptr<cUIFrame>> cells) {
    _cells = std::move(cells);
    _container->clear_children();
    cVector2D<long long> pos(0, 0);
    long long row_height = 0;
    long long in_row = 0;
    for (const std::shared_ptr<cUIFrame>& cell : _cells) {
        const bool full = _max_row_items > 0 && in_row >= _max_row_items;
        // A cell wider than the limit is still placed when it comes first in a row, so no empty
        // row is made for it. Without the height test, a break after cells of height 0 would start
        // the next row on the same line.
        const bool too_wide = _max_row_width > 0 && pos.x > 0 && row_height > 0 &&
                              pos.x + cell->get_width() > _max_row_width;
        if (full || too_wide) {
            pos = {0, pos.y + row_height};
            in_row = 0;
            row_height = 0;
        }
        // Must come before add_child, which grows the container's bounds from the position the
        // cell has at that moment.
        cell->set_position(pos, _zone);
        _container->add_child(cell);
        pos.x += cell->get_width();
        row_height = std::max(row_height, cell->get_height());
        ++in_row;
    }
    _container->set_zone(_zone, true);
}

std::shared_ptr<cUIFrame> cUIFrameGrid::get_frame(std::int16_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _cells.size()) return nullptr;
    return _cells[static_cast<std::size_t>(index)];
}

void cUIFrameGrid::update(const UIUpdateParam& param) {
    // The container was created with the default flags, so disabling the grid is stopped here and
    // not by the container's own flag.
    if (_enabled) _container->update(param);
}

std::shared_ptr<cQuenVar> cUIFrameGrid::make_script_value(cQuenContext&) {
    // Needs the grid to be held by a shared_ptr already, so this cannot be called during
    // construction.
    return make_widget_variable<cQuenVarUIFrameGrid>(std::static_pointer_cast<cUIFrameGrid>(shared_from_this()));
}

}  // namespace Ivra
