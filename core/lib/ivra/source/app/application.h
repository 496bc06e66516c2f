// cApplication: owns the modules, runs their phases and the frame loop, keeps the running time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/message_router.h"
#include "app/module.h"

namespace Ivra {

// The frame loop's source of time; replaceable so that tests can drive time by hand.
class iFrameClock {
public:
    virtual ~iFrameClock() = default;
    // Monotonic time in 100-nanosecond ticks.
    virtual std::int64_t now_ticks() = 0;
    virtual void sleep_microseconds(std::int64_t microseconds) = 0;
};

class cApplication {
public:
    using Hook = std::function<void(cApplication&)>;

    cApplication();
    virtual ~cApplication();
    cApplication(const cApplication&) = delete;
    cApplication& operator=(const cApplication&) = delete;

    // start, then tick until a module's update answers false, then the stop hooks.
    virtual int run();
    // What run does before its loop: the pre-init passes, init and the start hooks; once.
    // Until it has run, tick steps no module.
    void start();
    bool is_started() const { return _started; }
    virtual bool tick();

    template <typename T, typename... Args>
    T& add_module(Args&&... args) {
        check_can_add(T::get_module_id());
        auto module = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *module;
        _modules.emplace(T::get_module_id(), std::move(module));
        return ref;
    }

    template <typename T>
    T& get_module() {
        return static_cast<T&>(find_module(T::get_module_id()));
    }

    template <typename T>
    bool has_module() const {
        return _modules.count(T::get_module_id()) != 0;
    }

    template <typename T, typename... Args>
    T& require_module(Args&&... args) {
        if (has_module<T>()) return get_module<T>();
        return add_module<T>(std::forward<Args>(args)...);
    }

    float& get_elapsed() { return _delta_time; }
    float get_fps() const { return 1.0f / _delta_time; }
    float get_time() const;
    void set_elapsed(float t);
    void set_target_fps(float rate) { _target_frame_rate = rate; }
    float get_target_fps() const { return _target_frame_rate; }
    long long get_whole_seconds() const { return _whole_seconds; }
    float get_second_fraction() const { return _second_fraction; }
    cMessageRouter& get_message_router() { return _router; }

    void add_start_hook(Hook hook) { _start_hooks.push_back(std::move(hook)); }
    void add_stop_hook(Hook hook) { _stop_hooks.push_back(std::move(hook)); }
    void set_clock(std::unique_ptr<iFrameClock> clock);

private:
    void check_can_add(std::uint64_t id) const;
    iModule& find_module(std::uint64_t id);
    void run_pre_init_passes();
    void sort_init_order(bool highest_first);
    void destroy_modules();

    bool _started = false;
    float _target_frame_rate = 0;
    float _delta_time = 0;
    cMessageRouter _router;
    std::map<std::uint64_t, std::unique_ptr<iModule>> _modules;
    std::vector<std::uint64_t> _init_order;
    std::vector<Hook> _start_hooks;
    std::vector<Hook> _stop_hooks;
    float _second_fraction = 0;
    long long _whole_seconds = 0;
    // Clock ticks of past frames below a whole millisecond, given to a later frame's delta.
    std::int64_t _carried_ticks = 0;
    std::unique_ptr<iFrameClock> _clock;
};

}  // namespace Ivra
