// cSceneMenuBase: a ready-made main menu for networked games: header, credits, rows of option
// buttons, the player's name, the known servers with join and remove buttons, adding a server
// by address and hosting. Joining and hosting are the game's callables.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dov_value.h"
#include "scene/scene_base.h"

namespace Ivra {

class iUI;

class cSceneMenuBase : public cSceneBase {
public:
    // One row of option buttons under a title; the menu writes `selected` when one is pressed.
    struct ButtonList {
        std::int32_t reserved = 0;
        std::string title;
        std::int16_t selected = 0;
        std::vector<std::string> labels;
    };
    struct MenuDefinition {
        // Holds "Header", "Credits", "ButtonLists", "HostGameButton", "UserNameField",
        // "NewServerField", "AddServerButton" and the frame grid "Servers".
        cDovValue menu_ui;
        // One server row: "ServerName", the buttons "Remove" and "Join", the image "Health".
        cDovValue server_row_ui;
        std::string header;
        std::string credits;
        std::function<void(std::uint32_t, const std::string&)> join;
        // False makes the menu rebuild its server list.
        std::function<bool()> host;
        std::vector<std::shared_ptr<ButtonList>> button_lists;
    };

    // Throws std::runtime_error without the host-list module, or without the network or
    // input service.
    cSceneMenuBase(cApplication& application, const MenuDefinition& definition);
    ~cSceneMenuBase() override;

    // The first opening builds the menu; every opening rebuilds the server list, frees the
    // mouse and shows the stored name (the network's local name until one is stored).
    void on_open() override;
    // Both wait for the next frame; a join while one waits is refused with a warning.
    virtual void request_remove(std::uint32_t index);
    virtual void request_join(std::uint32_t index);

    std::string get_user_name() const;
    void rebuild_server_list();

    // The menu frame; empty until the first opening.
    const std::shared_ptr<iUI>& get_root() const { return _root; }
    const MenuDefinition& get_definition() const { return _definition; }

    static const char* user_name_key() { return "SceneBrennMenu-UserName"; }

private:
    bool update_menu(const iSceneControllerBase::ControllerParams& params);
    void build_button_lists(iUI& lists);
    void update_button_lists();
    void update_new_server();
    // Removes the queued hosts, highest index first, and keeps a waiting join on its host.
    bool apply_removals();
    void apply_join();

    std::shared_ptr<iUI> _root;
    MenuDefinition _definition;
    std::vector<std::uint32_t> _join_requests;
    std::vector<std::uint32_t> _remove_requests;
};

}  // namespace Ivra
