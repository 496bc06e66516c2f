// The colour, vector and text-list readers over Dov values.
#include "dov_readers.h"

#include <stdexcept>

#include "dov_value.h"

namespace Ivra {

namespace {

// Names win over codes: only text that is not a known colour name reaches the colour's own
// constructor, which parses it.
cColor color_from_text(const std::string& text) {
    if (cColor::is_named(text)) return cColor::get_named(text);
    return cColor(text);
}

}  // namespace

std::optional<cColor> read_dov_color(const cDovValue& value, int index, const std::optional<cColor>& fallback) {
    // A lone text is one colour whatever the index, even a negative one.
    if (value.is_type(cDovValue::STRING)) return color_from_text(value.as_string());
    if (!value.is_aggregate() || value.size() == 0 || index < 0) return fallback;
    const std::size_t size = value.size();
    // The first element alone decides how the whole list is read: a string means one text per
    // colour, anything else means flat quadruples.
    const cDovValue first = value.get(0, cDovValue());
    if (first.is_type(cDovValue::STRING)) {
        const cDovValue picked = value.get(index, cDovValue());
        if (size < static_cast<std::size_t>(index) + 1 || picked.is_nil()) return fallback;
        return color_from_text(picked.to_string());
    }
    // Index 2 starts at element 8 and needs at least 12 elements. The index is known not to be
    // negative here, so the cast keeps its value.
    const std::size_t base = 4 * static_cast<std::size_t>(index);
    if (size < base + 4) return fallback;
    float parts[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const cDovValue part = value.get(static_cast<long long>(base + i), cDovValue());
        // One nil channel gives up the whole colour for the fallback, rather than filling in that
        // channel.
        if (part.is_nil()) return fallback;
        parts[i] = static_cast<float>(part.to_double());
    }
    return cColor(parts[0], parts[1], parts[2], parts[3]);
}

cVector2D<long long> read_dov_int_vector2(const cDovValue& value, int index, const cVector2D<long long>& fallback) {
    if (!value.is_aggregate()) throw std::invalid_argument("A vector pair needs a list or an object");
    const long long first = 2LL * index;
    // The sign is tested before the size: index -1 makes first -2, and the unsigned sum would wrap
    // to 0, which no size falls below. Index 3 reads elements 6 and 7 and needs a size of 8.
    if (index < 0 || value.size() < static_cast<std::size_t>(first) + 2) return fallback;
    return {value.get(first, cDovValue(0)).to_integer(), value.get(first + 1, cDovValue(0)).to_integer()};
}

std::optional<cVector3D<double>> read_dov_vector3(const cDovValue& value, unsigned index,
                                                  const std::optional<cVector3D<double>>& fallback) {
    const std::size_t size = value.size();
    // The 3LL widens the product to 64 bits, so a large unsigned index does not wrap. Index 1
    // gives elements 3 to 5.
    const long long first = 3LL * index;
    if (size < static_cast<std::size_t>(first) + 3) return fallback;
    // A list's keys are its positions: its elements are read in place, with no key made.
    if (value.is_type(cDovValue::LIST)) {
        const auto element = [&](long long position) {
            return value.entry(static_cast<std::size_t>(position)).second.to_double();
        };
        return cVector3D<double>(element(first), element(first + 1), element(first + 2));
    }
    // An object is looked up by integer key, not by position, so its size alone does not show that
    // these keys exist.
    return cVector3D<double>(value.get(first, cDovValue()).to_double(), value.get(first + 1, cDovValue()).to_double(),
                             value.get(first + 2, cDovValue()).to_double());
}

// An empty list gives an empty vector, while a single text gives a vector of one.
std::vector<std::string> read_dov_string_list(const cDovValue& value) {
    std::vector<std::string> texts;
    if (!value.is_type(cDovValue::LIST)) {
        texts.push_back(value.to_string());
        return texts;
    }
    texts.reserve(value.size());
    for (const auto& [key, element] : value) texts.push_back(element.to_string());
    return texts;
}

}  // namespace Ivra
