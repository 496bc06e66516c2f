// Whether a setting's value has the shape of its default: what the user file and the command
// line may give a setting.
#include <cmath>
#include <iterator>
#include <sstream>

#include "ivracfg_setting_shape.h"

namespace Ivra {

namespace {

bool is_number(const cDovValue& value) {
    return value.get_type() == cDovValue::INTEGER || value.get_type() == cDovValue::FLOAT;
}

double number_of(const cDovValue& value) {
    return value.get_type() == cDovValue::INTEGER ? static_cast<double>(value.as_integer()) : value.as_float();
}

std::string text_of(const cDovValue& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

const char* kind_name(const cDovValue& value) {
    switch (value.get_type()) {
        case cDovValue::INTEGER:
        case cDovValue::FLOAT: return "a number";
        case cDovValue::STRING:
        case cDovValue::TOKEN: return "a text";
        case cDovValue::BOOLEAN: return "true or false";
        case cDovValue::LIST: return "a list";
        default: return "a value of its kind";
    }
}

// As the command line types a list: by position, the last element typing any further ones.
const cDovValue* element_model(const cDovValue& model, std::size_t index) {
    const std::size_t size = model.size();
    if (size == 0) return nullptr;
    return &std::next(model.begin(), static_cast<std::ptrdiff_t>(index < size ? index : size - 1))->second;
}

}  // namespace

std::string setting_shape_refusal(const cDovValue& value, const cDovValue& model) {
    const cDovValue::VType type = model.get_type();
    if (is_number(model)) {
        if (!is_number(value) || !std::isfinite(number_of(value)))
            return text_of(value) + " is not " + kind_name(model);
        // No setting whose default is a count, a size or a time takes a negative one.
        if (number_of(model) >= 0 && number_of(value) < 0) return text_of(value) + " is below 0";
        return {};
    }
    if (type == cDovValue::STRING || type == cDovValue::TOKEN) {
        if (!value.is_type(cDovValue::STRING)) return text_of(value) + " is not " + kind_name(model);
        return {};
    }
    if (type == cDovValue::BOOLEAN) {
        if (value.get_type() != cDovValue::BOOLEAN) return text_of(value) + " is not " + kind_name(model);
        return {};
    }
    if (type == cDovValue::LIST) {
        if (value.get_type() != cDovValue::LIST) return text_of(value) + " is not " + kind_name(model);
        std::size_t index = 0;
        for (const auto& entry : value) {
            const cDovValue* element = element_model(model, index++);
            const std::string refusal =
                element ? setting_shape_refusal(entry.second, *element)
                        : (entry.second.is_type(cDovValue::STRING) ? std::string()
                                                                   : text_of(entry.second) + " is not a text");
            if (!refusal.empty()) return refusal;
        }
        return {};
    }
    // Other kinds of default (objects, nil) are taken as the file gives them.
    return {};
}

}  // namespace Ivra
