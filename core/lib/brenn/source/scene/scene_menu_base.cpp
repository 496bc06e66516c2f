// cSceneMenuBase: building the menu, its frame step and the server rows.
#include "scene/scene_menu_base.h"

#include <glog/logging.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "app/application.h"
#include "dov_aggregate.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "module/module_host_list.h"
#include "network/api_network.h"
#include "services/api_input.h"
#include "ui/module/module_ui.h"
#include "ui/kinds/ui_button.h"
#include "ui/module/ui_exception.h"
#include "ui/frame/ui_frame.h"
#include "ui/frame/ui_frame_grid.h"
#include "ui/kinds/ui_image.h"
#include "ui/kinds/ui_label.h"

namespace Ivra {

namespace {

// Runs the main menu: a frame with option buttons, a user name, a field for new servers and a list
// of known hosts. on_open() builds the widgets once and refreshes the changing parts at every
// opening; a controller added by the constructor then runs update_menu() each frame. The row
// buttons only queue a host index. update_menu() applies the removals before the join, and the
// list is rebuilt after changes made here, because each row remembers the index it was built with.
constexpr std::int32_t escape_key = 1;

// Checked before the base is built, so a missing service gets the menu's own message.
cApplication& require_menu_services(cApplication& application) {
    if (!application.has_module<cModuleHostList>())
        throw std::runtime_error("Cannot create a main menu scene without the moduleHostList module");
    // The module is tested first, so get_module() is reached only when it exists.
    const bool services = application.has_module<cModuleHobbin>() &&
                          application.get_module<cModuleHobbin>().has_api<cApiNetwork>() &&
                          application.get_module<cModuleHobbin>().has_api<cApiInput>();
    if (!services) throw std::runtime_error("Cannot create a main menu scene without the network and input apis");
    return application;
}

// The named direct child as T, else the interface's own error.
template <class T>
T& child_as(const iUI& parent, const std::string& name) {
    // A missing child and a child of another kind both end as null here and give the same error.
    T* child = dynamic_cast<T*>(parent.get_child(name).get());
    if (!child) throw exUiException("Could not find valid child " + name);
    return *child;
}

std::string button_name(std::size_t list, std::size_t button) {
    // Built and looked up through this one function: button 1 of list 0 is "BL-B0:1".
    return "BL-B" + std::to_string(list) + ":" + std::to_string(button);
}

// The name with underscores shown as spaces, or the address for a host without a name.
std::string display_name(const cbHost& host) {
    if (host.name.empty()) return host.ip;
    std::string shown = host.name;
    std::replace(shown.begin(), shown.end(), '_', ' ');
    return shown;
}

cModuleConfig& config_of(const cSceneBase& scene) { return scene.get_application().get_module<cModuleConfig>(); }

}  // namespace

cSceneMenuBase::cSceneMenuBase(cApplication& application, const MenuDefinition& definition)
    : cSceneBase("BrennMenu", config_interface_only(require_menu_services(application)), default_portal_layout()),
      _definition(definition) {
    // Answering false from this callable makes cSceneBase::update() return false, which ends the
    // menu.
    add_controller([this](const iSceneControllerBase::ControllerParams& params) { return update_menu(params); });
}

cSceneMenuBase::~cSceneMenuBase() = default;

void cSceneMenuBase::on_open() {
    // A second opening keeps the widgets and what was typed in them; only the steps after this
    // block run again.
    if (!_root) {
        _root = get_interface().create_frame(_definition.menu_ui);
        _root->set_child_text("Header", _definition.header);
        _root->set_child_text("Credits", _definition.credits);
        const std::shared_ptr<iUI> lists = _root->get_child("ButtonLists");
        if (!lists) throw exUiException("Could not find valid child ButtonLists");
        build_button_lists(*lists);
        const std::shared_ptr<iUI> host = _root->get_child("HostGameButton");
        if (!host) throw exUiException("Could not find valid child HostGameButton");
        // Without a host function the button is hidden, and update_menu() tests the function again
        // before calling it.
        host->set_visible(static_cast<bool>(_definition.host));
    }
    // The hosts may have changed since the menu was last open.
    rebuild_server_list();
    input()->set_mouse_locked(false);
    input()->set_mouse_hidden(false);
    cModuleConfig& config = config_of(*this);
    // The local name is only a first default; a name already stored is kept.
    if (!config.app_value_exists(user_name_key()))
        config.set_app_value(user_name_key(), cDovValue(platform()->get_api<cApiNetwork>().get_local_name()));
    // Must follow the default above. update_menu() stores whatever the field shows, so a field
    // left out of step would overwrite the stored name on the first frame.
    _root->set_child_text("UserNameField", get_user_name());
}

void cSceneMenuBase::build_button_lists(iUI& lists) {
    cModuleUI* ui = &get_application().get_module<cModuleUI>();
    const long long width = lists.get_width();
    const cUITextStyle title_style(cTextureHandle{-1, -1}, 16, cColor(0.5f, 0.5f, 0.5f, 1));
    for (std::size_t k = 0; k < _definition.button_lists.size(); ++k) {
        const std::shared_ptr<ButtonList>& list = _definition.button_lists[k];
        // Each list takes 64 units: list 1 has its title at 64 to 80 and its buttons at 80 to 112,
        // leaving 16 free before the next.
        const long long top = 64 * static_cast<long long>(k);
        const cInterfaceLayout title_layout({0, top}, {width, 16}, {0.5, 0}, {0.5, 0}, false, false);
        lists.add_child(std::make_shared<cUILabel>(iUI::UIInternalParam(ui, "BL-L" + std::to_string(k), title_layout, lists),
                                                   list->title, TextLine(title_style, 1, "")));
        // A list without labels shows its title only.
        const long long n = static_cast<long long>(list->labels.size());
        if (n == 0) continue;
        // Shares the width but caps a button at 256: with a width of 1000, 3 labels get 256 each
        // and 5 get 200.
        const long long w = std::min(256LL, width / n);
        for (long long j = 0; j < n; ++j) {
            // Offsets are taken from the centre: 3 buttons of 256 sit at -256, 0 and 256, and 2
            // sit at -128 and 128. Taking 8 off the width leaves a gap between neighbours.
            const cInterfaceLayout layout({j * w - ((n - 1) * w) / 2, top + 16}, {w - 8, 32}, {0.5, 0}, {0.5, 0},
                                          false, false);
            auto button = std::make_shared<cUIButton>(
                iUI::UIInternalParam(ui, button_name(k, static_cast<std::size_t>(j)), layout, lists),
                list->labels[static_cast<std::size_t>(j)], cUIButton::default_style());
            // Holds its own reference to the shared list and only records the choice. The
            // highlight is set from it by update_button_lists(), so a selection changed elsewhere
            // shows as well.
            button->add_trigger_callback([list, j] { list->selected = static_cast<std::int16_t>(j); });
            lists.add_child(button);
        }
    }
}

// Only queued, since rebuilding the rows at once would destroy the row whose button is still being
// handled.
void cSceneMenuBase::request_remove(std::uint32_t index) { _remove_requests.push_back(index); }

void cSceneMenuBase::request_join(std::uint32_t index) {
    // The first request wins until apply_join() has emptied the queue.
    if (!_join_requests.empty()) {
        LOG(WARNING) << "There is already as server load queued, ignoring request to join server";
        return;
    }
    _join_requests.push_back(index);
}

std::string cSceneMenuBase::get_user_name() const {
    const cModuleConfig& config = config_of(*this);
    return config.app_value_exists(user_name_key()) ? config.get_app_string(user_name_key()) : std::string();
}

bool cSceneMenuBase::update_menu(const iSceneControllerBase::ControllerParams& params) {
    if (params.input && params.input->is_pressed(escape_key)) return false;
    // Opened by the scene manager at every push; nothing to run before that.
    if (!_root) return true;
    const std::string typed = _root->get_child_text("UserNameField");
    // Written only when the text differs, not on every frame.
    if (typed != get_user_name()) config_of(*this).set_app_value(user_name_key(), cDovValue(typed));
    update_button_lists();
    update_new_server();
    // Before the join, because removing hosts moves the index that the join refers to.
    if (apply_removals()) rebuild_server_list();
    apply_join();
    // A host function that answers false leads to a fresh list; true leaves the list as it is.
    if (_root->child_triggered("HostGameButton") && _definition.host && !_definition.host()) rebuild_server_list();
    return true;
}

void cSceneMenuBase::update_button_lists() {
    const iUI& lists = *_root->get_child("ButtonLists");
    for (std::size_t k = 0; k < _definition.button_lists.size(); ++k) {
        const ButtonList& list = *_definition.button_lists[k];
        for (std::size_t j = 0; j < list.labels.size(); ++j)
            child_as<cUIButton>(lists, button_name(k, j)).set_selected(list.selected == static_cast<std::int16_t>(j));
    }
}

void cSceneMenuBase::update_new_server() {
    const std::string address = _root->get_child_text("NewServerField");
    const std::shared_ptr<iUI> add = _root->get_child("AddServerButton");
    if (!add) throw exUiException("Could not find valid child AddServerButton");
    add->set_enabled(!address.empty());
    // An empty address adds nothing, even if the button reports a trigger.
    if (!add->is_triggered() || address.empty()) return;
    _root->set_child_text("NewServerField", "");
    cDovAggregate host;
    host.insert(cDovValue("Name"), cDovValue(""));
    host.insert(cDovValue("IP"), cDovValue(address));
    host.insert(cDovValue("Remote"), cDovValue(false));
    get_application().get_module<cModuleHostList>().add_host(host.to_value());
    rebuild_server_list();
}

bool cSceneMenuBase::apply_removals() {
    if (_remove_requests.empty()) return false;
    std::vector<std::uint32_t> removals;
    removals.swap(_remove_requests);
    // Highest first, so that a removal does not shift the indices still to come. Requests 1, 3, 3
    // become 3, 1; a duplicate left in would remove the neighbour that moved up.
    std::sort(removals.begin(), removals.end(), std::greater<>());
    removals.erase(std::unique(removals.begin(), removals.end()), removals.end());
    cModuleHostList& hosts = get_application().get_module<cModuleHostList>();
    for (const std::uint32_t index : removals) hosts.remove_host(index);
    if (!_join_requests.empty()) {
        std::uint32_t& join = _join_requests.front();
        // A join aimed at a removed host is dropped, as its index would now name a different one.
        if (std::find(removals.begin(), removals.end(), join) != removals.end()) {
            LOG(INFO) << "The server asked to join was removed, ignoring request to join server";
            _join_requests.clear();
        } else {
            // Moves the index down by the number of removed hosts before it: a join of 4 after
            // removing 3 and 1 becomes 2.
            join -= static_cast<std::uint32_t>(
                std::count_if(removals.begin(), removals.end(), [join](std::uint32_t i) { return i < join; }));
        }
    }
    return true;
}

void cSceneMenuBase::apply_join() {
    if (_join_requests.empty()) return;
    // Emptied first: a join that throws is not asked again every frame.
    const std::uint32_t index = _join_requests.front();
    _join_requests.clear();
    if (_definition.join)
        _definition.join(index, get_user_name());
    else
        LOG(WARNING) << "The main menu has no join function, ignoring request to join server";
    // Also reached without a join function, but not when the join throws.
    rebuild_server_list();
}

void cSceneMenuBase::rebuild_server_list() {
    cUIFrameGrid& grid = child_as<cUIFrameGrid>(*_root, "Servers");
    // The rows go into the grid's container, which the grid updates and scrolls.
    const std::shared_ptr<cUIFrame>& container = grid.get_container();
    // Every row is made anew, so none keeps an index from before the change.
    container->clear_children();
    cModuleUI* ui = &get_application().get_module<cModuleUI>();
    const cModuleHostList& hosts = get_application().get_module<cModuleHostList>();
    for (std::uint32_t i = 0; i < hosts.get_host_count(); ++i) {
        const std::shared_ptr<cbHost> host = hosts.get_host(i);
        const std::shared_ptr<iUI> row =
            iUI::build_widget(iUI::UIExternalParam(ui, "ROOT", _definition.server_row_ui, grid.get_zone()));
        row->set_child_text("ServerName", display_name(*host));
        // The index is captured by value and equals the host's place in the module's list, which
        // holds only until that list changes.
        child_as<cUIButton>(*row, "Remove").add_button_release_callback([this, i] { request_remove(i); });
        child_as<cUIButton>(*row, "Join").add_button_release_callback([this, i] { request_join(i); });
        // Zero health shows green, any other value red.
        child_as<cUIImage>(*row, "Health").set_tint(host->health != 0 ? cColor(1, 0, 0, 1) : cColor(0, 1, 0, 1));
        // Rows are 16 apart, so row 3 starts at 48.
        row->move({0, 16 * static_cast<long long>(i)}, grid.get_zone());
        // Takes the row's layout, so it has to come after the move. The index in the name tells
        // the frames apart, while the rows inside are all built as "ROOT".
        auto frame = std::make_shared<cUIFrame>(
            iUI::UIInternalParam(ui, "Server: " + std::to_string(i), row->get_layout(), grid.get_zone()), nullptr,
            iUI::default_flags);
        frame->add_child(row);
        container->add_child(frame);
    }
}

}  // namespace Ivra
