// cUIDirBox: reading the sub-folders, moving by double clicks and refusing manual edits.
#include "ui/ui_dir_box.h"

#include <glog/logging.h>

#include "ui/ui_dov.h"
#include "ui/ui_widget_text.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra {

cUIDirBox::cUIDirBox(const UIInternalParam& param, std::string path, const cUIItemStyle& style, const UIFlags& flags)
    : cUIListBox(param, style, flags, DIRBOX, true), _path(std::move(path)) {
    refresh();
}

cUIDirBox::cUIDirBox(const UIExternalParam& param)
    : cUIListBox(param, DIRBOX), _path(ui_member(param.definition, "Path", ".").to_string()) {
    refresh();
}

void cUIDirBox::refresh() {
    _set_items(get_folders_in_folder(_path));
    _clamp_selection();
    iUI::refresh();
}

void cUIDirBox::change_path(const std::string& path) {
    static const std::uint64_t change_id = hash64("DirBoxChangePath");
    _path = path;
    _change_path_callbacks.run(_path);
    send_ui_event(change_id, *this, &_path);
    refresh();
}

void cUIDirBox::update(const UIUpdateParam& param) {
    cUIListBox::update(param);
    if (!_double_clicked(param)) return;
    trigger();
    const std::string item = get_selected_item();
    if (item == ".") return;
    if (item == "..") {
        // The text before the last separator; a path without one has no parent.
        const std::size_t separator = _path.find_last_of("\\/");
        if (separator != std::string::npos && separator > 0) change_path(_path.substr(0, separator));
        return;
    }
    change_path(_path + "/" + item);
}

void cUIDirBox::clear() { LOG(WARNING) << " Attempt to clear a dirBox"; }

void cUIDirBox::add_item(const std::string&) { LOG(WARNING) << " Attempt to manually add items to a dirBox"; }

void cUIDirBox::add_items(const std::vector<std::string>&) {
    LOG(WARNING) << " Attempt to manually add items to a dirBox";
}

std::shared_ptr<cQuenVar> cUIDirBox::make_script_value(cQuenContext&) {
    // The widget script types come with the engine script interface.
    return {};
}

}  // namespace Ivra
