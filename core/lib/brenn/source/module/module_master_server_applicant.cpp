// cModuleMasterServerApplicant: registration on "Connected", the pulse thread and its text,
// and the state the main thread publishes for it.
#include "module/module_master_server_applicant.h"

#include <glog/logging.h>

#include <chrono>
#include <cstdio>
#include <sstream>

#include "app/application.h"
#include "app/message.h"
#include "dov_value.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "module/module_net_nexus.h"
#include "module/module_server.h"
#include "network/api_network.h"
#include "network/net_messages.h"
#include "services/api_web.h"

namespace Ivra {

namespace {

// Announces a hosted game to a lobby service from a background thread. The "Connected" message
// starts the thread and "Disconnected" or the destructor joins it; in between, update refreshes a
// snapshot that the thread copies for each pulse. Three mutexes split the shared data: one for the
// snapshot, one for the last reply, one for the wait between pulses. _running and _enabled have no
// lock and are not touched by the thread.
constexpr std::int32_t pulse_timeout_ms = 3000;

// A JSON string: quote, backslash and control characters escaped, the rest as it is.
std::string json_quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Plain char may be signed: a UTF-8 byte such as 0xC3 would then be negative, pass the
        // test for control characters and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

cModuleMasterServerApplicant::cModuleMasterServerApplicant(cApplication& application, const std::string& game_version,
                                                           tExtraFields extra_fields, std::int32_t period_seconds)
    : iModule(application),
      _extra_fields(std::move(extra_fields)),
      _game_version(game_version),
      _period(period_seconds) {
    cMessageRouter& router = application.get_message_router();
    router.subscribe(this, [this](const cMessage& message) { start_registration(message); }, netmsg_connected);
    router.subscribe(this, [this](const cMessage& message) { stop_registration(message); }, netmsg_disconnected);
}

cModuleMasterServerApplicant::~cModuleMasterServerApplicant() {
    // Unsubscribing comes first, so no late "Connected" can start a thread after stop. The join
    // must follow, because destroying a std::thread that is still joinable ends the program.
    get_application().get_message_router().unsubscribe(this);
    stop();
}

void cModuleMasterServerApplicant::pre_init() {
    cApplication& application = get_application();
    if (!application.has_module<cModuleConfig>())
        throw std::runtime_error("The master server applicant needs the configuration module");
    application.require_module<cModuleNetNexus>();
    application.require_module<cModuleServer>(0);
    cModuleHobbin& hobbin = application.require_module<cModuleHobbin>();
    // start_registration refuses to run unless both services are present.
    hobbin.add_api<cApiNetwork>();
    hobbin.add_api<cApiWeb>();
}

void cModuleMasterServerApplicant::init() {
    const cModuleConfig& config = get_application().get_module<cModuleConfig>();
    if (!config.app_value_exists("Flags")) return;
    for (const cDovValue& flag : config.get_app_value("Flags").values())
        if (flag.to_string() == "DontRegister") _enabled = false;
}

bool cModuleMasterServerApplicant::update() {
    // Without a running thread nobody reads the snapshot, so the queries are spared.
    if (_running) publish();
    return true;
}

// Collects everything into a local first and takes the lock only to move it in, so the pulse
// thread is hardly ever kept waiting. If the hub is not a server, a default snapshot replaces the
// old one.
void cModuleMasterServerApplicant::publish() {
    cApplication& application = get_application();
    cPulseState state;
    if (application.has_module<cModuleNetNexus>() && application.get_module<cModuleNetNexus>().is_server()) {
        cApiNetwork& network = application.get_module<cModuleHobbin>().get_api<cApiNetwork>();
        state.address = network.get_address(0);
        state.port = network.get_server_port();
        // Without a server module both player counts stay 0.
        if (application.has_module<cModuleServer>()) {
            cModuleServer& server = application.get_module<cModuleServer>();
            state.players_active = server.get_active_client_count();
            state.players_max = server.get_max_clients();
        }
    }
    std::lock_guard lock(_state_mutex);
    _state = std::move(state);
}

void cModuleMasterServerApplicant::start_registration(const cMessage&) {
    cApplication& application = get_application();
    // A client's "Connected" is no hosting to announce.
    if (!application.has_module<cModuleNetNexus>() || !application.get_module<cModuleNetNexus>().is_server()) return;
    const cDovValue settings = application.get_module<cModuleConfig>().get_app_values();
    if (!settings.has_key("ServerLobby") || !settings.has_key("ServerName")) {
        LOG(INFO) << "Not registering with lobby because either ServerLobby or ServerName isn't set.";
        return;
    }
    // Assigning to _thread while it is still joinable would end the program, so a second start has
    // to stop here.
    if (!_enabled || _running) return;
    cModuleHobbin& hobbin = application.get_module<cModuleHobbin>();
    if (!hobbin.has_api<cApiWeb>() || !hobbin.has_api<cApiNetwork>()) {
        LOG(ERROR) << "Not registering with lobby: no web or network service";
        return;
    }
    // Must come before the thread starts, since the loop copies the snapshot at once and would
    // otherwise send a default or stale one.
    publish();
    // stop() sets both flags even when no thread runs. Left set, they would make the new loop end
    // before its first pulse.
    _stop = false;
    _wake = false;
    _running = true;
    // The two settings are handed over as strings of the thread's own. The web service goes by
    // reference and must outlive the thread.
    _thread = std::thread(&cModuleMasterServerApplicant::pulse_loop, this, std::ref(hobbin.get_api<cApiWeb>()),
                          settings.at("ServerLobby").to_string(), settings.at("ServerName").to_string());
}

void cModuleMasterServerApplicant::stop_registration(const cMessage&) { stop(); }

void cModuleMasterServerApplicant::stop() {
    {
        // The flags change under the mutex of the wait, so the signal cannot fall between the
        // thread's test of _wake and its going to sleep.
        std::lock_guard lock(_wait_mutex);
        _stop = true;
        _wake = true;
    }
    _woken.notify_all();
    if (_running) {
        // Blocks until the loop leaves its current round; a web write under way has to return
        // first. _running guards the join, which throws on a thread that was never started.
        _thread.join();
        _running = false;
    }
}

std::string cModuleMasterServerApplicant::get_reply() const {
    std::lock_guard lock(_reply_mutex);
    return _reply;
}

std::string cModuleMasterServerApplicant::make_pulse(const std::string& name, const cPulseState& state,
                                                     const std::string& version, const std::string& extra) {
    std::ostringstream pulse;
    // Address and port are joined into one quoted text, while the player counts go out as bare
    // numbers. The extra text is not escaped, so it has to be valid JSON members already.
    pulse << "{ \"name\":" << json_quoted(name) << ", \"local_ip\":"
          << json_quoted(state.address + ":" + std::to_string(state.port))
          << ", \"players_active\":" << state.players_active << ", \"players_max\":" << state.players_max
          << ", \"game_version\":" << json_quoted(version) << ", " << extra << " }";
    return pulse.str();
}

void cModuleMasterServerApplicant::pulse_loop(cApiWeb& web, std::string lobby, std::string name) {
    while (!_stop) {
        cPulseState state;
        {
            // Held for the copy alone. Keeping the lock during the web write would stall update on
            // the main thread.
            std::lock_guard lock(_state_mutex);
            state = _state;
        }
        // The game's function runs on the pulse thread, so whatever it reads must tolerate that.
        const std::string extra = _extra_fields ? _extra_fields() : std::string();
        const std::string pulse = make_pulse(name, state, _game_version, extra);
        // Waits for the answer, so the time between pulses is the period plus the length of the
        // write: with 30 s and a write of 2 s, about 32 s.
        const std::string answer = web.write(lobby, pulse, pulse_timeout_ms).get().get_text();
        {
            std::lock_guard lock(_reply_mutex);
            _reply = answer;
        }
        LOG(INFO) << "Sending pulse to master server";
        wait_period();
    }
}

void cModuleMasterServerApplicant::wait_period() {
    std::unique_lock lock(_wait_mutex);
    // The predicate is tested before sleeping and after each wake-up. A stop signalled during the
    // web write therefore ends the wait at once, and a spurious wake-up does not cut it short.
    _woken.wait_for(lock, std::chrono::seconds(_period), [this] { return _wake.load(); });
    // _stop stays set, so clearing this flag does not keep the loop alive.
    _wake = false;
}

}  // namespace Ivra
