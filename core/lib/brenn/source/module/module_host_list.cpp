// cModuleHostList: the hosts in display order, the default host builder and lobby converter,
// the local hosts' saving and loading, and the lobby's reply.
#include "module/module_host_list.h"

#include <glog/logging.h>

#include <exception>
#include <sstream>

#include "app/application.h"
#include "dov_aggregate.h"
#include "dov_exception.h"
#include "dov_formatter.h"
#include "dov_reader.h"
#include "dov_value.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "module/module_net_nexus.h"
#include "services/api_web.h"

namespace Ivra {

namespace {

// Keeps one ordered list of joinable hosts fed from two sources. At start the saved name and
// address pairs are loaded first, then the lobby is asked over the web; both kinds become data
// objects that add_host passes to the host builder. The remote flag on each host decides its fate:
// a refresh replaces the remote ones, and the destructor saves the others. Lobby data is checked
// step by step, from reply to server list to single entry, so a bad part costs no more than
// itself.
constexpr const char* saved_hosts_key = "ModuleHostList-Servers";
constexpr const char* lobby_key = "ServerLobby";

}  // namespace

// The three functions are the game's hooks. A custom builder must not return null, because saving
// and refreshing read the remote flag through every pointer in the list.
cModuleHostList::cModuleHostList(cApplication& application, tHostBuilder host_builder,
                                 tLobbyKeyMaker lobby_key_maker, tLobbyEntryConverter lobby_entry_converter)
    : iModule(application),
      _host_builder(std::move(host_builder)),
      _lobby_key_maker(std::move(lobby_key_maker)),
      _lobby_entry_converter(std::move(lobby_entry_converter)) {
    // An empty std::function throws when called, so empty arguments are replaced here and the
    // later calls need no test.
    if (!_host_builder) _host_builder = &host_from_dov;
    if (!_lobby_key_maker) _lobby_key_maker = &lobby_key_unchanged;
    if (!_lobby_entry_converter) _lobby_entry_converter = &lobby_entry_to_dov;
}

cModuleHostList::~cModuleHostList() {
    // A destructor that throws ends the program; the hosts are worth a log line, not that.
    try {
        save_local_hosts();
    } catch (const std::exception& error) {
        LOG(ERROR) << "Could not save the local hosts: " << error.what();
    }
}

void cModuleHostList::pre_init() {
    cApplication& application = get_application();
    // Checked here because init and refresh_lobby fetch the configuration module without asking
    // whether it exists.
    if (!application.has_module<cModuleConfig>())
        throw std::runtime_error("The host list module needs the configuration module");
    application.require_module<cModuleHobbin>();
    application.require_module<cModuleNetNexus>();
}

// The order puts the saved hosts ahead of the lobby's in the list.
void cModuleHostList::init() {
    load_local_hosts();
    refresh_lobby();
}

void cModuleHostList::load_local_hosts() {
    const cModuleConfig& config = get_application().get_module<cModuleConfig>();
    if (!config.app_value_exists(saved_hosts_key)) return;
    // The saved value maps each name to an address. Nothing else is stored, so with the default
    // builder a loaded host has an empty version and player counts of 0.
    for (const auto& [name, ip] : config.get_app_value(saved_hosts_key)) {
        cDovAggregate host;
        host.insert("Name", cDovValue(name.to_string()));
        host.insert("IP", cDovValue(ip.to_string()));
        // Marks the host as local, which keeps it through refreshes and gets it saved again.
        host.insert("Remote", cDovValue(false));
        add_host(host.to_value());
    }
}

void cModuleHostList::save_local_hosts() {
    if (!get_application().has_module<cModuleConfig>()) return;
    cDovAggregate saved;
    // The saved value is built anew from the list, so a local host removed during the run is gone
    // from the configuration too. The name is the key, so it is what tells two saved hosts apart.
    for (const auto& host : _hosts)
        if (!host->remote) saved.insert(cDovValue(host->name), cDovValue(host->ip));
    get_application().get_module<cModuleConfig>().set_app_value(saved_hosts_key, saved.to_value());
}

std::shared_ptr<cbHost> cModuleHostList::get_host(std::size_t index) const {
    if (index >= _hosts.size()) {
        LOG(ERROR) << "ASSERT: " << "Invalid server id (too big for meeeee)";
        return nullptr;
    }
    // The caller shares ownership, so the host outlives its removal from the list.
    return _hosts[index];
}

void cModuleHostList::add_host(const cDovValue& host) { _hosts.push_back(_host_builder(host)); }

void cModuleHostList::remove_host(std::size_t index) {
    // Later hosts move down by one: after removing index 1 of three, the former index 2 is found
    // at 1. Indexes held by a caller must be read again.
    if (index < _hosts.size()) _hosts.erase(_hosts.begin() + static_cast<std::ptrdiff_t>(index));
}

void cModuleHostList::refresh_lobby() {
    // Done before anything can fail, so an early return leaves the local hosts alone in the list.
    // They keep their order and close the gaps: local A, remote B, local C becomes A, C, and new
    // remote hosts follow at the end.
    std::erase_if(_hosts, [](const std::shared_ptr<cbHost>& host) { return host->remote; });

    cApplication& application = get_application();
    const cDovValue settings = application.get_module<cModuleConfig>().get_app_values();
    const bool has_web = application.has_module<cModuleHobbin>() &&
                         application.get_module<cModuleHobbin>().has_api<cApiWeb>();
    // Both the setting and the web service are needed; lacking either, the lobby is skipped
    // without an error.
    if (!settings.has_key(lobby_key) || !has_web) {
        LOG(INFO) << "ServerLobby unset - not asking lobby for servers.";
        return;
    }
    const std::string key = _lobby_key_maker(settings.at(lobby_key).to_string());
    cApiWeb& web = application.get_module<cModuleHobbin>().get_api<cApiWeb>();
    // get() waits for the answer, so the calling thread stands still for the length of the
    // request.
    const cWebResult reply = web.read(key, 0).get();
    if (reply.code != 0) {
        // A refused certificate, a refused connection or an error status: no reply to read.
        LOG(ERROR) << "The lobby " << key << " did not answer: the web request failed with code " << reply.code
                   << " (HTTP status " << reply.detail << "); no remote servers.";
        return;
    }
    read_lobby_reply(reply.get_text());
}

void cModuleHostList::read_lobby_reply(const std::string& text) {
    // The reader throws more than its own exception on odd input (out_of_range, invalid_argument).
    cDovValue reply;
    // Parsing and formatting for the log share the try block; a failure in either drops the whole
    // reply before a host is added.
    try {
        reply = dov_parse_string(text, "anonymous-string");
        std::ostringstream shown;
        cDovFormatter().write(shown, reply);
        LOG(INFO) << "Got lobby data:" << shown.str();
    } catch (const std::exception& error) {
        LOG(ERROR) << "Got exception parsing lobby servers: " << error.what();
        return;
    }
    // The type is tested before the key, so a reply that is a plain list or number ends here.
    if (!reply.is_type(cDovValue::OBJECT) || !reply.has_key("ServerList")) {
        LOG(INFO) << "No 'ServerList' key in the lobby server data.";
        return;
    }
    const cDovValue& servers = reply.at("ServerList");
    if (!servers.is_type(cDovValue::OBJECT)) {
        LOG(ERROR) << "The lobby's 'ServerList' is no object; no remote servers.";
        return;
    }
    read_server_list(servers);
}

void cModuleHostList::read_server_list(const cDovValue& servers) {
    LOG(INFO) << "lobbyServers length: " << servers.size();
    for (const auto& [key, entry] : servers) {
        // One try block per entry: an exception from the converter or the builder skips that
        // server, and the loop goes on with the next.
        try {
            const std::string name = key.to_string();
            LOG(INFO) << "server name: " << name;
            // An entry that is no aggregate counts as length 0 and so fails the test below.
            const std::size_t items = entry.is_aggregate() ? entry.size() : 0;
            LOG(INFO) << "server length: " << items;
            // The default converter reads items 0 to 3, so at least four are needed. A list of
            // three is skipped; a list of five is taken and its fifth item ignored.
            if (items > 3) add_host(_lobby_entry_converter(name, entry));
        } catch (const std::exception& error) {
            LOG(ERROR) << "Skipping a lobby server that does not fit: " << error.what();
        }
    }
}

std::shared_ptr<cbHost> cModuleHostList::host_from_dov(const cDovValue& host) {
    auto made = std::make_shared<cbHost>();
    made->name = host.at("Name").to_string();
    made->ip = host.at("IP").to_string();
    made->version = host.get("Version", cDovValue("")).to_string();
    made->players_current = host.get("PlayersCurrent", cDovValue(0LL)).to_int();
    made->players_max = host.get("PlayersMax", cDovValue(0LL)).to_int();
    made->remote = host.at("Remote").to_bool();
    return made;
}

// The position in the list carries the meaning, so the order of these inserts must match the
// lobby's format. The key names must match what host_from_dov reads.
cDovValue cModuleHostList::lobby_entry_to_dov(const std::string& name, const cDovValue& entry) {
    const std::vector<cDovValue> items = entry.values();
    cDovAggregate host;
    host.insert("Name", cDovValue(name));
    host.insert("IP", items.at(0));
    host.insert("Version", items.at(1));
    host.insert("PlayersCurrent", items.at(2));
    host.insert("PlayersMax", items.at(3));
    host.insert("Remote", cDovValue(true));
    return host.to_value();
}

}  // namespace Ivra
