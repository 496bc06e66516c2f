// Readers of engine values kept in Dov definitions: colours, integer vector pairs, 3D vectors
// and lists of texts, shared by the interface and the extension libraries.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "classes/color.h"
#include "classes/vector.h"

namespace Ivra {

class cDovValue;

// A colour name or hex code; a list of names or codes, read at index; a flat list of
// quadruples, the index-th. Anything else, or a list too short, gives the fallback.
// A malformed hex code throws the colour's error.
std::optional<cColor> read_dov_color(const cDovValue& value, int index, const std::optional<cColor>& fallback);

// Elements 2 index and 2 index + 1 of a list, or the fallback when it is shorter; a value that
// is no list or object throws std::invalid_argument.
cVector2D<long long> read_dov_int_vector2(const cDovValue& value, int index, const cVector2D<long long>& fallback);

// Elements 3 index to 3 index + 2 of a list as reals, or the fallback when it is shorter. The
// size is asked first, so a value that is no list or object throws std::invalid_argument.
std::optional<cVector3D<double>> read_dov_vector3(const cDovValue& value, unsigned index,
                                                  const std::optional<cVector3D<double>>& fallback = std::nullopt);

// The texts of a list's elements in order; any other value gives a list of its own text
// (an object throws the conversion's error).
std::vector<std::string> read_dov_string_list(const cDovValue& value);

}  // namespace Ivra
