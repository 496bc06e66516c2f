// The command-line parameter grammar: the arguments after "--name", typed by the name's definition.
#include <iterator>
#include <stdexcept>

#include "dov_aggregate.h"
#include "ivracfg_module_config.h"
#include "util/strings.h"

namespace Ivra {

namespace {
bool is_flag(const std::string& argument) { return !argument.empty() && argument.front() == '-'; }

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
    if (position == end || is_flag(*position))
        throw std::runtime_error("Expected parameters to be supplied to this argument");

    switch (type) {
        case cDovValue::LIST: {
            cDovAggregate list(cDovValue::LIST);
            for (size_t index = 0; position != end && !is_flag(*position); ++index) {
                cDovValue element = element_definition(definition, index);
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
            return cDovValue(to_integer(*position));
        case cDovValue::FLOAT:
            return cDovValue(to_real(*position));
        case cDovValue::BOOLEAN:
            return cDovValue(to_lower(*position) == "true");
        default:
            throw std::runtime_error(
                "attempt to parse a command line argument parameter which has a type not recognized by parser");
    }
}

}  // namespace Ivra
