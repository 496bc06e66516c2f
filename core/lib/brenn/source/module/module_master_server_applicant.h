// cModuleMasterServerApplicant: the "Master Server Applicant Module". While the program hosts,
// a pulse thread writes the server's name, address, player counts and game version to the
// lobby web service every period. The thread touches neither the hub nor the network plug-in:
// the main thread publishes what the pulse needs in update.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/module.h"

namespace Ivra {

class cApiWeb;
class cMessage;

class cModuleMasterServerApplicant : public iModule {
public:
    IVRA_MODULE_ID("Master Server Applicant Module")
    // Its text goes into the pulse unchanged: the game writes its own JSON members.
    using tExtraFields = std::function<std::string()>;

    // What a pulse carries besides the settings; the main thread publishes it.
    struct cPulseState {
        std::string address;
        std::uint16_t port = 0;
        std::int64_t players_active = 0;
        std::int64_t players_max = 0;
    };

    cModuleMasterServerApplicant(cApplication& application, const std::string& game_version,
                                 tExtraFields extra_fields, std::int32_t period_seconds);
    // Stops and joins the pulse thread first.
    ~cModuleMasterServerApplicant() override;

    int get_priority() const override { return 4000; }
    // Needs the configuration module; adds the hub, a server, the network and web services.
    void pre_init() override;
    // "Flags" holding "DontRegister" disables registration for the module's life.
    void init() override;
    // Publishes the address, port, count and limit for the pulse thread while hosting.
    bool update() override;

    // "Connected" while the hub is a server: starts the pulses; a start while running is ignored.
    void start_registration(const cMessage& message);
    // "Disconnected": ends the wait at once and joins the thread.
    void stop_registration(const cMessage& message);

    bool is_running() const { return _running; }
    std::string get_reply() const;

    // The pulse text: quoted values JSON-escaped, the extra text raw.
    static std::string make_pulse(const std::string& name, const cPulseState& state, const std::string& version,
                                  const std::string& extra);

private:
    void stop();
    void publish();
    void pulse_loop(cApiWeb& web, std::string lobby, std::string name);
    // Up to the period; false when woken.
    void wait_period();

    std::string _reply = "N/A";
    mutable std::mutex _reply_mutex;
    tExtraFields _extra_fields;
    std::string _game_version;
    std::int32_t _period;
    std::thread _thread;
    bool _enabled = true;
    bool _running = false;
    std::atomic<bool> _wake{false};
    std::atomic<bool> _stop{false};
    std::mutex _wait_mutex;
    std::condition_variable _woken;
    std::mutex _state_mutex;
    cPulseState _state;
};

}  // namespace Ivra
