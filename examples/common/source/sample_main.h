// What the C++ samples' entries share: their logging, the report of what an entry throws, and
// the platform and settings modules most of them start with.
#pragma once

#include <string>
#include <vector>

namespace Ivra {
class cApplication;
class cModuleConfig;
class cModuleHobbin;
}  // namespace Ivra

namespace Ivra::samples {

// Logs to stderr under the program's name, then runs `run`; what it throws is reported as
// "NAME: what" and ends the program with 1.
int run_sample(const char* name, int count, char** arguments, int (*run)(int, char**));

// The platform module with graphics, input and assets (and what `more_apis` adds after them),
// then the settings module over `settings` with ivraquen's defaults.
cModuleConfig& add_sample_platform(cApplication& application, const std::vector<std::string>& settings,
                                   void (*more_apis)(cModuleHobbin&) = nullptr);

}  // namespace Ivra::samples
