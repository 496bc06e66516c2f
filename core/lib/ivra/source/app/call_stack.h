// Text of the current call stack, for error reports.
#pragma once

#include <string>

namespace Ivra
{
// One function name per line, innermost first (get_call_stack itself is the first line).
std::string get_call_stack();
}  // namespace Ivra
