// The shape check of a setting's value against its default.
#pragma once

#include <string>

#include "dov_value.h"

namespace Ivra {

// Empty when `value` may stand for a setting whose default is `model`: a finite number for a
// number (not below 0 when the default is not), a text for a text, true or false for a
// Boolean, and a list whose elements fit the default's by position (the last one typing any
// further ones; an empty default list takes texts). Else why not, for a log line.
std::string setting_shape_refusal(const cDovValue& value, const cDovValue& model);

}  // namespace Ivra
