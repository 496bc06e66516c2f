// Reading widget definitions: a member of a definition object with its default, where a nil
// definition reads all defaults.
#pragma once

#include "dov_value.h"

namespace Ivra {

inline cDovValue ui_member(const cDovValue& definition, const char* key, const cDovValue& fallback) {
    return definition.is_nil() ? fallback : definition.get(key, fallback);
}

}  // namespace Ivra
