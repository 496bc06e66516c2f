// The own members of "UIListBox", "UIDirBox" and "UIFileBox": the boxes share the list box's
// items, selection and select callbacks.
#include "api/ui_members.h"
#include "ui/kinds/ui_dir_box.h"
#include "ui/kinds/ui_file_box.h"
#include "ui/kinds/ui_list_box.h"

namespace Ivra {
namespace {

// Item index: the low 16 bits, naming an item or refused.
template <class V>
std::string item_text(tUIContext& c, cQuenThis<V> self, long long index) {
    const auto box = self->get_ref();
    // Signed 16 bits: 65537 reads item 1, and 40000 becomes -25536, which the check below refuses
    // even in a box that has more items than that.
    const std::int16_t item = ui_low16(index);
    // V::TypeName puts the box's own kind into the exception text, so one template serves all
    // three boxes with fitting messages.
    ui_checked_entry(c, item, box->get_item_count(), V::TypeName);
    return box->get_item(item);
}
// Passes on whatever index the box reports, widened and unchecked, so a negative value would reach
// the script as it is.
template <class V>
long long selected_index(cQuenThis<V> self) { return self->get_ref()->get_selected_index(); }
template <class V>
std::string selected_item(cQuenThis<V> self) { return self->get_ref()->get_selected_item(); }
template <class V>
long long item_count(cQuenThis<V> self) { return self->get_ref()->get_item_count(); }

}  // namespace

// Of the three boxes only this one binds clear and add, so a script can fill it item by item; the
// directory and file boxes offer set_path instead.
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIListBox*) {
    using V = cQuenVarUIListBox;
    ui_bind_adder<V, &cUIListBox::add_select_callback>(c, t, "add_select_callback");
    quen_bind_member(c, t, "get_text", &selected_item<V>, {});
    quen_bind_member(c, t, "get_index", &selected_index<V>, {});
    // The templates are bound by address with V named, because each kind needs its own instance
    // that takes its own script value as self.
    quen_bind_member(c, t, "get_entry", &item_text<V>, {{"Index"}});
    quen_bind_member(c, t, "get_count", &item_count<V>, {});
    quen_bind_member(c, t, "clear", [](cQuenThis<V> self) { self->get_ref()->clear(); }, {});
    quen_bind_member(c, t, "add", [](cQuenThis<V> self, const std::string& text) { self->get_ref()->add_item(text); }, {{"Element"}});
}

void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIDirBox*) {
    using V = cQuenVarUIDirBox;
    ui_bind_adder<V, &cUIDirBox::add_select_callback>(c, t, "add_select_callback");
    // The script name leaves out "dir", and the file box binds its own path event under the same
    // name, so a script attaches to either box in the same way. Renaming one side would break
    // that.
    ui_bind_adder<V, &cUIDirBox::add_dir_change_path_callback>(c, t, "add_change_path_callback");
    quen_bind_member(c, t, "set_path", [](cQuenThis<V> self, const std::string& path) { self->get_ref()->change_path(path); }, {{"Path"}});
    quen_bind_member(c, t, "get_text", &selected_item<V>, {});
    quen_bind_member(c, t, "get_index", &selected_index<V>, {});
    quen_bind_member(c, t, "get_entry", &item_text<V>, {{"Index"}});
    quen_bind_member(c, t, "get_count", &item_count<V>, {});
}

// Matches the directory box member for member and adds set_filter; a member meant for both has to
// be added in both functions.
void register_own_members(cQuenFunctionTable& t, tUIContext& c, cQuenVarUIFileBox*) {
    using V = cQuenVarUIFileBox;
    ui_bind_adder<V, &cUIFileBox::add_select_callback>(c, t, "add_select_callback");
    ui_bind_adder<V, &cUIFileBox::add_file_change_path_callback>(c, t, "add_change_path_callback");
    quen_bind_member(c, t, "set_filter", [](cQuenThis<V> self, const std::string& filter) { self->get_ref()->set_filter(filter); }, {{"Filter"}});
    quen_bind_member(c, t, "set_path", [](cQuenThis<V> self, const std::string& path) { self->get_ref()->change_path(path); }, {{"Path"}});
    quen_bind_member(c, t, "get_text", &selected_item<V>, {});
    quen_bind_member(c, t, "get_index", &selected_index<V>, {});
    quen_bind_member(c, t, "get_entry", &item_text<V>, {{"Index"}});
    quen_bind_member(c, t, "get_count", &item_count<V>, {});
}

}  // namespace Ivra
