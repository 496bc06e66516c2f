// The own members of "UIDropdown".
#include "api/ui_members.h"
#include "ui/kinds/ui_dropdown.h"

namespace Ivra {

// The event adders hand script functions to the widget, and the other members forward straight to
// it; counts and indices are widened to long long, the integer type the bindings use.
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIDropdown*) {
    using V = cQuenVarUIDropdown;
    using tThis = cQuenThis<V>;
    ui_bind_adder<V, &cUIDropdown::add_dropdown_select_callback>(c, t, "add_dropdown_select_callback");
    ui_bind_adder<V, &cUIDropdown::add_dropdown_open_callback>(c, t, "add_dropdown_open_callback");
    quen_bind_member(c, t, "get_text", [](tThis self) { return self->get_ref()->get_selected_text(); }, {});
    quen_bind_member(c, t, "get_index", [](tThis self) { return static_cast<long long>(self->get_ref()->get_selected_index()); }, {});
    quen_bind_member(c, t, "get_entry", [](tUIContext& c, tThis self, long long index) {
        const auto dropdown = self->get_ref();
        // Only the low 32 bits count: with 3 entries, 2 passes, 3 throws, 4294967296 reads entry
        // 0, and 4294967295 becomes -1.
        const std::int32_t entry = ui_option_entry(c, index, dropdown->get_entry_count(), V::TypeName);
        // A negative entry skipped the range check, so it has to be answered here and must not
        // reach get_entry_text.
        return entry < 0 ? std::string() : dropdown->get_entry_text(entry);
    }, {{"Index"}});
    quen_bind_member(c, t, "get_count", [](tThis self) { return static_cast<long long>(self->get_ref()->get_entry_count()); }, {});
    quen_bind_member(c, t, "clear", [](tThis self) { self->get_ref()->clear_entries(); }, {});
    quen_bind_member(c, t, "add", [](tThis self, const std::string& text) { self->get_ref()->add_entry(text); }, {{"Element"}});
}

}  // namespace Ivra
