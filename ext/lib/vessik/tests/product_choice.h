// What the product tests and benchmarks choose for an evaluation: for each ingredient, the
// first substance by name that it matches (empty when none does).
#pragma once

#include <memory>
#include <vector>

#include "product.h"
#include "substance_registry.h"

namespace Ivra::Vessik::test {

inline std::vector<std::shared_ptr<const cSubstance>> first_matching_substances(const cProduct& product,
                                                                                const cSubstanceRegistry& registry) {
    std::vector<std::shared_ptr<const cSubstance>> substances;
    for (const auto& ingredient : product.get_ingredients()) {
        std::shared_ptr<const cSubstance> chosen;
        for (const auto& substance : registry.get_all())
            if (!chosen && ingredient->matches(substance)) chosen = substance;
        substances.push_back(chosen);
    }
    return substances;
}

}  // namespace Ivra::Vessik::test
