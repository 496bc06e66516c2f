// The networking modules' exchange under load (the net_load test's): raw peers on 127.0.0.1
// join one server with chat, connectivity and a test event kind, and each sends 20 chat lines
// and 20 events; every line reaches every peer. Reports delivered lines per second at 8, 32
// and 64 peers, and the cost of a delivered line at 64 peers over its cost at 8 (the target:
// at most 2). The applications' start-up is outside the timing.
#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <chrono>

#include "net_session.h"

namespace {

using cClock = std::chrono::steady_clock;
constexpr int lines_each = 20;
constexpr int frame_bound = 3000;

// Seconds of the exchange and the lines it delivered; the session is made outside the time.
struct cExchange {
    double seconds = 0;
    std::size_t delivered = 0;
    bool complete = false;
};

cExchange exchange(std::size_t peers) {
    Ivra::test::cNetSession session(peers, lines_each);
    const auto start = cClock::now();
    const bool complete = session.run(frame_bound);
    return {std::chrono::duration<double>(cClock::now() - start).count(), session.delivered(),
            complete && session.all_in_order() && !session.anyone_booted()};
}

// The benchmark's own time includes the start-ups; the counter holds the exchange alone.
void BM_net_session_lines(benchmark::State& state) {
    FLAGS_minloglevel = google::GLOG_WARNING;
    double seconds = 0;
    double delivered = 0;
    for (auto _ : state) {
        const cExchange run = exchange(static_cast<std::size_t>(state.range(0)));
        if (!run.complete) state.SkipWithError("a line was lost, out of order, or a peer booted");
        seconds += run.seconds;
        delivered += static_cast<double>(run.delivered);
    }
    state.counters["lines_per_second"] = delivered / seconds;
}
BENCHMARK(BM_net_session_lines)->Arg(8)->Arg(32)->Arg(64)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_net_session_cost_64_over_8(benchmark::State& state) {
    FLAGS_minloglevel = google::GLOG_WARNING;
    double ratio = 0;
    for (auto _ : state) {
        const cExchange small = exchange(8);
        const cExchange large = exchange(64);
        if (!small.complete || !large.complete) state.SkipWithError("an exchange did not complete");
        const double small_cost = small.seconds / static_cast<double>(small.delivered);
        const double large_cost = large.seconds / static_cast<double>(large.delivered);
        ratio += large_cost / small_cost;
    }
    ratio /= static_cast<double>(state.iterations());
    state.counters["cost_per_line_64_over_8"] = ratio;
    state.counters["within_2x"] = ratio <= 2.0 ? 1 : 0;
}
BENCHMARK(BM_net_session_cost_64_over_8)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
