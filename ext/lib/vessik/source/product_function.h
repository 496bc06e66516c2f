// A function of the repository ("Functions" sections): what a product must carry and export
// to fulfil it, and how its exports score.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "product.h"

namespace Ivra::Vessik {

class cProduct::FunctionEntry {
public:
    // Throws std::out_of_range without "name" or (after its report) "requiredPropertyFitness".
    FunctionEntry(const std::string& key, const cDovValue& data);

    const std::string& get_name() const { return _name; }
    const std::map<std::string, float>& get_required_property_fitness() const { return _requiredPropertyFitness; }
    // Every needed tag carried and every required property exported; fitness is not compared.
    bool is_fulfilled_by(const cProduct& product) const;

    std::uint32_t _key;
    std::vector<std::string> _neededTags;

private:
    std::string _name;
    std::map<std::string, float> _requiredPropertyFitness;
};

}  // namespace Ivra::Vessik
