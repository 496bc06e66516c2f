// The start-up sequence: which modules exist and in which order they are added.
#pragma once

#include <string>
#include <vector>

namespace Ivra {

class cApplication;

// The platform module with its services and the product's modules, in their order.
// project_folder: the folder to open, empty for none.
void add_program_modules(cApplication& application, const std::vector<std::string>& command_line,
                         const std::string& project_folder);

// Builds the application, adds the platform module with its services and the product's
// modules, runs it and returns its result.
int run_program(int argument_count, char** arguments);

}  // namespace Ivra
