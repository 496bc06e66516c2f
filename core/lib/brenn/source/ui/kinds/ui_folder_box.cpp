// cUIFolderBox: the path change and the refused manual edits of the directory and file boxes.
#include "ui/kinds/ui_folder_box.h"

#include <glog/logging.h>

#include "ui/module/ui_dov.h"
#include "ui/widget/ui_widget_text.h"
#include "util/strings.h"

namespace Ivra {

// Keeps a path and tells listeners when it changes, leaving the reading of the folder to the
// derived class's refresh. The event name is hashed once here and sent by each change_path. word
// is kept as a bare pointer and must outlive the box, as a string literal does.
cUIFolderBox::cUIFolderBox(const UIInternalParam& param, std::string path, const cUIItemStyle& style,
                           const UIFlags& flags, std::int64_t type, const char* word, const char* event)
    : cUIListBox(param, style, flags, type, true), _path(std::move(path)), _word(word), _change_id(hash64(event)) {}

cUIFolderBox::cUIFolderBox(const UIExternalParam& param, std::int64_t type, const char* word, const char* event)
    : cUIListBox(param, type), _path(ui_member(param.definition, "Path", ".").to_string()), _word(word),
      _change_id(hash64(event)) {}

// Callbacks and event come before refresh, so listeners see the new path but still the old items.
void cUIFolderBox::change_path(const std::string& path) {
    _path = path;
    _change_path_callbacks.run(_path);
    send_ui_event(_change_id, *this, &_path);
    refresh();
}

// The override changes no items; the derived boxes fill the list through _set_items instead.
void cUIFolderBox::clear() { LOG(WARNING) << " Attempt to clear a " << _word; }

void cUIFolderBox::add_item(const std::string&) {
    LOG(WARNING) << " Attempt to manually add items to a " << _word;
}

void cUIFolderBox::add_items(const std::vector<std::string>&) {
    LOG(WARNING) << " Attempt to manually add items to a " << _word;
}

}  // namespace Ivra
