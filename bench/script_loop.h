// Timing and counting one script statement run in a script loop, for the benchmarks of bound
// functions. Needs the allocation counter (allocation_counter.h) in the same program.
#pragma once

#include <chrono>
#include <string>

#include "context/quen_context.h"

namespace Ivra::bench {

// Runs `call` count times in a script loop; answers the seconds it took.
inline double run_script_loop(cQuenContextStated& context, const std::string& call, int count) {
    const std::string code =
        "{ for (mutable Integer i = 0; i < " + std::to_string(count) + "; i += 1) { " + call + " } }";
    const auto start = std::chrono::steady_clock::now();
    context.execute_string(code, nullptr, quen_type_wildcard);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What one more call costs in allocations: the loop's own set-up cancels out.
inline double allocations_per_call(cQuenContextStated& context, const std::string& call) {
    // Both loops parsed and run once, and pools grown as far as the longer run needs:
    // what one-time work is left cannot make the count negative.
    run_script_loop(context, call, 2000);
    run_script_loop(context, call, 1000);
    const unsigned long long before = allocations;
    run_script_loop(context, call, 1000);
    const unsigned long long middle = allocations;
    run_script_loop(context, call, 2000);
    const long long extra = static_cast<long long>(allocations - middle) - static_cast<long long>(middle - before);
    return static_cast<double>(extra) / 1000.0;
}

}  // namespace Ivra::bench
