// The colour description validator.
#include "dov_schema_builtin.h"

#include <algorithm>

#include "classes/color.h"

namespace Ivra::Schema {

namespace {
// A colour name is accepted before the length and '#' checks, so those apply to codes only. The
// text may refer into the value, so the value is moved out only when the checks are over.
cValidationResult validate_color_text(cDovValue value) {
    const std::string& text = value.as_string();
    if (cColor::is_named(text)) return cValidationResult::accept(std::move(value));
    if (text.size() != 7 && text.size() != 9)
        return cValidationResult::refuse("Expected color string to be 7 or 9 characters");
    // The length check above leaves at least seven characters, so reading text[0] and starting the
    // digit scan at the second character stay in range.
    if (text[0] != '#') return cValidationResult::refuse("Expected color string to start with '#'");
    bool hex = std::all_of(text.begin() + 1, text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
    if (!hex) return cValidationResult::refuse("Expected color string to only have hex digits a-fA-F0-9");
    return cValidationResult::accept(std::move(value));
}

cValidationResult validate_color_list(cDovValue value) {
    if (value.size() != 3 && value.size() != 4)
        return cValidationResult::refuse("Expected list of size 3 or 4 for a color list");
    for (const auto& entry : value) {
        const cDovValue& channel = entry.second;
        // The type is tested first, so as_integer is asked of integers only. A list of 255, 128
        // and 0 passes; 256, -1 or the real 1.0 refuses the whole list.
        if (channel.get_type() != cDovValue::INTEGER || channel.as_integer() < 0 || channel.as_integer() > 255)
            return cValidationResult::refuse("Expected color list to contain only integers [0, 255]");
    }
    return cValidationResult::accept(std::move(value));
}
}  // namespace

// Dispatches on the value's type and hands the value over by move; an accepted value comes back
// unchanged inside the result.
cValidationResult IsColor::validate(cDovValue value) {
    if (value.get_type() == cDovValue::STRING) return validate_color_text(std::move(value));
    if (value.get_type() == cDovValue::LIST) return validate_color_list(std::move(value));
    return cValidationResult::refuse("Expected color to be STRING or LIST");
}

}  // namespace Ivra::Schema
