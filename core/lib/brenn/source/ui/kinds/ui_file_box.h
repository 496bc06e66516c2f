// cUIFileBox: a list box of the files of its path whose extension passes a ";"-separated
// filter ("*" every file, an empty entry the files without one); a double click reports the
// selection ("FileBoxSelect").
#pragma once

#include <functional>
#include <string>

#include "ui/kinds/ui_folder_box.h"

namespace Ivra {

class cUIFileBox : public cUIFolderBox {
public:
    // Made in code: single clicks do not report a selection. The folder is read at once.
    cUIFileBox(const UIInternalParam& param, std::string path, std::string filter, const cUIItemStyle& style,
               const UIFlags& flags = default_flags);
    // The list box's keys, "Path" (".") and "Filter" ("").
    explicit cUIFileBox(const UIExternalParam& param);

    void refresh() override;
    void update(const UIUpdateParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;
    // A path change sends "FileBoxChangePath".
    const std::string& get_path() const { return _path; }
    void set_filter(const std::string& filter);
    const std::string& get_filter() const { return _filter; }
    // path + "/" + the selected item, or "" without a selection.
    std::string get_selected_path() const;

    int add_file_change_path_callback(std::function<void(const std::string&)> callback) {
        return _add_change_path_callback(std::move(callback));
    }

private:
    std::string _filter;
};

}  // namespace Ivra
