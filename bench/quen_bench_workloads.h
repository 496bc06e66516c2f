// The Quen benchmark's workloads: each a Quen script beside the same work in Lua.
#pragma once

#include <string>
#include <vector>

namespace quen_bench {

struct cWorkload {
  std::string name;
  std::string setup;  // run once, untimed
  std::string code;   // timed
  std::string lua_setup;
  std::string lua_code;  // the body of a Lua function run per repetition
  bool fresh_context = false;  // each repetition in a new context (made and set up untimed)
  bool refused = false;        // the code is refused: the error ends the timed run
  // A body run with a host, as the engine runs callbacks: `code` is a Function, called this
  // many times from native code with the Vector2D "body_host" as host and a Real argument
  // (4.0 every fourth call, else 0.016) passed as a number (call_with_numbers).
  int host_calls = 0;
};

// Every workload, in the order they are registered.
const std::vector<cWorkload>& workloads();
// The first seven, calls and locals, element reads, stacks, records and texts.
std::vector<cWorkload> call_workloads();
// Loading scripts and refusing them.
std::vector<cWorkload> loading_workloads();
// Containers filled and walked, host calls, branches and game loops.
std::vector<cWorkload> data_workloads();
// Function values taken from containers, recursion over a container, nested containers.
std::vector<cWorkload> value_workloads();

// `count` behaviour functions of an NPC record (the loading rows and a run row use it).
std::string behaviour_definitions(int count, bool lua);

}  // namespace quen_bench
