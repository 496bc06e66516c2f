// Reading a function entry and testing a product against it.
#include "product_function.h"

#include "dov_readers.h"
#include "util/strings.h"
#include "vessik_report.h"

namespace Ivra::Vessik {

// Builds a function entry from its definition and later answers whether a product qualifies for
// it. The constructor stores the needed tags and required properties, and is_fulfilled_by reads
// both back, so a definition without needed tags leaves only the properties to decide.
cProduct::FunctionEntry::FunctionEntry(const std::string& key, const cDovValue& data)
    : _key(string_to_fourcc(key)), _name(data.at("name").to_string()) {
    if (data.has_key("neededTags")) _neededTags = read_dov_string_list(data.at("neededTags"));
    VESSIK_ASSERT(data.has_key("requiredPropertyFitness"), "Function ", _name,
                  " does not define RequiredPropertyFitness");
    // Keeps the first element of each fitness list, converted to a float.
    for (const auto& [name, fitness] : data.at("requiredPropertyFitness"))
        _requiredPropertyFitness[name.to_string()] = fitness.at(0).to_float();
}

bool cProduct::FunctionEntry::is_fulfilled_by(const cProduct& product) const {
    for (const std::string& tag : _neededTags)
        if (!product.has_tag(tag)) return false;
    const auto& exported = product.get_export_property_texts();
    for (const auto& [name, fitness] : _requiredPropertyFitness)
        if (!exported.count(name)) return false;
    return true;
}

}  // namespace Ivra::Vessik
