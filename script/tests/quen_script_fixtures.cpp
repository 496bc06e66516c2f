// Loading and running the .quen script fixtures.
#include "quen_script_fixtures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <sys/resource.h>

#include "context/quen_context.h"
#include "quen_output_capture.h"
#include "values/quen_exception.h"

namespace Ivra::test {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro under AddressSanitizer, while Clang answers through __has_feature. That
// query sits in a nested #if because a compiler without it could not parse the call.
#define IVRA_FIXTURES_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IVRA_FIXTURES_ASAN 1
#endif
#endif

#ifdef IVRA_FIXTURES_ASAN
// AddressSanitizer without optimisation makes each script call's machine frames several times
// larger, so that the stack fence, not the call limit, would end the deep cases. The process
// stack (which Linux lets the main thread grow to the limit in force) and the fence are widened
// for the cases, which are about the call limit.
const bool stack_widened = [] {
  // Runs during static initialisation, before main starts the tests. If the limit cannot be read
  // or raised, it returns early and leaves the fence as it was.
  rlimit limit{};
  constexpr rlim_t wanted = rlim_t{96} << 20;
  if (getrlimit(RLIMIT_STACK, &limit) != 0) return false;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    // Only the soft limit is raised, and never above the hard limit, which an ordinary process may
    // not exceed. The request is 96 MiB and the fence below is 64 MiB, so with the full request
    // granted 32 MiB remain beyond the fence.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    if (setrlimit(RLIMIT_STACK, &limit) != 0) return false;
  }
  quen_settings_in_force.max_stack_bytes = 64u << 20;
  return true;
}();
#endif

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Reads the file as a small state machine: a case line opens a case and its code, any other
// directive closes the code, and plain lines count only while the code is open.
void load_file(const std::filesystem::path& path, std::vector<cScriptCase>& cases) {
  std::ifstream in(path);
  std::string line;
  int number = 0;
  cScriptCase* current = nullptr;
  bool in_code = false;
  while (std::getline(in, line)) {
    ++number;
    // Files with Windows line ends would otherwise carry a carriage return into the code and the
    // expected texts.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!starts_with(line, "### ")) {
      if (current && in_code) current->code += line + "\n";
      continue;
    }
    const std::string directive = line.substr(4);
    // Only the first colon splits the line and only one space after it is dropped: "result: String
    // a:b" gives the key "result" and the value "String a:b".
    const auto colon = directive.find(':');
    const std::string key = directive.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : directive.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.erase(0, 1);
    if (key == "case") {
      // emplace_back may move the earlier cases in memory, but the pointer is replaced at the same
      // moment, so it always points at the newest case.
      current = &cases.emplace_back();
      current->file = path.filename().string();
      current->name = value;
      current->line = number;
      in_code = true;
      continue;
    }
    in_code = false;
    // Expectations placed before the first case have nothing to belong to and are skipped.
    if (!current) continue;
    if (key == "result") {
      current->has_result = true;
      current->result = value;
    } else if (key == "output") {
      // Lines are joined with a newline between them and none at the end: a and b give "a\nb". The
      // flag, not the text, tells whether a line came before, so an empty first line still counts.
      current->output += (current->has_output ? "\n" : "") + value;
      current->has_output = true;
    } else if (key == "error") {
      current->error = value;
    } else if (key == "message") {
      current->message = value;
    } else if (key == "throws") {
      current->throws = value;
    }
  }
}

}  // namespace

std::vector<cScriptCase> load_script_cases(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".quen") files.push_back(entry.path());
  }
  // Directory iteration has no set order. Sorting keeps each case at the same place in the list,
  // which the shards rely on to divide the cases between them.
  std::sort(files.begin(), files.end());
  std::vector<cScriptCase> cases;
  for (const auto& file : files) load_file(file, cases);
  return cases;
}

// Records the first difference found and returns it. The later checks run only while no problem is
// known, so the message names the earliest cause.
std::string run_script_case(const cScriptCase& script, void (*prepare)(cQuenContextStated&)) {
  cQuenContextStated context;
  if (prepare) prepare(context);
  std::string printed;
  std::string problem;
  try {
    tQuenVarPtr result;
    {
      cOutputCapture capture;
      try {
        result = context.execute_string(script.code, nullptr, quen_type_wildcard);
      } catch (...) {
        // The printed text has to be copied before the rethrow, because unwinding destroys the
        // capture and its buffer. This lets a case check both its output and its error.
        printed = capture.text();
        throw;
      }
      printed = capture.text();
    }
    // A case that expects an exception has failed once the script finishes, whatever result it
    // gives.
    if (!script.error.empty() || !script.throws.empty()) {
      problem = "ran to the end, giving " + result->get_type_name() + " " + result->to_string();
    } else if (script.has_result && result->get_type_name() + " " + result->to_string() != script.result) {
      problem = "gave " + result->get_type_name() + " " + result->to_string() + ", expected " + script.result;
    }
  } catch (const exQuen& exception) {
    if (script.error.empty()) {
      problem = "threw " + exception.get_name() + ": " + exception.what();
    } else if (exception.get_name() != script.error) {
      // With no expected message the search text is empty, which is found in any message, so the
      // name alone decides.
      problem = "threw " + exception.get_name() + " instead of " + script.error + ": " + exception.what();
    } else if (std::string(exception.what()).find(script.message) == std::string::npos) {
      problem = std::string("message was: ") + exception.what();
    }
  } catch (const std::exception& exception) {
    // A case that expects a script error has an empty throws text, so a non-script exception fails
    // it here too.
    if (script.throws.empty() || std::string(exception.what()).find(script.throws) == std::string::npos) {
      problem = std::string("threw a non-script exception: ") + exception.what();
    }
  }
  if (problem.empty() && script.has_output && printed != script.output) {
    problem = "printed \"" + printed + "\", expected \"" + script.output + "\"";
  }
  // One scope and one call state must remain after the run, also when an exception ended it, which
  // shows that unwinding removed what the script had pushed.
  if (problem.empty() && context.get_scope_depth() != 1) problem = "left scopes on the stack";
  if (problem.empty() && context.get_call_state_count() != 1) problem = "left call states on the stack";
  return problem;
}

// Each setting covers the whole folder by itself: case_shards(2, 8) gives two halves with the
// caches on and eight eighths with them off.
std::vector<cCaseShard> case_shards(int on, int off) {
  std::vector<cCaseShard> shards;
  for (int i = 0; i < on; ++i) shards.push_back({true, i, on});
  for (int i = 0; i < off; ++i) shards.push_back({false, i, off});
  return shards;
}

std::string case_shard_name(const testing::TestParamInfo<cCaseShard>& info) {
  const auto& shard = info.param;
  // Shards count from 0 but their names from 1. GoogleTest accepts only letters, digits and
  // underscores here, hence "of" rather than a slash.
  return std::string(shard.caches ? "On_" : "Off_") + std::to_string(shard.shard + 1) + "of" + std::to_string(shard.shards);
}

}  // namespace Ivra::test
