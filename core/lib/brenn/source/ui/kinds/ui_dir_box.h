// cUIDirBox: a list box of the sub-folders of its path; a double click moves into one, ".."
// to the parent. Its items change only by reading the folder again.
#pragma once

#include <functional>
#include <string>

#include "ui/kinds/ui_folder_box.h"

namespace Ivra {

class cUIDirBox : public cUIFolderBox {
public:
    // Made in code: clicks do not report a selection. The folder is read at once.
    cUIDirBox(const UIInternalParam& param, std::string path, const cUIItemStyle& style,
              const UIFlags& flags = default_flags);
    // The list box's keys and "Path" (".").
    explicit cUIDirBox(const UIExternalParam& param);

    void refresh() override;
    void update(const UIUpdateParam& param) override;
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext& context) override;
    // A path change sends "DirBoxChangePath".
    const std::string& get_path() const { return _path; }
    int add_dir_change_path_callback(std::function<void(const std::string&)> callback) {
        return _add_change_path_callback(std::move(callback));
    }
};

}  // namespace Ivra
