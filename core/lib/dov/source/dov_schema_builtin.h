// Ready-made schema validators for callers to register under names of their choice.
#pragma once

#include "dov_schema_validator.h"

namespace Ivra::Schema {

class IsString : public cTypeValidator {
public:
    IsString() : cTypeValidator(cDovValue::STRING) {}
};

class IsFloat : public cTypeValidator {
public:
    IsFloat() : cTypeValidator(cDovValue::FLOAT) {}
};

// A colour name, "#RRGGBB" / "#RRGGBBAA", or a list of 3 or 4 integers from 0 to 255.
class IsColor : public cValidator {
public:
    cValidationResult validate(cDovValue value) override;
};

}  // namespace Ivra::Schema
