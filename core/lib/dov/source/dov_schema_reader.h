// Builds named object validators from schema documents written in Dov.
#pragma once

#include <memory>
#include <string>

#include "dov_schema_error.h"
#include "dov_schema_structure.h"

namespace Ivra {

// Each adds one cObjectValidator per definition to the map (a name already there keeps its
// validator) and returns the map. Throws exMalformedSchema or exDuplicateField.
std::shared_ptr<cValidatorMap> dov_schema_from_string(const std::string& text, std::shared_ptr<cValidatorMap> map);
std::shared_ptr<cValidatorMap> dov_schema_from_file(const std::string& path, std::shared_ptr<cValidatorMap> map);
std::shared_ptr<cValidatorMap> dov_schema_from_value(const cDovValue& document, std::shared_ptr<cValidatorMap> map);

}  // namespace Ivra
