// cUIDirBox: reading the sub-folders and moving by double clicks.
#include "ui/kinds/ui_dir_box.h"

#include "api/quen_var_widget.h"
#include "util/files.h"

namespace Ivra {

// Lists the sub-folders of _path and moves through them by double clicks. Both constructors and
// change_path end in refresh, which reads the folder and then clamps the selection to the new
// items. Each constructor calls refresh itself, since a call from the base constructor would not
// reach this override.
cUIDirBox::cUIDirBox(const UIInternalParam& param, std::string path, const cUIItemStyle& style, const UIFlags& flags)
    : cUIFolderBox(param, std::move(path), style, flags, DIRBOX, "dirBox", "DirBoxChangePath") {
    refresh();
}

cUIDirBox::cUIDirBox(const UIExternalParam& param)
    : cUIFolderBox(param, DIRBOX, "dirBox", "DirBoxChangePath") {
    refresh();
}

void cUIDirBox::refresh() {
    _set_items(get_folders_in_folder(_path));
    _clamp_selection();
    iUI::refresh();
}

void cUIDirBox::update(const UIUpdateParam& param) {
    cUIListBox::update(param);
    if (!_double_clicked(param)) return;
    trigger();
    // A copy, because change_path reloads the items it came from.
    const std::string item = get_selected_item();
    if (item == ".") return;
    if (item == "..") {
        // The text before the last separator; a path without one has no parent.
        const std::size_t separator = _path.find_last_of("\\/");
        // "a/b/c" becomes "a/b". With "/usr" the separator is at 0 and the path stays, as it does
        // for a bare "." or "data".
        if (separator != std::string::npos && separator > 0) change_path(_path.substr(0, separator));
        return;
    }
    change_path(_path + "/" + item);
}

std::shared_ptr<cQuenVar> cUIDirBox::make_script_value(cQuenContext&) {
    return make_widget_variable<cQuenVarUIDirBox>(std::static_pointer_cast<cUIDirBox>(shared_from_this()));
}

}  // namespace Ivra
