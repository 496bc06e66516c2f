// The command-line parameter grammar: the arguments after "--name", typed by the name's definition.
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "dov_aggregate.h"
#include "ivracfg_module_config.h"
#include "util/strings.h"

namespace Ivra {

namespace {
bool is_number_type(cDovValue::VType type) { return type == cDovValue::INTEGER || type == cDovValue::FLOAT; }

// The whole text as a number of the type; nothing when any of it is left over or it does not fit.
std::optional<long long> whole_integer(const std::string& text) {
    const char* first = text.data() + (text.size() > 1 && text.front() == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

std::optional<double> whole_real(const std::string& text) {
    const char* first = text.data() + (text.size() > 1 && text.front() == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "--name" and the like; where a number is expected, a negative number is a value.
bool is_flag(const std::string& argument, const cDovValue& definition) {
    if (argument.empty() || argument.front() != '-') return false;
    return !(is_number_type(definition.get_type()) && whole_real(argument));
}

// Element i by position; past the end the last element types every further parameter.
cDovValue element_definition(const cDovValue& definition, size_t index) {
    const size_t size = definition.size();
    if (size == 0) return cDovValue("");
    const size_t position = index < size ? index : size - 1;
    return std::next(definition.begin(), static_cast<std::ptrdiff_t>(position))->second;
}
}  // namespace

cDovValue cModuleConfig::_parse_command_line(cArgumentIterator& position, cDovValue definition, cArgumentIterator end) {
    const cDovValue::VType type = definition.get_type();
    const bool aggregate = type == cDovValue::LIST || type == cDovValue::OBJECT || type == cDovValue::TOKEN_LIST;
    if (!aggregate && type != cDovValue::TOKEN && definition.to_string() == "-") return cDovValue("-");
    const cDovValue first = type == cDovValue::LIST ? element_definition(definition, 0) : definition;
    if (position == end || is_flag(*position, first))
        throw std::runtime_error("Expected parameters to be supplied to this argument");

    switch (type) {
        case cDovValue::LIST: {
            cDovAggregate list(cDovValue::LIST);
            for (size_t index = 0; position != end; ++index) {
                cDovValue element = element_definition(definition, index);
                if (is_flag(*position, element)) break;
                const bool nested = element.get_type() == cDovValue::LIST;
                list.insert({cDovValue(static_cast<long long>(index)), _parse_command_line(position, element, end)});
                // A nested list has already moved past its own parameters; stepping again could pass the end.
                if (!nested) ++position;
            }
            return list.to_value(nullptr);
        }
        case cDovValue::STRING:
            return cDovValue(*position);
        case cDovValue::INTEGER:
            if (const auto value = whole_integer(*position)) return cDovValue(*value);
            throw exCommandLineValue("\"" + *position + "\" is not a whole number");
        case cDovValue::FLOAT:
            if (const auto value = whole_real(*position)) return cDovValue(*value);
            throw exCommandLineValue("\"" + *position + "\" is not a finite number");
        case cDovValue::BOOLEAN:
            return cDovValue(to_lower(*position) == "true");
        default:
            throw std::runtime_error(
                "attempt to parse a command line argument parameter which has a type not recognized by parser");
    }
}

}  // namespace Ivra
