// The text form shared by the engine value types' sources (not for headers
// that others include: it brings in the stream headers).
#pragma once

#include <sstream>
#include <string>

#include "values/quen_var_basic.h"

namespace Ivra {

// The value through its stream output operator on a fresh stream (six
// significant digits for reals); empty for a null reference.
template <class T>
std::string quen_stream_text(const cQuenVar_Basic<T>& holder) {
  const T* value = holder.get_value_or_null();
  if (!value) return {};
  std::ostringstream stream;
  stream << *value;
  return stream.str();
}

}  // namespace Ivra
