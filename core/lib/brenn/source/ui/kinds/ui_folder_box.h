// cUIFolderBox: what the directory and file boxes share: a path whose change runs callbacks
// and sends the kind's event, and items that change only by reading the folder again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/kinds/ui_list_box.h"

namespace Ivra {

class cUIFolderBox : public cUIListBox {
public:
    // Refused with a warning.
    void clear() override;
    void add_item(const std::string& text) override;
    void add_items(const std::vector<std::string>& items) override;

    // Stores the path, runs the change-path callbacks, sends the kind's event, reads the folder.
    void change_path(const std::string& path);

protected:
    // word names the kind in the warnings ("dirBox"), event is the change-path message.
    cUIFolderBox(const UIInternalParam& param, std::string path, const cUIItemStyle& style, const UIFlags& flags,
                 std::int64_t type, const char* word, const char* event);
    cUIFolderBox(const UIExternalParam& param, std::int64_t type, const char* word, const char* event);

    int _add_change_path_callback(std::function<void(const std::string&)> callback) {
        return _change_path_callbacks.add(std::move(callback));
    }

    std::string _path;

private:
    cUICallbackMap<void(const std::string&)> _change_path_callbacks;
    const char* _word;
    std::uint64_t _change_id;
};

}  // namespace Ivra
