// find_dov_member and find_dov_element: a member of a definition looked up by a text the code
// builds or holds, and an element by position, without making a Dov value of the key.
#pragma once

#include <cstddef>
#include <string_view>

#include "dov_value.h"

namespace Ivra::Vessik {

// The earliest member under the text key, or null; a value that is no aggregate throws the
// aggregate error, as a lookup does.
const cDovValue* find_dov_member(const cDovValue& aggregate, std::string_view key);

// The element under the integer key, or null: a list's keys are its positions, so its element
// is read in place; any other aggregate is looked up. A value that is no aggregate throws the
// aggregate error.
const cDovValue* find_dov_element(const cDovValue& aggregate, std::size_t position);

}  // namespace Ivra::Vessik
