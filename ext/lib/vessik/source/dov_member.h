// find_dov_member and find_dov_element: a member of a definition looked up by a text the code
// builds or holds, and an element by position, without making a Dov value of the key.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "dov_value.h"

namespace Ivra::Vessik {

// The earliest member under the text key, or null; a value that is no aggregate throws the
// aggregate error, as a lookup does.
const cDovValue* find_dov_member(const cDovValue& aggregate, std::string_view key);

// Each key's member as find_dov_member finds it, into the place of the same position (null
// where there is none), in one walk over a definition's members.
void find_dov_members(const cDovValue& aggregate, std::span<const std::string_view> keys,
                      std::span<const cDovValue*> found);

// The element under the integer key, or null: a list's keys are its positions, so its element
// is read in place; any other aggregate is looked up. A value that is no aggregate throws the
// aggregate error.
const cDovValue* find_dov_element(const cDovValue& aggregate, std::size_t position);

}  // namespace Ivra::Vessik
