// The own members of "UIFrameGrid" and "UIFrameTabs": their frames as "UIFrame" values.
#include "api/ui_members.h"
#include "ui/frame/ui_frame.h"
#include "ui/frame/ui_frame_grid.h"
#include "ui/frame/ui_frame_tabs.h"

namespace Ivra {
namespace {

// The frame of a cell or tab (low 16 bits of index) with flags 7; an index of none is refused.
std::shared_ptr<cQuenVarUIFrame> entry_frame(tUIContext& c, std::shared_ptr<cUIFrame> frame) {
    // Both get_entry members end here, so the frame of a cell and the frame of a tab reach the
    // script with the same flags.
    return make_ui_frame_variable(c, std::move(frame), -1, quen_widget_entry_flags);
}

}  // namespace

void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIFrameGrid*) {
    using tThis = cQuenThis<cQuenVarUIFrameGrid>;
    quen_bind_member(c, t, "get_entry", [](tUIContext& c, tThis self, long long index) {
        const auto grid = self->get_ref();
        // The cut comes before the check: 65536 reads cell 0, while 65535 becomes -1 and is
        // refused, where a dropdown would answer with empty text. The exception text shows the cut
        // index, not the one the script passed.
        const std::int16_t cell = ui_low16(index);
        // Called only for its throw; it has to stand before get_frame so that no index outside the
        // count gets there.
        ui_checked_entry(c, cell, grid->get_frame_count(), cQuenVarUIFrameGrid::TypeName);
        return entry_frame(c, grid->get_frame(cell));
    }, {{"Index"}});
    quen_bind_member(c, t, "get_count", [](tThis self) { return static_cast<long long>(self->get_ref()->get_frame_count()); }, {});
}

void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIFrameTabs*) {
    using V = cQuenVarUIFrameTabs;
    using tThis = cQuenThis<V>;
    // The argument types recorded for the script callback are read off this method's signature, so
    // changing the signature changes them too.
    ui_bind_adder<V, &cUIFrameTabs::add_tab_change_callback>(c, t, "add_tab_change_callback");
    quen_bind_member(c, t, "get_index", [](tThis self) { return static_cast<long long>(self->get_ref()->get_selected_tab()); }, {});
    quen_bind_member(c, t, "get_entry", [](tUIContext& c, tThis self, long long index) {
        const auto tabs = self->get_ref();
        const std::int16_t tab = ui_low16(index);
        // The same rule as for a grid cell: with 4 tabs, 0 to 3 pass, and both -1 and 4 throw.
        ui_checked_entry(c, tab, tabs->get_tab_count(), V::TypeName);
        return entry_frame(c, tabs->get_tab_frame(tab));
    }, {{"Index"}});
    quen_bind_member(c, t, "get_count", [](tThis self) { return static_cast<long long>(self->get_ref()->get_tab_count()); }, {});
}

}  // namespace Ivra
