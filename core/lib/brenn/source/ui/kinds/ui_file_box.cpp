// cUIFileBox: reading the files its filter passes and reporting double clicks.
#include "ui/kinds/ui_file_box.h"

#include <algorithm>

#include "api/quen_var_widget.h"
#include "ui/module/ui_dov.h"
#include "ui/widget/ui_widget_text.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// The filter's entries keep their empty ones: an empty entry passes the files without an
// extension, so an empty filter lists exactly those.
std::vector<std::string> filter_entries(const std::string& filter) {
    std::vector<std::string> entries;
    split(entries, filter, ";");
    // One leading dot is dropped, so ".png;txt" and "png;txt" mean the same. "*.png" keeps its
    // star and is compared whole, not as a pattern.
    for (std::string& entry : entries)
        if (!entry.empty() && entry[0] == '.') entry.erase(0, 1);
    return entries;
}

// One matching entry is enough, and case is ignored, so "PNG" passes "a.png". Only an entry that
// is exactly "*" passes every name. The size test bars an entry longer than the whole name before
// the comparison.
bool passes(const std::string& name, const std::vector<std::string>& entries) {
    const std::string extension = get_extension(name);
    return std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
        return entry == "*" || (entry.size() <= name.size() && equals_ignore_case(entry, extension));
    });
}

}  // namespace

cUIFileBox::cUIFileBox(const UIInternalParam& param, std::string path, std::string filter, const cUIItemStyle& style,
                       const UIFlags& flags)
    : cUIFolderBox(param, std::move(path), style, flags, FILEBOX, "fileBox", "FileBoxChangePath"),
      _filter(std::move(filter)) {
    // Called here and not in the base, since refresh needs _filter, which is set only after the
    // base is built.
    refresh();
}

cUIFileBox::cUIFileBox(const UIExternalParam& param)
    : cUIFolderBox(param, FILEBOX, "fileBox", "FileBoxChangePath"), _filter(ui_member(param.definition, "Filter", "").to_string()) {
    refresh();
}

void cUIFileBox::refresh() {
    const std::vector<std::string> entries = filter_entries(_filter);
    // Every file is fetched and filtered here, because the filter may hold several extensions.
    std::vector<std::string> files = get_files_in_folder(_path, "*");
    std::erase_if(files, [&](const std::string& name) { return !passes(name, entries); });
    _set_items(std::move(files));
    // The clamp must follow _set_items, as a narrower filter can leave the old selection past the
    // end. The scroll then goes back to the top.
    _clamp_selection();
    set_scroll(0);
    iUI::refresh();
}

void cUIFileBox::set_filter(const std::string& filter) {
    _filter = filter;
    refresh();
}

std::string cUIFileBox::get_selected_path() const {
    // Guards against -1 and against an index past the items. With path "data" and "a.txt" selected
    // the result is "data/a.txt".
    if (_selected < 0 || _selected >= get_item_count()) return {};
    return _path + "/" + get_selected_item();
}

void cUIFileBox::update(const UIUpdateParam& param) {
    // The list box handles the clicks first, so the selection reported below is the one it has
    // settled on.
    cUIListBox::update(param);
    if (!_double_clicked(param)) return;
    static const std::uint64_t select_id = hash64("FileBoxSelect");
    run_select_callbacks();
    send_ui_event(select_id, *this, &_selected);
    trigger();
}

std::shared_ptr<cQuenVar> cUIFileBox::make_script_value(cQuenContext&) {
    return make_widget_variable<cQuenVarUIFileBox>(std::static_pointer_cast<cUIFileBox>(shared_from_this()));
}

}  // namespace Ivra
