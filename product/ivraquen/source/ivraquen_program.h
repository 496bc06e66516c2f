// The start-up sequence: which modules exist and in which order they are added.
#pragma once

namespace Ivra {

// Builds the application, adds the platform module with its services and the product's
// modules, runs it and returns its result.
int run_program(int argument_count, char** arguments);

}  // namespace Ivra
