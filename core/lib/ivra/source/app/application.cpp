// The application's phases, frame loop, frame-rate limiter and running time.
#include "app/application.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "util/files.h"

namespace Ivra {

namespace {

class cSteadyClock : public iFrameClock {
public:
    std::int64_t now_ticks() override {
        using ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
        return std::chrono::duration_cast<ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void sleep_microseconds(std::int64_t microseconds) override {
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    }
};

}  // namespace

cApplication::cApplication() : _clock(std::make_unique<cSteadyClock>()) {
    change_to_executable_directory();
    create_directory("logs");
}

// Modules go before the router, so they can unsubscribe in their destructors; by priority also
// when run ended by an exception or never ran.
cApplication::~cApplication() { destroy_modules(); }

void cApplication::set_clock(std::unique_ptr<iFrameClock> clock) {
    _clock = clock ? std::move(clock) : std::make_unique<cSteadyClock>();
}

void cApplication::check_can_add(std::uint64_t id) const {
    if (!_init_order.empty())
        throw std::runtime_error("Attempt to add a module after the application has begun its init phase");
    if (_modules.count(id) != 0) throw std::runtime_error("Attempt to add a module which is already registered");
}

iModule& cApplication::find_module(std::uint64_t id) {
    auto it = _modules.find(id);
    if (it == _modules.end()) throw std::runtime_error("Attempt to get a module which has not been registered");
    return *it->second;
}

void cApplication::run_pre_init_passes() {
    std::size_t before = 0;
    do {
        std::vector<std::uint64_t> ids;
        ids.reserve(_modules.size());
        for (const auto& entry : _modules) ids.push_back(entry.first);
        before = _modules.size();
        for (std::uint64_t id : ids) _modules.at(id)->pre_init();
    } while (_modules.size() > before);
}

void cApplication::sort_init_order(bool highest_first) {
    auto priority = [this](std::uint64_t id) { return _modules.at(id)->get_priority(); };
    std::stable_sort(_init_order.begin(), _init_order.end(), [&](std::uint64_t a, std::uint64_t b) {
        return highest_first ? priority(a) > priority(b) : priority(a) < priority(b);
    });
}

void cApplication::start() {
    if (_started) return;
    _started = true;
    run_pre_init_passes();
    for (const auto& entry : _modules) _init_order.push_back(entry.first);
    sort_init_order(false);
    for (std::uint64_t id : _init_order) _modules.at(id)->init();
    for (const auto& hook : _start_hooks) hook(*this);
}

int cApplication::run() {
    start();
    while (tick()) {
    }
    for (const auto& hook : _stop_hooks) hook(*this);
    destroy_modules();
    return 0;
}

// Highest priority first. Equal priorities keep their init order here too: destruction among
// equals is not reversed.
void cApplication::destroy_modules() {
    if (_modules.empty()) return;
    if (_init_order.empty())
        for (const auto& entry : _modules) _init_order.push_back(entry.first);
    sort_init_order(true);
    for (std::uint64_t id : _init_order) _modules.erase(id);
    _modules.clear();
}

bool cApplication::tick() {
    const std::int64_t start = _clock->now_ticks();
    for (std::uint64_t id : _init_order) {
        if (!_modules.at(id)->update()) return false;
    }
    const std::int64_t end = _clock->now_ticks();
    if (_target_frame_rate != 0) {
        const std::int64_t elapsed_us = (end - start) / 10;
        // A NaN or negative rate gives no sleep; the cast is kept inside the 32-bit range.
        const float frame = 1'000'000.0f / _target_frame_rate;
        if (frame > 0) {
            const auto frame_us = static_cast<std::int64_t>(std::min(frame, 2147483647.0f));
            if (elapsed_us < frame_us) _clock->sleep_microseconds(frame_us - elapsed_us);
        }
    }
    // Whole milliseconds, as modules expect; the truncated rest goes to the next frame so that
    // the deltas add up to the time that passed.
    const std::int64_t frame_ticks = _clock->now_ticks() - start + _carried_ticks;
    const std::int64_t whole_ms = frame_ticks / 10'000;
    _carried_ticks = frame_ticks - whole_ms * 10'000;
    _delta_time = static_cast<float>(static_cast<double>(whole_ms)) * 0.001f;
    _second_fraction += _delta_time;
    if (_second_fraction > 1.0f) {
        const auto whole = static_cast<long long>(_second_fraction);
        _second_fraction -= static_cast<float>(whole);
        _whole_seconds += whole;
    }
    return true;
}

float cApplication::get_time() const {
    return static_cast<float>(static_cast<double>(_whole_seconds)) + _second_fraction;
}

void cApplication::set_elapsed(float t) {
    if (t < 0) throw std::runtime_error("Cannot specify negative elapsed time");
    _whole_seconds = static_cast<long long>(t);
    _second_fraction = t - static_cast<float>(_whole_seconds);
}

}  // namespace Ivra
