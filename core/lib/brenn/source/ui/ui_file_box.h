// cUIFileBox: a list box of the files of its path whose extension passes a ";"-separated
// filter ("*" every file, an empty entry the files without one); a double click reports the
// selection ("FileBoxSelect").
#pragma once

#include <functional>
#include <string>

#include "ui/ui_list_box.h"

namespace Ivra {

class cUIFileBox : public cUIListBox {
public:
    // Made in code: single clicks do not report a selection. The folder is read at once.
    cUIFileBox(const UIInternalParam& param, std::string path, std::string filter, const cUIItemStyle& style,
               const UIFlags& flags = default_flags);
    // The list box's keys, "Path" (".") and "Filter" ("").
    explicit cUIFileBox(const UIExternalParam& param);

    void refresh() override;
    void update(const UIUpdateParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;
    // Refused with a warning.
    void clear() override;
    void add_item(const std::string& text) override;
    void add_items(const std::vector<std::string>& items) override;

    // Stores the path, runs the change-path callbacks, sends "FileBoxChangePath", reads the folder.
    void change_path(const std::string& path);
    const std::string& get_path() const { return _path; }
    void set_filter(const std::string& filter);
    const std::string& get_filter() const { return _filter; }
    // path + "/" + the selected item, or "" without a selection.
    std::string get_selected_path() const;

    int add_file_change_path_callback(std::function<void(const std::string&)> callback) {
        return _change_path_callbacks.add(std::move(callback));
    }

private:
    cUICallbackMap<void(const std::string&)> _change_path_callbacks;
    std::string _path;
    std::string _filter;
};

}  // namespace Ivra
