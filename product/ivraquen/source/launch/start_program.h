// Starting an outside program (browser opener, editor) without a shell.
#pragma once

#include <string>
#include <vector>

namespace Ivra {

// Starts the executable at `path` with `arguments` as its argument vector (the first is the
// program's own name), never through a shell. The child is reaped in the background, never
// waited for. False, with an error line, when it cannot be started.
bool start_program(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace Ivra
