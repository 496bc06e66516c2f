// find_dov_member: a member of a definition looked up by a text the code builds or holds,
// without making a Dov value of it.
#pragma once

#include <string_view>

#include "dov_value.h"

namespace Ivra::Vessik {

// The earliest member under the text key, or null; a value that is no aggregate throws the
// aggregate error, as a lookup does.
const cDovValue* find_dov_member(const cDovValue& aggregate, std::string_view key);

}  // namespace Ivra::Vessik
